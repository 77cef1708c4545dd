#pragma once
// Where each game ROM (iNES) keeps the sound data that an NSF image holds, and the copy of
// that data from one image into the other.

#include <array>
#include <optional>
#include <vector>

#include "sound/RockmanNsfConst.h"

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

// Copies the type's ranges of the NSF image's sound data, as far as the image reaches, into
// the ROM image, in table order. A range that would end past the ROM image stops the copy
// (the ranges before it stay copied); the ROM size it needs is returned, else nothing.
std::optional<long> CopySoundDataToRom(ConstByteSpan nsf, ByteSpan rom, int romType);

}  // namespace veltrano
