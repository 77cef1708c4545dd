#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "play/NsfPlayer.h"
#include "sound/NsfHeader.h"
#include "support/Thrown.h"
#include "support/ToneNsf.h"
#include "support/Wave.h"

namespace veltrano {
namespace {

using test::SquareHz;
using test::ThrownBy;
using test::ToneBySong;

constexpr size_t FramesOf(int ms) { return static_cast<size_t>(ms) * kSampleRate / 1000; }

// Interleaved stereo of `ms` milliseconds.
std::vector<std::int16_t> Next(NsfPlayer& player, int ms) {
  std::vector<std::int16_t> stereo(FramesOf(ms) * kOutputChannels);
  player.Render(stereo);
  return stereo;
}

std::vector<std::int16_t> Left(const std::vector<std::int16_t>& stereo) {
  return test::Channel(stereo, 0, 0, stereo.size() / 2);
}

// The pitch of a song, after the first 100 ms in which the filters settle.
double PitchOf(NsfPlayer& player) {
  Next(player, 100);
  return test::CrossingHz(Left(Next(player, 500)), kSampleRate);
}

TEST(NsfPlayer, EachSongSoundsAtThePitchItsNumberSelects) {
  const Bytes image = ToneBySong({0xFD, 0x7E, 0x3F}).image();
  NsfPlayer player(image);
  ASSERT_EQ(player.SongCount(), 3);
  const struct {
    int song;
    int period;
  } cases[] = {{1, 0xFD}, {2, 0x7E}, {3, 0x3F}, {1, 0xFD}};
  for (const auto& c : cases) {
    player.Start(c.song);
    EXPECT_EQ(player.Song(), c.song);
    EXPECT_NEAR(PitchOf(player), SquareHz(c.period), SquareHz(c.period) * 0.02) << c.song;
  }
}

TEST(NsfPlayer, BothOutputChannelsCarryTheTone) {
  NsfPlayer player(ToneBySong({0xFD}).image());
  player.Start(1);
  Next(player, 100);
  const std::vector<std::int16_t> stereo = Next(player, 200);
  EXPECT_GT(test::Rms(test::Channel(stereo, 0, 0, stereo.size() / 2)), 1000);
  EXPECT_GT(test::Rms(test::Channel(stereo, 1, 0, stereo.size() / 2)), 1000);
}

TEST(NsfPlayer, SongsOutsideTheHeaderCountAreRefused) {
  const struct {
    std::vector<int> periods;
    int song;
    std::string message;
  } cases[] = {
      {{0xFD, 0x7E}, 0, "曲番号は1から2までです"},
      {{0xFD, 0x7E}, 3, "曲番号は1から2までです"},
      {{0xFD, 0x7E}, -1, "曲番号は1から2までです"},
      {{}, 1, "このNSFには曲がありません"},
  };
  for (const auto& c : cases) {
    NsfPlayer player(ToneBySong(c.periods).image());
    const auto thrown = ThrownBy([&] { player.Start(c.song); });
    EXPECT_EQ(thrown.errorClass, "Exception") << c.song;
    EXPECT_EQ(thrown.message, c.message) << c.song;
    EXPECT_FALSE(player.Started());
  }
}

TEST(NsfPlayer, BytesTheEmulatorCannotOpenAreRefused) {
  Bytes shortHeader = ToneBySong({0xFD}).image();
  shortHeader.resize(0x40);
  const Bytes cases[] = {{}, {'N', 'E', 'S', 'M'}, Bytes(0x200, 0x20), shortHeader};
  for (const Bytes& image : cases) {
    const auto thrown = ThrownBy([&] { NsfPlayer player(image); });
    EXPECT_EQ(thrown.message.rfind("NSFを再生できません: ", 0), 0u) << thrown.message;
  }
}

TEST(NsfPlayer, SongCountIsTheHeaderByte) {
  EXPECT_EQ(SongCountOf(ToneBySong({1, 2, 3, 4, 5}).image()), 5);
  Bytes image = ToneBySong({1}).image();
  image[kNsfSongCount.offset] = 0xFF;
  EXPECT_EQ(SongCountOf(image), 255);
  EXPECT_EQ(SongCountOf(Bytes(kNsfSongCount.offset, 'N')), 0);
}

TEST(NsfPlayer, MutingSquare1SilencesTheToneAndOtherVoicesLeaveIt) {
  const struct {
    int mask;
    bool heard;
  } cases[] = {
      {0, true},
      {kSquare1Bit, false},
      {kSquare2Bit | kTriangleBit | kNoiseBit | kDpcmBit, true},
      {kAllVoicesMask, false},
      {0, true},  // unmuting brings it back
  };
  NsfPlayer player(ToneBySong({0xFD}).image());
  player.Start(1);
  Next(player, 100);
  for (const auto& c : cases) {
    player.MuteVoices(c.mask);
    EXPECT_EQ(player.MutedVoices(), c.mask);
    Next(player, 50);  // the filters settle
    const double rms = test::Rms(Left(Next(player, 200)));
    if (c.heard)
      EXPECT_GT(rms, 1000) << c.mask;
    else
      EXPECT_LT(rms, 20) << c.mask;
  }
}

TEST(NsfPlayer, AMuteSetBeforeStartHoldsForTheSong) {
  NsfPlayer player(ToneBySong({0xFD, 0x7E}).image());
  player.MuteVoices(kSquare1Bit);
  player.Start(2);
  Next(player, 100);
  EXPECT_LT(test::Rms(Left(Next(player, 200))), 20);
}

TEST(NsfPlayer, PlaysItsOwnCopyOfTheImage) {
  Bytes image = test::ToneByDataByte().image();
  NsfPlayer player(image);
  image[FileOffsetOfAddress(test::kToneEffectAddress)] = 0xC0;
  player.Start(1);
  EXPECT_NEAR(PitchOf(player), SquareHz(0x140), SquareHz(0x140) * 0.02);
}

TEST(NsfPlayer, SilenceBeforeStartAndTimeCountsFromStart) {
  NsfPlayer player(ToneBySong({0xFD}).image());
  EXPECT_EQ(test::Rms(Next(player, 100)), 0);
  EXPECT_EQ(player.PlayedMilliseconds(), 0);
  player.Start(1);
  Next(player, 1000);
  Next(player, 250);
  EXPECT_EQ(player.PlayedMilliseconds(), 1250);
  player.Start(1);
  EXPECT_EQ(player.PlayedMilliseconds(), 0);
}

// Seeking lands where the song is at that time, also going back to before a change.
TEST(NsfPlayer, SeekGoesToATimeEitherWay) {
  NsfPlayer player(test::ToneChangingAfter(0xFD, 0x7E, 60).image());
  player.Start(1);
  player.SeekTo(1500);
  EXPECT_EQ(player.PlayedMilliseconds(), 1500);
  EXPECT_NEAR(PitchOf(player), SquareHz(0x7E), SquareHz(0x7E) * 0.02);
  player.SeekTo(200);
  EXPECT_EQ(player.PlayedMilliseconds(), 200);
  EXPECT_NEAR(test::CrossingHz(Left(Next(player, 500)), kSampleRate), SquareHz(0xFD),
              SquareHz(0xFD) * 0.02);
}

TEST(NsfPlayer, FadeGoesLinearlyToSilenceAndStaysThere) {
  NsfPlayer player(ToneBySong({0xFD}).image());
  player.Start(1);
  player.SetFade(300, 400);
  const std::vector<std::int16_t> left = Left(Next(player, 900));
  const auto rmsAt = [&](int fromMs, int toMs) {
    return test::Rms(std::span(left).subspan(FramesOf(fromMs), FramesOf(toMs) - FramesOf(fromMs)));
  };
  const double full = rmsAt(150, 290);
  EXPECT_GT(full, 1000);
  EXPECT_NEAR(rmsAt(480, 520), full / 2, full * 0.08);  // halfway through the fade
  EXPECT_EQ(rmsAt(700, 900), 0);
}

// The emulator's play calls: the NES's own frame for the standard rates, else the
// header's microseconds in whole master clocks.
TEST(NsfPlayer, PlayCallsComeAtTheHeadersRate) {
  constexpr double kNtscHz = 1789772.72727;
  constexpr double kPalHz = 1662607.125;
  const struct {
    const char* name;
    int ntscTick, palTick, region;
    double seconds;
  } cases[] = {
      {"NTSC standard", 16666, 0, 0, 357366 / 12.0 / kNtscHz},
      {"no rate", 0, 0, 0, 357366 / 12.0 / kNtscHz},
      {"NTSC 16639", 16639, 0, 0, std::floor(16639 * kNtscHz * 12 / 1e6) / 12 / kNtscHz},
      {"PAL standard", 16666, 20000, 1, 33247 / kPalHz},
      {"PAL 19997", 16666, 19997, 1, std::floor(19997 * kPalHz * 12 / 1e6) / 12 / kPalHz},
      {"dual region keeps NTSC", 16639, 20000, 2,
       std::floor(16639 * kNtscHz * 12 / 1e6) / 12 / kNtscHz},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image = ToneBySong({0x7E}).image();
    PutNsfWord(image, kNsfNtscTick, c.ntscTick);
    PutNsfWord(image, kNsfPalTick, c.palTick);
    image[static_cast<size_t>(kNsfRegion.offset)] = static_cast<std::uint8_t>(c.region);
    EXPECT_NEAR(PlayCallSeconds(image), c.seconds, 1e-12);
  }
}

// From a play call on, the tone that call sets is heard at once; the time is the call's.
TEST(NsfPlayer, SeekToADriverFrameHearsThatCallsWrites) {
  const Bytes image = test::ToneChangingAfter(0xFD, 0x3F, 90).image();
  NsfPlayer player(image);
  player.Start(1);
  player.SeekToDriverFrame(90);
  EXPECT_EQ(player.HeardDriverFrame(), 90);
  const double seconds = 90 * PlayCallSeconds(image);
  EXPECT_EQ(player.PlayedMilliseconds(),
            static_cast<int>(std::ceil(seconds * kSampleRate) * 1000 / kSampleRate));
  EXPECT_NEAR(PitchOf(player), SquareHz(0x3F), SquareHz(0x3F) * 0.02);
  player.SeekToDriverFrame(10);
  EXPECT_EQ(player.HeardDriverFrame(), 10);
}

}  // namespace
}  // namespace veltrano
