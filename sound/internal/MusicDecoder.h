#pragma once
// Music byte-code to text: a label scan of the channel streams, then the writing walk.
// Both walks of a track share one jump-target table, which the label scan fills.

#include <cstdint>
#include <string>

#include "sound/RockmanNsfConst.h"
#include "sound/TrackDecode.h"
#include "sound/internal/JumpTargets.h"

namespace veltrano {

// The three toggles of the channel stream being written, as their bits of a
// toggle-flags byte; they only choose the words "(開始)" and "(終了)".
struct ToggleState {
  std::uint8_t bits = 0;
};

// Registers the jump targets of the channel stream that begins at offset in targets;
// returns the number of its commands, the end command included.
int ScanMusicLabels(int offset, ConstByteSpan data, JumpTargets& targets);
// Appends the lines of the channel stream at offset, which ScanMusicLabels walked into
// targets, to track, and the definitions it loads.
void DecodeMusicChannel(int offset, ConstByteSpan data, const JumpTargets& targets,
                        DecodedTrack& track);
// The whole music track whose header lies at offset.
DecodedTrack DecodeMusicTrack(int offset, ConstByteSpan data);

}  // namespace veltrano
