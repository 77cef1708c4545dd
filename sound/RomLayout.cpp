/*
 * Ties each ROM type to the places where an NSF image's sound data goes, and uses that one table
 * to check a ROM, measure what would fit and do the copy. The checks only report: RomGameMismatch
 * tells whether the ROM belongs to the type, and RomCutOwners and RomBudgetOf measure a
 * SoundAreaMap against the copy ranges. CopySoundDataToRom consults none of them and says nothing
 * of data beyond the ranges, so a caller has to ask first. Every type's ranges begin at $8A40, so
 * a copy leaves the ROM's bytes for $8000-$8A3F as they are.
 */
#include "sound/RomLayout.h"

#include <algorithm>
#include <map>

#include "sound/Numbers.h"

namespace veltrano {

// Banks are 0x2000 bytes behind the 16-byte iNES header; each destination is given as
// a file offset: 16 + bank * 0x2000 + offset in the bank.
const std::array<RomType, kRomTypes> RomTypeTable = {{
    {"ロックマン3(BANK16,17,18)", "3", 0x60010, {{0x8A40, 0xD000, 0x2CA50}}},
    {"ロックマン4(BANK1E,1F,1D)",
     "4",
     0x80010,
     {{0x8A40, 0xC000, 0x3CA50}, {0xC000, 0xE000, 0x3A010}}},
    {"ロックマン5(BANK18,19,1A)", "5", 0x80010, {{0x8A40, 0xE000, 0x30A50}}},
    {"ロックマン6(BANK34,35,36)", "6", 0x80010, {{0x8A40, 0xE000, 0x68A50}}},
    {"ロックマン4拡張(BANK1E,1F,1D,27,2D,31,32)",
     "4x",
     0x80010,
     {{0x8A40, 0xC000, 0x3CA50},
      {0xC000, 0xE000, 0x3A010},
      {0xE000, 0xE800, 0x4F810},
      {0xE800, 0xF000, 0x5B810},
      {0xF000, 0xF400, 0x63C10},
      {0xF400, 0xFA00, 0x64A10}}},
}};

namespace {

// at() throws std::out_of_range for a bad type; a negative one turns into a huge index and throws
// too.
const RomType& TypeAt(int romType) { return RomTypeTable.at(static_cast<size_t>(romType)); }

// The bytes of [start, end) that none of the type's copy ranges hold below limit.
int BytesOutside(const RomType& type, int start, int end, int limit) {
  // Adds up the overlap with each copy range, which counts correctly only while a type's ranges
  // don't overlap. For type 4, $BFF8-$C008 and limit $C000, the first range holds 8 bytes and the
  // second none, so 8 of the 16 are outside.
  int inside = 0;
  for (const RomCopy& copy : type.copies) {
    const int from = std::max(start, copy.start);
    const int to = std::min({end, copy.end, limit});
    inside += std::max(0, to - from);
  }
  return (end - start) - inside;
}

constexpr long kInesHeaderSize = 16;
constexpr long kBankSize = 0x2000;

bool HoldsDriverAt(ConstByteSpan rom, long offset) {
  // Must come before the comparison, which reads all six bytes without checking the end of rom.
  if (offset + static_cast<long>(kDriverStart.size()) > static_cast<long>(rom.size())) return false;
  return std::equal(kDriverStart.begin(), kDriverStart.end(), rom.begin() + offset);
}

std::string HexBytes(ConstByteSpan bytes) {
  std::string text;
  for (std::uint8_t byte : bytes) text += (text.empty() ? "" : " ") + Hex2(byte);
  return text;
}

// Up to `count` bytes of rom from offset, fewer where it ends.
ConstByteSpan BytesAt(ConstByteSpan rom, long offset, size_t count) {
  // Clamping the start keeps subspan valid: an offset past the end gives an empty span.
  const size_t from = std::min(rom.size(), static_cast<size_t>(offset));
  return rom.subspan(from, std::min(count, rom.size() - from));
}

}  // namespace

long RomTypeDriverOffset(int romType) {
  // The division drops the offset within the bank: 0x2CA50 gives 0x2CA40 / 0x2000 = 0x16, so the
  // bank starts at 0x2C010.
  const long bank = (TypeAt(romType).copies.front().romOffset - kInesHeaderSize) / kBankSize;
  return kInesHeaderSize + bank * kBankSize;
}

std::string RomGameMismatch(ConstByteSpan rom, int romType) {
  const ConstByteSpan head = BytesAt(rom, 0, kInesSignature.size());
  // With both ends given, equal also compares lengths, so a file shorter than the signature fails
  // here.
  if (!std::equal(head.begin(), head.end(), kInesSignature.begin(), kInesSignature.end()))
    return "iNESの識別子(NES 1A)がありません。先頭のバイト: " + HexBytes(head);
  const long own = RomTypeDriverOffset(romType);
  if (HoldsDriverAt(rom, own)) return "";
  const ConstByteSpan found = BytesAt(rom, own, kDriverStart.size());
  std::string text = RomTypeGameName(romType) + "のサウンドドライバ(" + HexBytes(kDriverStart) +
                     ")がBANK" + Hex2(static_cast<int>((own - kInesHeaderSize) / kBankSize)) +
                     "の先頭にありません。そこにあるバイト: " +
                     (found.empty() ? std::string("(ファイルの外)") : HexBytes(found));
  for (int other = 0; other < kRomTypes; ++other) {
    const long offset = RomTypeDriverOffset(other);
    // Types 4 and 4x share their first bank, so neither is suggested for the other. For a
    // different type, the first match in table order wins, which is 4 rather than 4x.
    if (offset != own && HoldsDriverAt(rom, offset))
      return text + "\r\nこのROMは" + RomTypeGameName(other) + "のものと思われます";
  }
  return text;
}

bool RomLargeEnough(size_t size, int romType) {
  return size >= static_cast<size_t>(TypeAt(romType).minimumSize);
}

std::string RomTypeGameName(int romType) {
  const std::string entry = TypeAt(romType).entryText;
  return entry.substr(0, entry.find('('));
}

int RomTypeLimit(int romType) {
  int limit = 0;
  for (const RomCopy& copy : TypeAt(romType).copies) limit = std::max(limit, copy.end);
  return limit;
}

std::vector<CutOwner> RomCutOwners(const SoundAreaMap& map, int romType) {
  const RomType& type = TypeAt(romType);
  std::map<int, CutOwner> cut;  // by owner: the definitions (-1) first, then the tracks
  for (const AreaRange& range : map.ranges) {
    for (int owner : range.owners) {
      // The definitions get the lower of the two limits, even where the type copies further.
      const int limit = owner == kDefinitionsOwner
                            ? std::min(kDefinitionsLimit, RomTypeLimit(romType))
                            : RomTypeLimit(romType);
      // A range with several owners is counted in full for each of them, so these sums can exceed
      // RomBudget::over.
      const int outside = BytesOutside(type, range.start, range.end, limit);
      if (outside == 0) continue;
      CutOwner& entry = cut.try_emplace(owner, CutOwner{owner, 0, limit}).first->second;
      entry.bytes += outside;
    }
  }
  std::vector<CutOwner> owners;
  for (const auto& [owner, entry] : cut) owners.push_back(entry);
  return owners;
}

RomBudget RomBudgetOf(const SoundAreaMap& map, int romType) {
  const RomType& type = TypeAt(romType);
  RomBudget budget;
  budget.limit = RomTypeLimit(romType);
  for (const AreaRange& range : map.ranges) {
    const bool definitions = std::find(range.owners.begin(), range.owners.end(),
                                       kDefinitionsOwner) != range.owners.end();
    // A range the definitions share with tracks takes the stricter limit and is counted once. This
    // keeps over at zero exactly when RomCutOwners finds nothing.
    const int limit = definitions ? std::min(kDefinitionsLimit, budget.limit) : budget.limit;
    budget.over += BytesOutside(type, range.start, range.end, limit);
  }
  // Only the room behind the data counts, not gaps inside it: data ending at $C800 leaves 0x800
  // bytes in type 3.
  if (budget.fits()) budget.left = std::max(0, budget.limit - map.dataEnd);
  return budget;
}

std::string RomCutText(const std::vector<CutOwner>& cut, int romType) {
  // The limit is exclusive, so the last writable address is one less, $CFFF for type 3; the owner
  // lines below name the limit itself as the first address out of reach.
  std::string text = RomTypeGameName(romType) + "のROMに入りきりません(書き込めるのは$" +
                     HexMin(static_cast<unsigned>(RomTypeLimit(romType) - 1), 4) + "まで)";
  for (const CutOwner& owner : cut)
    text += "\r\n" + OwnerName(owner.owner) + "の" + std::to_string(owner.bytes) + "バイトが$" +
            HexMin(static_cast<unsigned>(owner.limit), 4) + "以降にあります";
  return text;
}

std::optional<long> CopySoundDataToRom(ConstByteSpan nsf, ByteSpan rom, int romType) {
  const long dataEnd = kSoundBase + static_cast<long>(nsf.size()) - kNsfHeaderSize;
  for (const RomCopy& copy : RomTypeTable.at(static_cast<size_t>(romType)).copies) {
    // Data ending at $C800 fills type 4's first range with 0x35C0 bytes and puts 0x800 in its
    // second; the ROM bytes behind those stay unchanged.
    const long length = std::min<long>(copy.end, dataEnd) - copy.start;
    // Also skips ranges the data never reaches, where the length is negative, so the source below
    // stays inside nsf.
    if (length <= 0) continue;
    // A ROM image loaded for another type may be too small for these ranges.
    if (copy.romOffset + length > static_cast<long>(rom.size())) return copy.romOffset + length;
    const auto from = nsf.begin() + FileOffsetOfAddress(copy.start);
    std::copy(from, from + length, rom.begin() + copy.romOffset);
  }
  return std::nullopt;
}

}  // namespace veltrano
