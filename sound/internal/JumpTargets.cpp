#include "sound/internal/JumpTargets.h"

#include "sound/Errors.h"
#include "sound/internal/WalkBounds.h"

namespace veltrano {

namespace {

bool InWindow(int target) { return target >= 0 && target < kSoundWindowSize; }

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

}  // namespace veltrano
