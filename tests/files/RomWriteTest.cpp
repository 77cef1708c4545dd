/*
 * Copies sound data from the loaded NSF into a loaded ROM image and compares the whole ROM byte by
 * byte. A ROM type decides which NSF ranges go where, and each range is cut off where the NSF
 * ends. Both files must be loaded before CopySoundData, which changes the ROM image in memory;
 * SaveRom then writes that image out. A load or copy that does not suit the type's size is
 * refused.
 */
#include <gtest/gtest.h>

#include "disk/WholeFile.h"
#include "files/internal/NsfFile.h"
#include "files/internal/RomWrite.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "sound/RomLayout.h"
#include "support/TempDir.h"

namespace veltrano {
namespace {

using test::TempDir;
using test::TestNsf;

// Both offsets count from the start of their file, so nsfOffset 0xAC0 is address $8A40.
struct Copy {
  int nsfOffset;
  int romOffset;
  int length;
};

// Loads an NSF whose sound data ends before dataEnd, every byte telling its place.
void LoadPatternNsf(const TempDir& dir, int dataEnd) {
  // The file is sized so that its last byte sits at dataEnd - 1: for 0x8A43 that is 0xAC3 bytes,
  // just enough for the three bytes in front of the empty table.
  TestNsf nsf(static_cast<size_t>(dataEnd - 0x8000 + 0x80));
  nsf.Table(0x8A43, {});
  nsf.Save(dir / "p.nsf");
  LoadNsf(dir / "p.nsf");
  // The pattern goes in after the load, since it overwrites the table and would not load as an
  // NSF. Setting the low bit makes each byte odd while MakeRom's are even, so a byte copied to a
  // wrong place cannot match the ROM's own by chance.
  for (size_t i = 0x80; i < TheLoadedNsf().image.size(); ++i)
    TheLoadedNsf().image[i] = static_cast<std::uint8_t>((i * 7 + i / 251) | 1);
}

Bytes MakeRom(size_t size) {
  Bytes rom(size);
  for (size_t i = 0; i < size; ++i) rom[i] = static_cast<std::uint8_t>(i % 253 * 2);
  return rom;
}

// Every byte inside the copies comes from the NSF; every other byte is the ROM's own.
void ExpectCopied(const Bytes& before, const std::vector<Copy>& copies) {
  const Bytes& rom = TheLoadedRom().image;
  ASSERT_EQ(rom.size(), before.size());
  // -1 marks a ROM byte that no copy covers; elsewhere the entry is the NSF offset the byte must
  // come from.
  std::vector<int> source(rom.size(), -1);
  for (const Copy& c : copies)
    for (int i = 0; i < c.length; ++i)
      source[static_cast<size_t>(c.romOffset + i)] = c.nsfOffset + i;
  for (size_t i = 0; i < rom.size(); ++i) {
    const int expected =
        source[i] < 0 ? before[i] : TheLoadedNsf().image[static_cast<size_t>(source[i])];
    // Stopping at the first difference keeps one misplaced range from reporting thousands of
    // bytes.
    if (rom[i] != expected) {
      ADD_FAILURE() << "ROM offset 0x" << std::hex << i;
      return;
    }
  }
}

struct Case {
  int type;
  int dataEnd;  // first address the NSF does not hold
  std::vector<Copy> copies;
};

TEST(CopySoundData, CopiesTheRangesOfEachTypeAsFarAsTheNsfReaches) {
  // The shorter ends show the cut. Type 1 ending at $A000 copies 0xA000 - 0x8A40 = 0x15C0 bytes
  // and skips the range that starts at $C000. Type 4 ending at $E400 keeps 0x400 of the 0x800
  // bytes from $E000 and nothing after them.
  const Case cases[] = {
      {0, 0x10000, {{0xAC0, 0x2CA50, 0x45C0}}},
      {1, 0x10000, {{0xAC0, 0x3CA50, 0x35C0}, {0x4080, 0x3A010, 0x2000}}},
      {2, 0x10000, {{0xAC0, 0x30A50, 0x55C0}}},
      {3, 0x10000, {{0xAC0, 0x68A50, 0x55C0}}},
      {4,
       0x10000,
       {{0xAC0, 0x3CA50, 0x35C0},
        {0x4080, 0x3A010, 0x2000},
        {0x6080, 0x4F810, 0x800},
        {0x6880, 0x5B810, 0x800},
        {0x7080, 0x63C10, 0x400},
        {0x7480, 0x64A10, 0x600}}},
      {1, 0xA000, {{0xAC0, 0x3CA50, 0x15C0}}},
      {4, 0xE400, {{0xAC0, 0x3CA50, 0x35C0}, {0x4080, 0x3A010, 0x2000}, {0x6080, 0x4F810, 0x400}}},
      {0, 0x8A43, {{0xAC0, 0x2CA50, 3}}},
      {2, 0xC001, {{0xAC0, 0x30A50, 0xC001 - 0x8A40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " end 0x" << std::hex << c.dataEnd);
    TempDir dir;
    LoadPatternNsf(dir, c.dataEnd);
    // The 37 bytes beyond the minimum check that a longer ROM is accepted and its tail survives.
    const Bytes before = MakeRom(static_cast<size_t>(RomTypeTable[c.type].minimumSize) + 37);
    WriteFileReplacing(dir / "in.nes", before);
    ASSERT_TRUE(LoadRom(dir / "in.nes", c.type));
    CopySoundData(c.type);
    ExpectCopied(before, c.copies);
  }
}

TEST(LoadRom, AcceptsTheMinimumSizeAndRefusesOneByteLess) {
  const int minimum[kRomTypes] = {0x60010, 0x80010, 0x80010, 0x80010, 0x80010};
  TempDir dir;
  for (int type = 0; type < kRomTypes; ++type) {
    // A known image is loaded anew for each type, because the exact-size load of type 0 leaves
    // 0x60010 bytes, and the check after the refused load expects 0x80010.
    WriteFileReplacing(dir / "kept.nes", MakeRom(0x80010));
    ASSERT_TRUE(LoadRom(dir / "kept.nes", 4));
    WriteFileReplacing(dir / "short.nes", MakeRom(static_cast<size_t>(minimum[type] - 1)));
    EXPECT_FALSE(LoadRom(dir / "short.nes", type)) << type;
    EXPECT_EQ(TheLoadedRom().image.size(), 0x80010u);
    WriteFileReplacing(dir / "exact.nes", MakeRom(static_cast<size_t>(minimum[type])));
    EXPECT_TRUE(LoadRom(dir / "exact.nes", type)) << type;
    EXPECT_EQ(TheLoadedRom().image, MakeRom(static_cast<size_t>(minimum[type])));
  }
}

TEST(SaveRom, WritesTheWholeImageOverTheRomItRead) {
  TempDir dir;
  LoadPatternNsf(dir, 0x10000);
  const Bytes before = MakeRom(0x80010 + 5);
  WriteFileReplacing(dir / "game.nes", before);
  ASSERT_TRUE(LoadRom(dir / "game.nes", 3));
  CopySoundData(3);
  SaveRom(dir / "game.nes");
  EXPECT_EQ(test::ReadFileBytes(dir / "game.nes"), TheLoadedRom().image);
  EXPECT_EQ(TheLoadedRom().image.size(), before.size());
  // The folder holds nothing but the two files, so saving over the ROM leaves no temporary file
  // behind.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"game.nes", "p.nsf"}));
}

TEST(CopySoundData, RefusesARomImageTooSmallForTheType) {
  TempDir dir;
  LoadPatternNsf(dir, 0x10000);
  WriteFileReplacing(dir / "rm3.nes", MakeRom(0x60010));
  // Type 0 accepts 0x60010 bytes, but type 3 writes from 0x68A50. CopySoundData gets its own type
  // argument, so it has to check the size again and cannot rely on the earlier load.
  ASSERT_TRUE(LoadRom(dir / "rm3.nes", 0));
  EXPECT_THROW(CopySoundData(3), Exception);
}

}  // namespace
}  // namespace veltrano
