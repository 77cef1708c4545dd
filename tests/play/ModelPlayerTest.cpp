// The model player: what the driver model writes, heard through the sound chip synthesizer.
#include <gtest/gtest.h>

#include <vector>

#include "generators/TestNsf.h"
#include "model/DriverModel.h"
#include "play/ModelPlayer.h"
#include "play/NsfPlayer.h"
#include "support/Thrown.h"
#include "support/ToneNsf.h"
#include "support/Wave.h"

namespace veltrano {
namespace {

// The timer period the model last wrote for a voice by frame 60 (low register, high bits).
int PeriodWritten(const Bytes& image, int lowRegister) {
  int low = -1, high = -1;
  for (const DriverFrame& frame : RunSound(image, Game::Rockman3, 0, 60))
    for (const RegisterWrite& write : frame.writes) {
      if (write.address == lowRegister) low = write.value;
      if (write.address == lowRegister + 1) high = write.value & 7;
    }
  EXPECT_GE(low, 0);
  return high << 8 | low;
}

std::vector<std::int16_t> LeftOf(ModelPlayer& player, int ms) {
  std::vector<std::int16_t> stereo(static_cast<size_t>(ms) * kSampleRate / 1000 * 2);
  player.Render(stereo);
  return test::Channel(stereo, 0, 0, stereo.size() / 2);
}

// Each voice sounds at the frequency of the period the driver wrote for it.
TEST(ModelPlayer, EachVoiceSoundsAtThePeriodTheDriverWrote) {
  const Bytes image = test::HeldNotesForTheModel().image();
  const struct {
    int muted;  // every voice but the one heard
    int lowRegister;
    int stepsPerCycle;
  } cases[] = {{kAllVoicesMask & ~kSquare1Bit, 0x4002, 16},
               {kAllVoicesMask & ~kTriangleBit, 0x400A, 32}};
  for (const auto& c : cases) {
    const double expected =
        1789773.0 / (c.stepsPerCycle * (PeriodWritten(image, c.lowRegister) + 1));
    ModelPlayer player(image, Game::Rockman3);
    player.MuteVoices(c.muted);
    player.Start(1);
    LeftOf(player, 200);
    const std::vector<std::int16_t> heard = LeftOf(player, 500);
    EXPECT_GT(test::Rms(heard), 690) << c.lowRegister;
    EXPECT_NEAR(test::CrossingHz(heard, kSampleRate), expected, expected * 0.02) << c.lowRegister;
  }
}

TEST(ModelPlayer, SilenceWhenAllMutedAndSeekingEitherWay) {
  ModelPlayer player(test::HeldNotesForTheModel().image(), Game::Rockman3);
  player.MuteVoices(kAllVoicesMask);
  player.Start(1);
  EXPECT_EQ(test::Rms(LeftOf(player, 300)), 0);
  player.SeekTo(2000);
  EXPECT_EQ(player.PlayedMilliseconds(), 2000);
  player.SeekTo(500);
  EXPECT_EQ(player.PlayedMilliseconds(), 500);
  EXPECT_EQ(test::ThrownBy([&] { player.Start(2); }).message, "曲番号は1から1までです");
}

// Playing from a frame starts at the very sample where that frame's writes land, as
// playing from the start reaches it: a time in milliseconds would fall a little before or
// after. Forth from the start, back from later and forth from inside a frame alike.
TEST(ModelPlayer, SeekToADriverFrameStartsAtItsWrites) {
  const Bytes image = test::HeldNotesForTheModel().image();
  for (const int frame : {0, 1, 2, 37, 125}) {
    SCOPED_TRACE(frame);
    ModelPlayer played(image, Game::Rockman3);
    played.Start(1);
    std::int64_t samples = 0;
    std::int16_t one[kOutputChannels];
    for (; played.HeardDriverFrame() < frame; ++samples) played.Render(one);
    for (const int before : {0, frame + 50, frame / 2}) {
      SCOPED_TRACE(before);
      ModelPlayer sought(image, Game::Rockman3);
      sought.Start(1);
      sought.SeekTo(static_cast<int>(before * 1000 / 60.0988));
      sought.SeekToDriverFrame(frame);
      EXPECT_EQ(sought.HeardDriverFrame(), frame);
      EXPECT_EQ(sought.PlayedMilliseconds(), static_cast<int>(samples * 1000 / kSampleRate));
      ModelPlayer same(image, Game::Rockman3);
      same.Start(1);
      same.SeekToDriverFrame(frame);
      EXPECT_EQ(LeftOf(sought, 50), LeftOf(same, 50));
    }
    EXPECT_EQ(LeftOf(played, 50), [&] {
      ModelPlayer sought(image, Game::Rockman3);
      sought.Start(1);
      sought.SeekToDriverFrame(frame);
      return LeftOf(sought, 50);
    }());
  }
}

}  // namespace
}  // namespace veltrano
