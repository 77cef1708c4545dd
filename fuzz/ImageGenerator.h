#pragma once
// Tracks and whole NSF images made from fuzzer bytes in the layout the assembler and the
// NSF build lay out, so that decoding them and building them again must give the same
// bytes. Unlike the tests' generator, these tracks reach the 128-jump and 128-label
// limits and share labels across channels.

#include "generators/Choices.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano::fuzz {

enum class TrackShape { Music, SoundEffect };

// The most bytes GenerateTrack returns, whatever the input.
inline constexpr int kMaxGeneratedTrackSize = 0xA00;

// One track that starts at sound-data offset startOffset.
Bytes GenerateTrack(test::Choices& input, TrackShape shape, int startOffset);

// A whole image as the build writes it: header, 1-6 tracks (null tracks among them, never
// the first), the definitions between table and first track, tracks back to back.
struct GeneratedImage {
  Bytes bytes;
  size_t builtEnd;  // file offset behind the last track: the build writes nothing behind
};
GeneratedImage GenerateImage(test::Choices& input);

}  // namespace veltrano::fuzz
