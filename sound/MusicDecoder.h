#pragma once
// Music byte-code to text: a label scan of the channel streams, then the writing walk.
// Both walks expect the jump targets emptied before the track (DecodeTrackLines does it).

#include <cstdint>
#include <string>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// The three toggles of the channel stream being written, as their bits of a
// toggle-flags byte; they only choose the words "(開始)" and "(終了)".
struct ToggleState {
  std::uint8_t bits = 0;
};

// Registers the jump targets of the channel stream that begins at offset; returns the
// number of its commands, the end command included.
int ScanMusicLabels(int offset, ConstByteSpan data);
// Appends the lines of the channel stream at offset, which ScanMusicLabels walked.
void DecodeMusicChannel(int offset, Lines& lines, ConstByteSpan data);
// The whole text of the music track whose header lies at offset.
Lines DecodeMusicTrack(int offset, ConstByteSpan data);

}  // namespace veltrano
