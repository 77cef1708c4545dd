#pragma once
// Byte-code to text: the entry point that picks the decoder by the track's kind.

#include <string>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Suffixes of the files DecodeTrack writes, by kind.
inline constexpr const char* kMusicSuffix = "_music.txt";
inline constexpr const char* kSoundEffectSuffix = "_SE.txt";
inline constexpr const char* kNullSuffix = "_null.txt";

// The text of one track: offset is its address - 0x8000 (kNullTrackOffset for a null
// track), data the sound data (index 0 = $8000). Sets `suffix` to the file suffix of
// its kind. Throws NSFUnDefinedInstructionException for a byte that is no command, and
// Exception for a walk that leaves the data, a 129th jump target or a definition outside it.
Lines DecodeTrackLines(int offset, ConstByteSpan data, std::string& suffix);

// Writes baseName + suffix, only after the whole track decoded; returns that name.
std::string DecodeTrack(int offset, const std::string& baseName, ConstByteSpan data);

}  // namespace veltrano
