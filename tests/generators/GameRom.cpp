#include "generators/GameRom.h"

#include <algorithm>

#include "sound/RomLayout.h"

namespace veltrano::test {

Bytes GameRom(int romType, size_t size, std::uint8_t fill) {
  Bytes rom(size, fill);
  std::copy_n(kInesSignature.begin(), std::min(size, kInesSignature.size()), rom.begin());
  const size_t driver = static_cast<size_t>(RomTypeDriverOffset(romType));
  if (driver + kDriverStart.size() <= size)
    std::copy(kDriverStart.begin(), kDriverStart.end(), rom.begin() + driver);
  return rom;
}

}  // namespace veltrano::test
