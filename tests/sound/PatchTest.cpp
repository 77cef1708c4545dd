#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "sound/Messages.h"
#include "sound/Patch.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::Thrown;
using test::ThrownBy;
using namespace std::string_literals;

// The patches are read here as the formats are published, apart from the system's reader:
// a writer and a reader that shared a mistake would agree with each other, not with the
// patchers users have.
constexpr size_t kEofOffset = 0x454F46;

std::uint32_t BitwiseCrc32(const Bytes& bytes, size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320 : 0);
  }
  return ~crc;
}

std::uint32_t ReadLe32(const Bytes& bytes, size_t at) {
  return static_cast<std::uint32_t>(bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
                                    bytes.at(at + 3) << 24);
}

struct IpsRecord {
  size_t offset = 0;
  size_t size = 0;  // the bytes the record writes, RLE or not
};

// file with the IPS patch applied; every record read goes into records.
Bytes IpsApplied(const Bytes& patch, Bytes file, std::vector<IpsRecord>* records = nullptr) {
  EXPECT_EQ(std::string(patch.begin(), patch.begin() + 5), "PATCH");
  size_t at = 5;
  const auto bigEndian = [&](int size) {
    size_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | patch.at(at++);
    return value;
  };
  while (true) {
    const size_t offset = bigEndian(3);
    if (offset == kEofOffset) break;
    size_t size = bigEndian(2);
    const bool rle = size == 0;
    if (rle) size = bigEndian(2);
    if (file.size() < offset + size) file.resize(offset + size);
    for (size_t i = 0; i < size; ++i) file[offset + i] = rle ? patch.at(at) : patch.at(at + i);
    at += rle ? 1 : size;
    if (records) records->push_back({offset, size});
  }
  if (at + 3 == patch.size()) file.resize(bigEndian(3));
  EXPECT_EQ(at, patch.size()) << "bytes after the end";
  return file;
}

Bytes BpsApplied(const Bytes& patch, const Bytes& source) {
  EXPECT_EQ(std::string(patch.begin(), patch.begin() + 4), "BPS1");
  const size_t end = patch.size() - 12;
  size_t at = 4;
  const auto number = [&] {
    std::uint64_t data = 0, shift = 1;
    while (true) {
      const std::uint8_t x = patch.at(at++);
      data += (x & 0x7F) * shift;
      if (x & 0x80) return data;
      shift <<= 7;
      data += shift;
    }
  };
  const auto moved = [&](std::int64_t position) {
    const std::uint64_t data = number();
    const auto distance = static_cast<std::int64_t>(data >> 1);
    return (data & 1) ? position - distance : position + distance;
  };
  EXPECT_EQ(number(), source.size());
  const std::uint64_t targetSize = number();
  at += number();
  Bytes target;
  std::int64_t sourceRelative = 0, targetRelative = 0;
  while (at < end) {
    const std::uint64_t data = number();
    const std::uint64_t length = (data >> 2) + 1;
    if ((data & 3) == 2) sourceRelative = moved(sourceRelative);
    if ((data & 3) == 3) targetRelative = moved(targetRelative);
    for (std::uint64_t i = 0; i < length; ++i) {
      switch (data & 3) {
        case 0: target.push_back(source.at(target.size())); break;
        case 1: target.push_back(patch.at(at++)); break;
        case 2: target.push_back(source.at(static_cast<size_t>(sourceRelative++))); break;
        default: target.push_back(target.at(static_cast<size_t>(targetRelative++))); break;
      }
    }
  }
  EXPECT_EQ(at, end);
  EXPECT_EQ(target.size(), targetSize);
  EXPECT_EQ(ReadLe32(patch, end), BitwiseCrc32(source, source.size()));
  EXPECT_EQ(ReadLe32(patch, end + 4), BitwiseCrc32(target, target.size()));
  EXPECT_EQ(ReadLe32(patch, end + 8), BitwiseCrc32(patch, end + 8));
  return target;
}

Bytes Noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

struct RomPair {
  std::string name;
  Bytes original;
  Bytes modified;
};

