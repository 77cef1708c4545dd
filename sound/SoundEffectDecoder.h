#pragma once
// Sound-effect byte-code to text: a label walk, then the writing walk along the same path.
// Both walks expect the jump targets emptied before the track (DecodeTrackLines does it).

#include <string>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Registers the jump targets of the commands from offset (behind the priority byte) to
// the end command; refuses an unknown command (NSFUnDefinedInstructionException).
void ScanSoundEffectLabels(int offset, ConstByteSpan data);
// The whole text of the sound effect whose priority byte lies at offset.
Lines DecodeSoundEffect(int offset, ConstByteSpan data);

}  // namespace veltrano
