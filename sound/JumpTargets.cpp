#include "sound/JumpTargets.h"

#include <algorithm>

#include "sound/Errors.h"

namespace veltrano {

namespace {

bool InWindow(int target) { return target >= 0 && target < kSoundWindowSize; }

[[noreturn]] void ThrowPastEnd(long fileOffset) {
  throw Exception(AtFileOffset(kLabelScanPrefix, static_cast<int>(fileOffset),
                               "でNSFファイルの終端を越えました"));
}

}  // namespace

void JumpTargets::Reset() {
  for (int slot = 0; slot < count_; ++slot)
    if (InWindow(table_[slot])) window_.reset(static_cast<size_t>(table_[slot]));
  table_.fill(0);
  flags_.fill(-1);
  count_ = 0;
}

int JumpTargets::Add(int target, int commandOffset) {
  const int slot = Find(target);
  if (slot >= 0) return slot;
  if (count_ == kTableSlots)
    throw Exception(AtFileOffset(kLabelScanPrefix, FileOffsetOfDataOffset(commandOffset),
                                 "でジャンプ先が128個を越えました"));
  table_[count_] = target;
  if (InWindow(target)) window_.set(static_cast<size_t>(target));
  flags_[count_] = -1;
  return count_++;
}

int JumpTargets::Find(int target) const {
  if (InWindow(target) && !window_.test(static_cast<size_t>(target))) return -1;
  for (int slot = 0; slot < count_; ++slot)
    if (table_[slot] == target) return slot;
  return -1;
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