std::vector<RomPair> RomPairs() {
  constexpr size_t kRom = 0x40010;
  const Bytes rom = Noise(kRom, 1);
  std::vector<RomPair> pairs;
  const auto add = [&](std::string name, const Bytes& original,
                       const std::function<void(Bytes&)>& change) {
    Bytes modified = original;
    change(modified);
    pairs.push_back({std::move(name), original, std::move(modified)});
  };
  add("equal", rom, [](Bytes&) {});
  add("one byte", rom, [](Bytes& m) { m[0x3CA55] ^= 0x40; });
  add("first and last byte", rom, [](Bytes& m) { m.front() ^= 1, m.back() ^= 1; });
  add("every byte", rom, [](Bytes& m) {
    for (std::uint8_t& byte : m) byte = static_cast<std::uint8_t>(~byte);
  });
  add("changes a few bytes apart", rom, [](Bytes& m) {
    for (size_t at = 0x1000; at < 0x1100; at += 3 + at % 9) m[at] ^= 0x55;
  });
  add("runs longer than a record", rom, [](Bytes& m) {
    std::fill(m.begin() + 0x100, m.begin() + 0x100 + 70000, 0xFF);
    std::fill(m.begin() + 0x20000, m.begin() + 0x20000 + 20, 0x00);
  });
  add("growth", rom, [](Bytes& m) {
    m.resize(0x80010, 0xFF);
    m[0x7FFFF] = 0x12;
  });
  add("growth by zeros", rom, [](Bytes& m) { m.resize(kRom + 100, 0); });
  add("shrink", rom, [](Bytes& m) {
    m.resize(0x20010);
    m[5] = 0;
  });
  add("from empty", {}, [&](Bytes& m) { m = rom; });
  add("to empty", rom, [](Bytes& m) { m.clear(); });
  const Bytes large = Noise(0x460000, 2);
  add("one byte at the end marker's offset", large, [](Bytes& m) { m[kEofOffset] ^= 1; });
  add("a run from the end marker's offset", large,
      [](Bytes& m) { std::fill(m.begin() + kEofOffset, m.begin() + kEofOffset + 40, 0xA5); });
  add("a record reaching over the end marker's offset", large, [](Bytes& m) {
    for (size_t at = kEofOffset - 0xFFFF; at < kEofOffset + 10; ++at) m[at] ^= 0x81;
  });
  return pairs;
}

TEST(Patch, IpsRoundTripsEveryPairAsTheFormatIsRead) {
  for (const RomPair& pair : RomPairs()) {
    SCOPED_TRACE(pair.name);
    const Bytes patch = MakeIpsPatch(pair.original, pair.modified);
    std::vector<IpsRecord> records;
    EXPECT_EQ(IpsApplied(patch, pair.original, &records), pair.modified);
    EXPECT_EQ(ApplyPatch(patch, pair.original), pair.modified);
    for (const IpsRecord& record : records) {
      EXPECT_NE(record.offset, kEofOffset);
      EXPECT_LE(record.size, 0xFFFFu);
    }
  }
}

TEST(Patch, BpsRoundTripsEveryPairAsTheFormatIsRead) {
  for (const RomPair& pair : RomPairs()) {
    SCOPED_TRACE(pair.name);
    const Bytes patch = MakeBpsPatch(pair.original, pair.modified);
    EXPECT_EQ(BpsApplied(patch, pair.original), pair.modified);
    EXPECT_EQ(ApplyPatch(patch, pair.original), pair.modified);
  }
}

