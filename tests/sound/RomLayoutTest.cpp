/*
 * Pins how a sound area too large for a ROM type is reported. Hand-built area maps go into
 * RomCutOwners, which gives each owner its count of bytes at or past a limit, and RomCutText turns
 * that list into the message. Limits are exclusive: a range ending exactly on one loses nothing.
 */
#include <gtest/gtest.h>

#include "sound/RomLayout.h"

namespace veltrano {
namespace {

SoundAreaMap MapOf(std::vector<AreaRange> ranges) {
  SoundAreaMap map;
  map.ranges = std::move(ranges);
  return map;
}

// The kind is Music even for the definitions, so the $C000 limit has to follow from the owner id.
AreaRange Owned(int start, int end, std::vector<int> owners) {
  return {start, end, std::move(owners), AreaKind::Music};
}

// The last byte each type copies fits; the first byte past it is cut. The definitions are
// cut from $C000 on, whatever the type copies.
TEST(RomCutOwners, CutsWhatLiesPastTheTypesLimitByte) {
  const int limits[kRomTypes] = {0xD000, 0xE000, 0xE000, 0xE000, 0xFA00};
  for (int type = 0; type < kRomTypes; ++type) {
    const int limit = limits[type];
    EXPECT_EQ(RomTypeLimit(type), limit) << type;
    EXPECT_EQ(RomCutOwners(MapOf({Owned(limit - 2, limit, {5})}), type), std::vector<CutOwner>{})
        << type;
    EXPECT_EQ(RomCutOwners(MapOf({Owned(limit - 2, limit + 1, {5})}), type),
              (std::vector<CutOwner>{{5, 1, limit}}))
        << type;
    EXPECT_EQ(RomCutOwners(MapOf({Owned(0xBFF8, 0xC000, {kDefinitionsOwner})}), type),
              std::vector<CutOwner>{})
        << type;
    EXPECT_EQ(RomCutOwners(MapOf({Owned(0xBFF9, 0xC001, {kDefinitionsOwner})}), type),
              (std::vector<CutOwner>{{kDefinitionsOwner, 1, 0xC000}}))
        << type;
  }
}

TEST(RomCutOwners, CountsEveryOwnerOfSharedBytesAndNamesThemInTheRefusal) {
  const SoundAreaMap map =
      MapOf({Owned(0x8A50, 0x8A60, {kDefinitionsOwner}), Owned(0xBFF0, 0xC010, {kDefinitionsOwner}),
             Owned(0xCF00, 0xD100, {1, 10}), Owned(0xD100, 0xD104, {10})});
  // Track 10 loses the shared $D000-$D0FF plus its own four bytes: 0x100 + 4 = 0x104. The
  // definitions range at $8A50 lies below $C000 and adds nothing.
  const std::vector<CutOwner> cut = RomCutOwners(map, 0);
  EXPECT_EQ(cut, (std::vector<CutOwner>{
                     {kDefinitionsOwner, 16, 0xC000}, {1, 0x100, 0xD000}, {10, 0x104, 0xD000}}));
  // The first line names the last writable byte, limit minus one. Track numbers print in hex, byte
  // counts in decimal.
  EXPECT_EQ(RomCutText(cut, 0),
            "ロックマン3のROMに入りきりません(書き込めるのは$CFFFまで)\r\n"
            "モジュレーション定義の16バイトが$C000以降にあります\r\n"
            "トラック01の256バイトが$D000以降にあります\r\n"
            "トラック0Aの260バイトが$D000以降にあります");
  EXPECT_EQ(RomTypeGameName(4), "ロックマン4拡張");
}

}  // namespace
}  // namespace veltrano
