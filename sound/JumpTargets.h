#pragma once
// What the two decoders share: the jump-target table that their label walks fill (a
// slot number is a label number), and reading the sound data along a walk without ever
// leaving it.

#include <cstdint>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Every message of a decoder's walk starts with this, then the file offset.
inline constexpr const char* kLabelScanPrefix = "ラベル位置検索中に$";

// Empties the table: no target, every flags value -1.
void ResetJumpTargets();
// The slot of target; a target met the first time takes the next free slot. A 129th
// distinct target is refused, naming the jump command at commandOffset.
int AddJumpTarget(int target, int commandOffset);
// The slot that holds target, or -1.
int FindJumpTarget(int target);
// The targets registered so far, slot by slot.
int JumpTargetCount();
int JumpTargetTable(int slot);
// The toggle flags of the last 12-15 command scanned that jumps to the slot's target,
// or -1 when none does.
int JumpTargetFlags(int slot);
void SetJumpTargetFlags(int slot, int flags);

// The byte at offset of the sound data; a place outside it is refused.
std::uint8_t WalkByte(ConstByteSpan data, int offset);
// Refuses a command of `length` bytes at offset that does not lie wholly inside data.
void RequireWalkBytes(ConstByteSpan data, int offset, int length);
// The big-endian address at offset (two bytes, already inside data) minus 0x8000.
int AddressOffsetAt(ConstByteSpan data, int offset);

}  // namespace veltrano
