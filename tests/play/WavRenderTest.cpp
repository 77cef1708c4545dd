#include <gtest/gtest.h>
#include <sndfile.h>

#include "disk/TextFile.h"
#include "disk/WholeFile.h"
#include "files/internal/NsfFile.h"
#include "files/internal/SingleTrackWrite.h"
#include "play/NsfPlayer.h"
#include "play/WavRender.h"
#include "support/TempDir.h"
#include "support/Thrown.h"
#include "support/ToneNsf.h"
#include "support/Wave.h"

namespace veltrano {
namespace {

using test::SquareHz;
using test::TempDir;
using test::ThrownBy;

// The pitch of the left channel over [from, to) seconds.
double PitchOf(const test::Wave& wave, double from, double to) {
  const auto left = test::Channel(wave.samples, 0, static_cast<size_t>(from * kSampleRate),
                                  static_cast<size_t>(to * kSampleRate));
  return test::CrossingHz(left, kSampleRate);
}

double RmsOf(const test::Wave& wave, double from, double to) {
  return test::Rms(test::Channel(wave.samples, 0, static_cast<size_t>(from * kSampleRate),
                                 static_cast<size_t>(to * kSampleRate)));
}

TEST(WavRender, EachSongIsWrittenAtItsOwnPitchAsA16BitStereoWav) {
  TempDir dir;
  const Bytes image = test::ToneBySong({0xFD, 0x7E}).image();
  const struct {
    int song;
    int period;
  } cases[] = {{1, 0xFD}, {2, 0x7E}};
  for (const auto& c : cases) {
    const std::string path = dir / ("song" + std::to_string(c.song) + ".wav");
    RenderSongToWav(image, c.song, path, 5);
    const test::Wave wave = test::ReadWav(path);
    EXPECT_EQ(wave.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(wave.sampleRate, 44100);
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.Frames(), 5u * 44100);
    EXPECT_GT(RmsOf(wave, 0.1, 1.9), 1000) << c.song;
    EXPECT_NEAR(PitchOf(wave, 0.1, 1.9), SquareHz(c.period), SquareHz(c.period) * 0.02);
  }
}

// Started later into the song, the fade is still the WAV's last seconds.
TEST(WavRender, TheLastThreeSecondsFadeToSilence) {
  for (const double start : {0.0, 7.5}) {
    const Bytes bytes = RenderSongToWavBytes(test::ToneBySong({0xFD}).image(),
                                             {.song = 1, .seconds = 5, .startSeconds = start});
    TempDir dir;
    WriteFileReplacing(dir / "x.wav", bytes);
    const test::Wave wave = test::ReadWav(dir / "x.wav");
    EXPECT_EQ(wave.Frames(), 5u * 44100);
    const double full = RmsOf(wave, 1.0, 1.99);
    EXPECT_GT(full, 1000) << start;
    EXPECT_NEAR(RmsOf(wave, 3.45, 3.55), full / 2, full * 0.08) << start;  // halfway
    EXPECT_LT(RmsOf(wave, 4.98, 5.0), full * 0.02) << start;
  }
}

TEST(WavRender, ALengthOfLessThanTheFadeFadesFromTheStartAndFractionsCount) {
  TempDir dir;
  RenderSongToWav(test::ToneBySong({0xFD}).image(), 1, dir / "x.wav", 1.5);
  const test::Wave wave = test::ReadWav(dir / "x.wav");
  EXPECT_EQ(wave.Frames(), 66150u);
  EXPECT_GT(RmsOf(wave, 0.1, 0.2), RmsOf(wave, 0.7, 0.8) * 1.5);
}

TEST(WavRender, TheImageInMemoryIsHeardWithATrackJustWritten) {
  TempDir dir;
  test::ToneByDataByte().Save(dir / "tone.nsf");
  LoadNsf(dir / "tone.nsf");
  const Bytes before = RenderSongToWavBytes(TheLoadedNsf().image, {.song = 1, .seconds = 4});
  WriteTextLines(dir / "se.txt", {"#se", "C0", "FF"});
  ASSERT_TRUE(WriteTrackAt(dir / "se.txt", test::kToneEffectAddress - kSoundBase));
  RenderSongToWav(TheLoadedNsf().image, 1, dir / "after.wav", 4);
  WriteFileReplacing(dir / "before.wav", before);
  EXPECT_NEAR(PitchOf(test::ReadWav(dir / "before.wav"), 0.1, 0.9), SquareHz(0x140), 5);
  EXPECT_NEAR(PitchOf(test::ReadWav(dir / "after.wav"), 0.1, 0.9), SquareHz(0x1C0), 5);
}

TEST(WavRender, ARefusedRenderWritesNothing) {
  TempDir dir;
  const Bytes image = test::ToneBySong({0xFD, 0x7E}).image();
  const std::string length = "演奏時間は600秒以内の正の数で指定して下さい";
  const struct {
    int song;
    double seconds;
    std::string message;
  } cases[] = {
      {0, 1, "曲番号は1から2までです"},
      {3, 1, "曲番号は1から2までです"},
      {1, 0, length},
      {1, -1, length},
      {1, 600.5, length},
  };
  test::WriteFileText(dir / "old.wav", "old");
  for (const auto& c : cases) {
    const auto thrown =
        ThrownBy([&] { RenderSongToWav(image, c.song, dir / "old.wav", c.seconds); });
    EXPECT_EQ(thrown.message, c.message) << c.song << " " << c.seconds;
    EXPECT_EQ(test::ReadFileText(dir / "old.wav"), "old");
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.wav"});
}

TEST(WavRender, AFolderThatDoesNotExistIsAFileError) {
  TempDir dir;
  const auto thrown = ThrownBy(
      [&] { RenderSongToWav(test::ToneBySong({0xFD}).image(), 1, dir / "no/x.wav", 0.1); });
  EXPECT_EQ(thrown.errorClass, "FileException");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace veltrano
