#pragma once
// ROM images that pass for a game's: the iNES signature and the driver's first bytes in the
// first bank the type copies into, every other byte `fill`.

#include <cstddef>
#include <cstdint>

#include "sound/RockmanNsfConst.h"

namespace veltrano::test {

Bytes GameRom(int romType, size_t size, std::uint8_t fill = 0);

}  // namespace veltrano::test
