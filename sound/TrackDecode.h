#pragma once
// Byte-code to text: the entry point that picks the decoder by the track's kind.

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// The text of one track: offset is its address - 0x8000 (kNullTrackOffset for a null
// track), data the sound data (index 0 = $8000). Sets `kind` to the kind it decoded.
// Throws NSFUnDefinedInstructionException for a byte that is no command, and Exception for
// a walk that leaves the data, a 129th jump target or a definition outside it.
Lines DecodeTrackLines(int offset, ConstByteSpan data, TrackKind& kind);

}  // namespace veltrano
