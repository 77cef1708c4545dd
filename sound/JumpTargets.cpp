#include "sound/JumpTargets.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "sound/Errors.h"

namespace veltrano {

namespace {

// Filled from slot 0 upward; the count, not a 0 entry, tells the free slots, so that a
// jump to $8000 (offset 0) is a target like any other.
std::array<int, kTableSlots> jumpTargetTable{};
std::array<int, kTableSlots> jumpTargetFlags{};
int jumpTargetCount = 0;
// The registered targets that lie in the window, one bit per offset: the writing walks ask
// for a label at every command, and nearly every answer is "none".
std::bitset<kSoundWindowSize> windowTargets;

bool InWindow(int target) { return target >= 0 && target < kSoundWindowSize; }

[[noreturn]] void ThrowPastEnd(long fileOffset) {
  throw Exception(AtFileOffset(kLabelScanPrefix, static_cast<int>(fileOffset),
                               "でNSFファイルの終端を越えました"));
}

}  // namespace

void ResetJumpTargets() {
  for (int slot = 0; slot < jumpTargetCount; ++slot)
    if (InWindow(jumpTargetTable[slot]))
      windowTargets.reset(static_cast<size_t>(jumpTargetTable[slot]));
  jumpTargetTable.fill(0);
  jumpTargetFlags.fill(-1);
  jumpTargetCount = 0;
}

int AddJumpTarget(int target, int commandOffset) {
  const int slot = FindJumpTarget(target);
  if (slot >= 0) return slot;
  if (jumpTargetCount == kTableSlots)
    throw Exception(AtFileOffset(kLabelScanPrefix, FileOffsetOfDataOffset(commandOffset),
                                 "でジャンプ先が128個を越えました"));
  jumpTargetTable[jumpTargetCount] = target;
  if (InWindow(target)) windowTargets.set(static_cast<size_t>(target));
  jumpTargetFlags[jumpTargetCount] = -1;
  return jumpTargetCount++;
}

int FindJumpTarget(int target) {
  if (InWindow(target) && !windowTargets.test(static_cast<size_t>(target))) return -1;
  for (int slot = 0; slot < jumpTargetCount; ++slot)
    if (jumpTargetTable[slot] == target) return slot;
  return -1;
}

int JumpTargetCount() { return jumpTargetCount; }

int JumpTargetTable(int slot) { return jumpTargetTable.at(static_cast<size_t>(slot)); }

int JumpTargetFlags(int slot) { return jumpTargetFlags.at(static_cast<size_t>(slot)); }

void SetJumpTargetFlags(int slot, int flags) {
  jumpTargetFlags.at(static_cast<size_t>(slot)) = flags;
}

// The driver's addresses end at $FFFF: bytes of a longer file past it are no sound data,
// and a walk that reached them would decode a track that cannot be written back.
size_t WalkableSize(ConstByteSpan data) {
  return std::min(data.size(), static_cast<size_t>(kSoundWindowSize));
}

std::uint8_t WalkByte(ConstByteSpan data, int offset) {
  if (offset < 0 || static_cast<size_t>(offset) >= WalkableSize(data))
    ThrowPastEnd(FileOffsetOfDataOffset(offset));
  return data[static_cast<size_t>(offset)];
}

void RequireWalkBytes(ConstByteSpan data, int offset, int length) {
  WalkByte(data, offset);
  const size_t end = WalkableSize(data);
  if (static_cast<size_t>(offset) + static_cast<size_t>(length) > end)
    ThrowPastEnd(static_cast<long>(end) + kNsfHeaderSize);
}

int AddressOffsetAt(ConstByteSpan data, int offset) {
  return WalkByte(data, offset) * 256 + WalkByte(data, offset + 1) - kSoundBase;
}

}  // namespace veltrano