// The smallest patches, byte for byte: nothing changed, and one byte.
TEST(Patch, SmallPatchesAreExactlyTheirRecords) {
  const Bytes rom = Noise(0x100, 3);
  Bytes one = rom;
  one[0x12] = 0x34;
  EXPECT_EQ(MakeIpsPatch(rom, rom), (Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}));
  EXPECT_EQ(MakeIpsPatch(rom, one),
            (Bytes{'P', 'A', 'T', 'C', 'H', 0x00, 0x00, 0x12, 0x00, 0x01, 0x34, 'E', 'O', 'F'}));
  Bytes shorter(rom.begin(), rom.begin() + 0x80);
  EXPECT_EQ(MakeIpsPatch(rom, shorter),
            (Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F', 0x00, 0x00, 0x80}));
  // BPS: sizes 0x100 as two bytes (the +1 shift: 0x00 0x81), no metadata, one SourceRead
  // of 0x100 bytes (0x3FC: 0x7C 0x86).
  const Bytes bps = MakeBpsPatch(rom, rom);
  EXPECT_EQ(Bytes(bps.begin(), bps.end() - 12),
            (Bytes{'B', 'P', 'S', '1', 0x00, 0x81, 0x00, 0x81, 0x80, 0x7C, 0x86}));
}

TEST(Patch, LongRunsGoIntoRleRecords) {
  const Bytes rom = Noise(0x40010, 4);
  Bytes modified = rom;
  std::fill(modified.begin() + 0x100, modified.begin() + 0x100 + 70000, 0xFF);
  const Bytes patch = MakeIpsPatch(rom, modified);
  EXPECT_LT(patch.size(), 40u);
}

// A record may not start at the offset that reads as "EOF": it starts a byte earlier.
TEST(Patch, IpsRecordAtTheEndMarkersOffsetStartsAByteEarlier) {
  const Bytes rom = Noise(0x460000, 5);
  Bytes modified = rom;
  modified[kEofOffset] ^= 1;
  const Bytes patch = MakeIpsPatch(rom, modified);
  EXPECT_EQ(Bytes(patch.begin() + 5, patch.end()),
            (Bytes{0x45, 0x4F, 0x45, 0x00, 0x02, rom[kEofOffset - 1], modified[kEofOffset], 'E',
                   'O', 'F'}));
}

TEST(Patch, IpsRefusesFilesPastThreeByteOffsets) {
  const Bytes full(kIpsMaxFileSize, 0);
  Bytes changed = full;
  changed.back() = 1;
  EXPECT_EQ(IpsApplied(MakeIpsPatch(full, changed), full), changed);
  const Bytes over(kIpsMaxFileSize + 1, 0);
  EXPECT_EQ(ThrownBy([&] { MakeIpsPatch(over, full); }),
            (Thrown{"Exception", kMsgIpsFileTooLarge}));
  EXPECT_EQ(ThrownBy([&] { MakeIpsPatch(full, over); }),
            (Thrown{"Exception", kMsgIpsFileTooLarge}));
}

TEST(Patch, Crc32IsZlibs) {
  const std::string text = "123456789";
  EXPECT_EQ(Crc32(ConstByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
            0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
}

TEST(Patch, FormatComesFromTheExtensionInEitherCase) {
  EXPECT_EQ(PatchFormatOfName("hack.ips"), PatchFormat::Ips);
  EXPECT_EQ(PatchFormatOfName("dir.bps/HACK.IpS"), PatchFormat::Ips);
  EXPECT_EQ(PatchFormatOfName("hack.BPS"), PatchFormat::Bps);
  for (const char* name : {"hack", "hack.ips.txt", "ips", "hackips", "hack.ups", ""})
    EXPECT_EQ(PatchFormatOfName(name), std::nullopt) << name;
}

// BPS built by hand, for the actions and fields the system's writer never uses.
class BpsBuilder {
 public:
  BpsBuilder(size_t sourceSize, size_t targetSize, size_t metadataSize = 0) {
    bytes_ = {'B', 'P', 'S', '1'};
    Number(sourceSize);
    Number(targetSize);
    Number(metadataSize);
    bytes_.resize(bytes_.size() + metadataSize, '?');
  }
  BpsBuilder& Number(std::uint64_t data) {
    while (true) {
      const std::uint8_t x = data & 0x7F;
      data >>= 7;
      if (data == 0) {
        bytes_.push_back(0x80 | x);
        return *this;
      }
      bytes_.push_back(x);
      --data;
    }
  }
  BpsBuilder& Action(int action, std::uint64_t length) {
    return Number((length - 1) << 2 | action);
  }
  BpsBuilder& Relative(std::int64_t offset) {
    return Number(static_cast<std::uint64_t>(offset < 0 ? -offset : offset) << 1 | (offset < 0));
  }
  BpsBuilder& Raw(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  Bytes Finish(const Bytes& source, const Bytes& target) const {
    Bytes patch = bytes_;
    Le32(patch, BitwiseCrc32(source, source.size()));
    Le32(patch, BitwiseCrc32(target, target.size()));
    Le32(patch, BitwiseCrc32(patch, patch.size()));
    return patch;
  }

 private:
  static void Le32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  Bytes bytes_;
};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Copies from both files forwards and backwards, a TargetCopy that reads what it writes,
// metadata skipped.
TEST(Patch, BpsAppliesEveryAction) {
  const Bytes source = Text("ABCDEFGH");
  const Bytes target = Text("ABEFGHABCDZZZZZZFGH");
  const Bytes patch = BpsBuilder(source.size(), target.size(), 5)
                          .Action(0, 2)  // SourceRead: AB
                          .Action(2, 4)
                          .Relative(4)  // SourceCopy: EFGH
                          .Action(2, 4)
                          .Relative(-8)  // SourceCopy: ABCD
                          .Action(1, 1)
                          .Raw("Z")  // TargetRead: Z
                          .Action(3, 5)
                          .Relative(10)  // TargetCopy: ZZZZZ, over itself
                          .Action(2, 3)
                          .Relative(1)  // SourceCopy: FGH
                          .Finish(source, target);
  EXPECT_EQ(BpsApplied(patch, source), target);
  EXPECT_EQ(ApplyPatch(patch, source), target);
}

TEST(Patch, IpsAppliesRleGrowthAndTruncation) {
  const Bytes rom = Text("0123456789");
  const Bytes patch = {'P', 'A', 'T', 'C', 'H', 0,   0, 2, 0, 0, 0, 3, 'x',  // RLE xxx at 2
                       0,   0,   12,  0,   1,   'y',                         // past the end
                       'E', 'O', 'F'};
  EXPECT_EQ(ApplyPatch(patch, rom), Text("01xxx56789\0\0y"s));
  Bytes truncating = patch;
  truncating.insert(truncating.end(), {0, 0, 4});
  EXPECT_EQ(ApplyPatch(truncating, rom), Text("01xx"));
}

Thrown ApplyThrown(const Bytes& patch, const Bytes& rom) {
  return ThrownBy([&] { ApplyPatch(patch, rom); });
}

TEST(Patch, BrokenIpsPatchesAreRefused) {
  const Bytes rom = Text("0123456789");
  const Bytes good = {'P', 'A', 'T', 'C', 'H', 0, 0, 2, 0, 2, 'a', 'b', 'E', 'O', 'F'};
  ASSERT_EQ(ApplyPatch(good, rom), Text("01ab456789"));
  const auto with = [&](size_t keep, Bytes tail) {
    Bytes patch(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
    patch.insert(patch.end(), tail.begin(), tail.end());
    return patch;
  };
  const struct {
    const char* name;
    Bytes patch;
    const char* message;
  } cases[] = {
      {"no magic", Text("PATC"), kMsgPatchUnknownFormat},
      {"empty", {}, kMsgPatchUnknownFormat},
      {"another format", Text("UPS1...."), kMsgPatchUnknownFormat},
      {"no end marker", with(12, {}), kMsgPatchCutShort},
      {"cut in a record's data", with(11, {}), kMsgPatchCutShort},
      {"cut in a record's offset", with(12, {'E', 'O'}), kMsgPatchCutShort},
      {"cut in an RLE record", with(12, {0, 0, 1, 0, 0, 0, 9}), kMsgPatchCutShort},
      {"bytes after the end", with(15, {0, 0}), kMsgPatchExtraBytes},
      {"four bytes after the end", with(15, {0, 0, 0, 1}), kMsgPatchExtraBytes},
      {"truncation past the end", with(15, {0, 0, 11}), kMsgPatchOutOfRange},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApplyThrown(c.patch, rom), (Thrown{"Exception", c.message})) << c.name;
}

// Each checksum is checked for what it guards: the patch itself, the ROM it is applied to,
// the result.
TEST(Patch, BpsChecksumsRefuseWhatTheyGuard) {
  const Bytes rom = Noise(0x40010, 6);
  Bytes modified = rom;
  modified[0x1234] ^= 0xFF;
  const Bytes patch = MakeBpsPatch(rom, modified);
  const auto withPatchCrc = [](Bytes bytes) {
    bytes.resize(bytes.size() - 4);
    const std::uint32_t crc = BitwiseCrc32(bytes, bytes.size());
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
    return bytes;
  };

  Bytes otherRom = rom;
  otherRom[0x10] ^= 1;
  EXPECT_EQ(ApplyThrown(patch, otherRom), (Thrown{"Exception", kMsgPatchOtherRom}));
  EXPECT_EQ(ApplyThrown(patch, Bytes(rom.begin(), rom.end() - 1)),
            (Thrown{"Exception", kMsgPatchOtherRom}));

  Bytes wrongTarget = patch;
  wrongTarget[wrongTarget.size() - 8] ^= 1;
  EXPECT_EQ(ApplyThrown(withPatchCrc(wrongTarget), rom),
            (Thrown{"Exception", kMsgPatchWrongResult}));

  for (const size_t at : {size_t{5}, patch.size() / 2, patch.size() - 9, patch.size() - 1}) {
    Bytes damaged = patch;
    damaged[at] ^= 0x10;
    EXPECT_EQ(ApplyThrown(damaged, rom), (Thrown{"Exception", kMsgPatchBroken})) << at;
  }
}

// Patches whose checksums are right but whose actions reach outside a file.
TEST(Patch, BpsActionsOutsideTheirFilesAreRefused) {
  const Bytes source = Text("ABCDEFGH");
  const Bytes target = Text("ABCDEFGH");
  const struct {
    const char* name;
    Bytes patch;
    const char* message;
  } cases[] = {
      {"SourceRead past the source", BpsBuilder(8, 10).Action(0, 10).Finish(source, target),
       kMsgPatchOutOfRange},
      {"SourceCopy before the source",
       BpsBuilder(8, 8).Action(2, 1).Relative(-1).Finish(source, target), kMsgPatchOutOfRange},
      {"SourceCopy past the source",
       BpsBuilder(8, 8).Action(2, 4).Relative(5).Finish(source, target), kMsgPatchOutOfRange},
      {"TargetCopy of bytes not yet written",
       BpsBuilder(8, 8).Action(0, 2).Action(3, 2).Relative(2).Finish(source, target),
       kMsgPatchOutOfRange},
      {"TargetCopy before the target",
       BpsBuilder(8, 8).Action(0, 2).Action(3, 2).Relative(-1).Finish(source, target),
       kMsgPatchOutOfRange},
      {"an action past the target's size", BpsBuilder(8, 8).Action(0, 9).Finish(source, target),
       kMsgPatchOutOfRange},
      {"a move of absurd size",
       BpsBuilder(8, 8).Action(2, 1).Relative(std::int64_t{1} << 50).Finish(source, target),
       kMsgPatchOutOfRange},
      {"TargetRead past the actions",
       BpsBuilder(8, 8).Action(1, 8).Raw("ABC").Finish(source, target), kMsgPatchCutShort},
      {"actions ending before the target", BpsBuilder(8, 8).Action(0, 7).Finish(source, target),
       kMsgPatchCutShort},
      {"no footer", Text("BPS1\x88\x88\x80"), kMsgPatchCutShort},
      {"a target too large", BpsBuilder(8, kBpsMaxTargetSize + 1).Finish(source, target),
       kMsgPatchTooLarge},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApplyThrown(c.patch, source), (Thrown{"Exception", c.message})) << c.name;
}

}  // namespace
}  // namespace veltrano
