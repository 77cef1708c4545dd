#pragma once
// What the two decoders share: the jump-target table that their label walks fill (a
// slot number is a label number) and the label names.

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// The jump-target table that one label walk fills and its writing walk reads: each decode
// and each sound-area walk owns its own, so that none can disturb another.
class JumpTargets {
 public:
  JumpTargets() { Reset(); }

  // Empties the table: no target, every flags value -1.
  void Reset();
  // The slot of target; a target met the first time takes the next free slot. A 129th
  // distinct target is refused, naming the jump command at commandOffset.
  int Add(int target, int commandOffset);
  // The slot that holds target, or -1.
  int Find(int target) const;
  // The targets registered so far, slot by slot.
  int Count() const { return count_; }
  int Target(int slot) const { return table_.at(static_cast<size_t>(slot)); }
  // The toggle flags of the last 12-15 command scanned that jumps to the slot's target,
  // or -1 when none does.
  int Flags(int slot) const { return flags_.at(static_cast<size_t>(slot)); }
  void SetFlags(int slot, int flags) { flags_.at(static_cast<size_t>(slot)) = flags; }

 private:
  // Filled from slot 0 upward; the count, not a 0 entry, tells the free slots, so that a
  // jump to $8000 (offset 0) is a target like any other.
  std::array<int, kTableSlots> table_{};
  std::array<int, kTableSlots> flags_{};
  int count_ = 0;
  // The registered targets that lie in the window, one bit per offset: the writing walks ask
  // for a label at every command, and nearly every answer is "none".
  std::bitset<kSoundWindowSize> window_;
};

// The name both decoders give the label of a slot: "Label" and the slot number.
inline void AppendLabelName(std::string& text, int slot) {
  text += "Label";
  text += std::to_string(slot);
}

}  // namespace veltrano
