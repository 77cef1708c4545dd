// Arbitrary NSF and ROM sizes and ROM types for the ROM copy.
#include <cstdint>

#include "files/internal/NsfFile.h"
#include "files/internal/RomWrite.h"
#include "generators/Choices.h"
#include "sound/Errors.h"
#include "sound/RomLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace veltrano;
  test::Choices input(data, size);
  const int type = input.Below(kRomTypes);
  const int nsfSize = input.Below(0x8200);
  const int romSize = input.Below(0x80100);
  const std::uint8_t fill = input.Byte();
  TheLoadedNsf().image.assign(static_cast<size_t>(nsfSize), fill);
  TheLoadedRom().image.assign(static_cast<size_t>(romSize), static_cast<std::uint8_t>(~fill));
  try {
    CopySoundData(type);
  } catch (const Exception&) {
    // Only a ROM image below the type's minimum may be refused.
    if (romSize >= RomTypeTable[static_cast<size_t>(type)].minimumSize) __builtin_trap();
  }
  if (TheLoadedRom().image.size() != static_cast<size_t>(romSize)) __builtin_trap();
  return 0;
}
