#pragma once
// The decoder tests' one way into the decoders: through the entry point, as the
// operations call them.

#include <gtest/gtest.h>

#include "generators/TestNsf.h"
#include "sound/TrackDecode.h"
#include "sound/TrackTable.h"

namespace veltrano::test {

// The track at `address` of nsf's image, which must decode as `expected`.
inline DecodedTrack DecodedAt(const TestNsf& nsf, int address, TrackKind expected) {
  DecodedTrack track = DecodeTrackLines(address - kSoundBase, SoundData(nsf.image()));
  EXPECT_EQ(track.kind, expected);
  return track;
}

// Its lines alone.
inline Lines DecodeAt(const TestNsf& nsf, int address, TrackKind expected) {
  return DecodedAt(nsf, address, expected).lines;
}

}  // namespace veltrano::test
