#pragma once
// Where each game ROM (iNES) keeps the sound data that an NSF image holds, and the copy of
// that data from one image into the other.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sound/RockmanNsfConst.h"
#include "sound/SoundAreaMap.h"

namespace veltrano {

struct RomCopy {
  int start;      // first sound-data address copied
  int end;        // first address not copied
  int romOffset;  // file offset in the ROM image
};

struct RomType {
  const char* entryText;  // the drop-down list's entry
  const char* cliName;    // veltrano-cli's TYPE
  int minimumSize;
  std::vector<RomCopy> copies;
};

inline constexpr int kRomTypes = 5;
extern const std::array<RomType, kRomTypes> RomTypeTable;

// Whether a ROM image of `size` bytes is large enough for the type's copy ranges.
bool RomLargeEnough(size_t size, int romType);
// The game's name in a type's entry text: "ロックマン4" of "ロックマン4(BANK1E,1F,1D)".
std::string RomTypeGameName(int romType);
// The first address past the type's copy ranges.
int RomTypeLimit(int romType);

// The definitions must stay below this address whatever the type: the driver reads the
// track table and the definitions straight from the first two sound banks, and only
// byte-code through the bank it maps at $A000.
inline constexpr int kDefinitionsLimit = 0xC000;

// An owner of the sound area (a track, or kDefinitionsOwner) with bytes a ROM type would
// not copy, or not where the driver reads them.
struct CutOwner {
  int owner = 0;
  int bytes = 0;
  int limit = 0;  // the first address the owner's bytes may not reach
  bool operator==(const CutOwner&) const = default;
};
// Every owner of the map a copy into the type would cut, in the map's order of owners.
std::vector<CutOwner> RomCutOwners(const SoundAreaMap& map, int romType);
// What a type leaves of its room: the bytes left between the end of the data and the
// type's limit when everything fits, else how many bytes would be cut (each cut byte once,
// however many owners share it).
struct RomBudget {
  int limit = 0;
  int left = 0;
  int over = 0;
  bool fits() const { return over == 0; }
};
RomBudget RomBudgetOf(const SoundAreaMap& map, int romType);
// The refusal of a copy that would cut owners: the type, then one line per owner.
std::string RomCutText(const std::vector<CutOwner>& cut, int romType);

// The signature an iNES image starts with.
inline constexpr std::string_view kInesSignature{"NES\x1A", 4};
// The six bytes each game's driver starts with (two jumps: the per-frame routine and the
// start-a-sound routine), at the start of the first bank a type copies into.
inline constexpr std::array<std::uint8_t, 6> kDriverStart = {0x4C, 0x6C, 0x80, 0x4C, 0xFE, 0x80};
// The file offset of the first bank the type copies into.
long RomTypeDriverOffset(int romType);
// What a ROM image says of the type chosen for it: empty when it is an iNES image with the
// driver's first bytes in the type's first bank; else what was found there and, when
// another type's first bank holds them, the game that type is for.
std::string RomGameMismatch(ConstByteSpan rom, int romType);

// Copies the type's ranges of the NSF image's sound data, as far as the image reaches, into
// the ROM image, in table order. A range that would end past the ROM image stops the copy
// (the ranges before it stay copied); the ROM size it needs is returned, else nothing.
std::optional<long> CopySoundDataToRom(ConstByteSpan nsf, ByteSpan rom, int romType);

}  // namespace veltrano
