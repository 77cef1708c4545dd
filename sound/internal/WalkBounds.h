#pragma once
// Reading the sound data along a walk without ever leaving it: every byte a decoder or the
// sound-area map reads comes through these, and a place outside the data is refused with
// the walk's message.

#include <cstdint>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Every message of a decoder's walk starts with this, then the file offset.
inline constexpr const char* kLabelScanPrefix = "ラベル位置検索中に$";

// The byte at offset of the sound data; a place outside it is refused.
std::uint8_t WalkByte(ConstByteSpan data, int offset);
// Refuses a command of `length` bytes at offset that does not lie wholly inside data.
void RequireWalkBytes(ConstByteSpan data, int offset, int length);
// The big-endian address at offset (two bytes, already inside data) minus 0x8000.
int AddressOffsetAt(ConstByteSpan data, int offset);

}  // namespace veltrano
