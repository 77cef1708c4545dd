/*
 * Decodes two tracks of one image in turn and checks that each starts its label numbers at Label0.
 */
#include <gtest/gtest.h>

#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "sound/TrackDecode.h"
#include "sound/TrackTable.h"

namespace veltrano {
namespace {

using test::TestNsf;
using test::ThreeKindsAt8B00;

TEST(DecodeTrack, NumbersTheLabelsOfEveryTrackFromLabel0) {
  const TestNsf nsf = ThreeKindsAt8B00();
  const ConstByteSpan data = SoundData(nsf.image());
  // The second round would show numbers carried over from earlier calls.
  for (int round = 0; round < 2; ++round) {
    const Lines se = DecodeTrackLines(0xB10, data).lines;
    EXPECT_EQ(se[4], "Label0:");
    const Lines music = DecodeTrackLines(0xB20, data).lines;
    EXPECT_EQ(music[7], "Label0:");
  }
}

}  // namespace
}  // namespace veltrano
