#pragma once
// The decoder tests' one way into the decoders: through the entry point, as the
// operations call them.

#include <gtest/gtest.h>

#include "sound/TrackDecode.h"
#include "sound/TrackTable.h"
#include "support/TestNsf.h"

namespace veltrano::test {

// The lines of the track at `address` of nsf's image, which must decode as `expected`.
inline Lines DecodeAt(const TestNsf& nsf, int address, TrackKind expected) {
  TrackKind kind = TrackKind::Null;
  Lines lines = DecodeTrackLines(address - kSoundBase, SoundData(nsf.image()), kind);
  EXPECT_EQ(kind, expected);
  return lines;
}

}  // namespace veltrano::test
