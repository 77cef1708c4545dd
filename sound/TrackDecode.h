#pragma once
// Byte-code to text: the entry point that picks the decoder by the track's kind.

#include "sound/ModDefs.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

// What one decode makes: the text, the kind it decoded and the definitions it loads.
struct DecodedTrack {
  TrackKind kind = TrackKind::Null;
  Lines lines;
  ModDefUse modDefsUsed;
};

// The text of one track: offset is its address - 0x8000 (kNullTrackOffset for a null
// track), data the sound data (index 0 = $8000).
// Throws NSFUnDefinedInstructionException for a byte that is no command, and Exception for
// a walk that leaves the data, a 129th jump target or a definition outside it.
DecodedTrack DecodeTrackLines(int offset, ConstByteSpan data);

}  // namespace veltrano
