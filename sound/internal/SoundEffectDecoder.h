#pragma once
// Sound-effect byte-code to text: a label walk, then the writing walk along the same path.
// Both walks of a track share one jump-target table, which the label walk fills.

#include "sound/RockmanNsfConst.h"
#include "sound/TrackDecode.h"
#include "sound/internal/JumpTargets.h"

namespace veltrano {

// Registers the jump targets of the commands from offset (behind the priority byte) to
// the end command in targets; refuses an unknown command (NSFUnDefinedInstructionException).
void ScanSoundEffectLabels(int offset, ConstByteSpan data, JumpTargets& targets);
// The whole sound effect whose priority byte lies at offset.
DecodedTrack DecodeSoundEffect(int offset, ConstByteSpan data);

}  // namespace veltrano
