#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "generators/TestNsf.h"
#include "model/SongLength.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/Told.h"
#include "support/ToneNsf.h"
#include "support/Wave.h"

namespace veltrano {
namespace {

using test::RunCli;
using test::TempDir;

TEST(CliRender, WritesTheSongAsAWavOfTheLengthAsked) {
  TempDir dir;
  test::ToneBySong({0xFD, 0x7E}).Save(dir / "x.nsf");
  const struct {
    std::vector<std::string> tail;
    size_t frames;
    int period;
  } cases[] = {
      {{"2", "out.wav", "2"}, 2 * 44100, 0x7E},
      {{"1", "out.wav", "0.5"}, 22050, 0xFD},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"render", dir / "x.nsf"};
    args.insert(args.end(), c.tail.begin(), c.tail.end());
    args[3] = dir / args[3];
    const auto run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir / "out.wav\n");
    EXPECT_EQ(run.err, "");
    const test::Wave wave = test::ReadWav(dir / "out.wav");
    EXPECT_EQ(wave.Frames(), c.frames);
    const auto left = test::Channel(wave.samples, 0, 2205, 6615);  // 0.05 to 0.15 s
    EXPECT_NEAR(test::CrossingHz(left, 44100), test::SquareHz(c.period), 30) << c.frames;
  }
}

// The image without a driver (the sample's own) renders its silence, and says why.
TEST(CliRender, WarnsThatAnImageWithoutADriverRendersSilence) {
  TempDir dir;
  test::ToneBySong({0xFD}).Save(dir / "x.nsf");
  std::string image = test::ReadFileText(dir / "x.nsf");
  image[0x0A] = image[0x0C];  // init where play is: a bare RTS
  image[0x0B] = image[0x0D];
  test::WriteFileText(dir / "x.nsf", image);
  const auto run = RunCli({"render", dir / "x.nsf", "1", dir / "out.wav", "0.5"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dir / "out.wav\n");
  EXPECT_EQ(run.err,
            "veltrano-cli: このNSFにはサウンドドライバがないため、再生しても音が出ません\n");
  EXPECT_EQ(test::ReadWav(dir / "out.wav").Frames(), 22050u);
}

// Without a length, the song's own as the driver model finds it: a looping song its intro,
// two passes and a 10 s fade; one that ends, to its end and a second more.
TEST(CliRender, WithoutALengthTheSongPlaysItsOwnLength) {
  TempDir dir;
  const struct {
    test::TestNsf nsf;
    double fadeSeconds;
  } cases[] = {{test::HeldNotesForTheModel(), 10}, {test::ToneBySong({0xFD}), 0}};
  for (const auto& c : cases) {
    c.nsf.Save(dir / "x.nsf");
    const SongLength length = MeasureSound(c.nsf.image(), Game::Rockman3, 0);
    ASSERT_NE(length.kind, SongLength::Kind::NoEnd);
    const double seconds = length.kind == SongLength::Kind::Loops
                               ? SecondsOfFrames(length.intro + 2 * length.loop) + 10
                               : SecondsOfFrames(length.end) + 1;
    const auto run = RunCli({"render", dir / "x.nsf", "1", dir / "out.wav", "--model"});
    ASSERT_EQ(run.status, 0) << run.err;
    const test::Wave wave = test::ReadWav(dir / "out.wav");
    EXPECT_EQ(wave.Frames(), static_cast<size_t>(std::llround(seconds * 44100)));
    // A looping song fades out to silence at its end; one that ends is not faded.
    const auto last = test::Channel(wave.samples, 0, wave.Frames() - 441, wave.Frames());
    if (c.fadeSeconds > 0) {
      EXPECT_LT(test::Rms(last), 20);
    }
  }
}

// Through the driver model, byte-code sounds without driver code in the image, and nothing
// warns of silence; --game takes 3 to 6 only.
TEST(CliRender, TheModelPlaysAnImageWithoutADriver) {
  TempDir dir;
  test::HeldNotesForTheModel().Save(dir / "x.nsf");
  const auto run =
      RunCli({"render", dir / "x.nsf", "1", dir / "out.wav", "1", "--model", "--game", "5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const test::Wave wave = test::ReadWav(dir / "out.wav");
  EXPECT_EQ(wave.Frames(), 44100u);
  EXPECT_GT(test::Rms(test::Channel(wave.samples, 0, 4410, 22050)), 690);
  EXPECT_EQ(RunCli({"render", dir / "x.nsf", "1", dir / "o.wav", "--model", "--game", "7"}).status,
            2);
}

TEST(CliRender, AWrongSongOrLengthWritesNothing) {
  TempDir dir;
  test::ToneBySong({0xFD, 0x7E}).Save(dir / "x.nsf");
  const std::string out = dir / "out.wav";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"1x", out}, 2, ""},
      {{"", out}, 2, ""},
      {{"-1", out}, 2, ""},
      {{"+1", out}, 2, ""},
      {{"0x1", out}, 2, ""},
      {{"1", out, "0"}, 2, ""},
      {{"1", out, "-3"}, 2, ""},
      {{"1", out, "1e2"}, 2, ""},
      {{"1", out, ".5"}, 2, ""},
      {{"1", out, "1."}, 2, ""},
      {{"1", out, "1", "2"}, 2, ""},
      {{"1", out, "--start", "x"}, 2, ""},
      {{"1", out, "--start", "-1"}, 2, ""},
      {{"1", out, "--start", "1e2"}, 2, ""},
      {{"1", out, "--start", "3600.5"}, 2, ""},
      {{"1", out, "--stems", "--start"}, 2, ""},
      {{"1", out, "--stems=1"}, 2, ""},
      {{"0", out}, 1, "曲番号は1から2までです\n"},
      {{"3", out}, 1, "曲番号は1から2までです\n"},
      {{"99999999999999999999", out}, 1, "曲番号は1から2までです\n"},
      {{"1", out, "601"}, 1, "演奏時間は600秒以内の正の数で指定して下さい\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"render", dir / "x.nsf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    if (c.status == 1) {
      EXPECT_EQ(run.err, "veltrano-cli: " + c.err);
    } else {
      EXPECT_EQ(run.err.rfind("veltrano-cli: render: ", 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"x.nsf"});
  }
}

// Each stem is its voice alone: the tone's pitch on its own voice's stem, silence on the
// others, which also pins the voices' order to the names.
TEST(CliRender, StemsAreEachVoiceAloneBesideTheMix) {
  const struct {
    std::string out;
    std::string name;
  } cases[] = {{"mix.wav", "mix"}, {"Mix.WAV", "Mix"}, {"mix", "mix"}, {"a.wav.b", "a.wav.b"}};
  for (const auto& c : cases) {
    TempDir dir;
    test::SquareAndTriangle(0xFD, 0x7F).Save(dir / "x.nsf");
    const auto run = RunCli({"render", dir / "x.nsf", "1", dir / c.out, "4", "--stems"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string name = dir / c.name;
    std::string told = dir / c.out + "\n";
    for (const char* voice : {"square1", "square2", "triangle", "noise", "dpcm"})
      told += name + "-" + voice + ".wav\n";
    EXPECT_EQ(run.out, told);
    EXPECT_EQ(run.err, "");
    const auto peak = [&](const std::string& voice) {
      const test::Wave wave = test::ReadWav(name + "-" + voice + ".wav");
      EXPECT_EQ(wave.Frames(), 4u * 44100) << voice;
      int most = 0;
      for (std::int16_t s : wave.samples) most = std::max(most, std::abs(int{s}));
      return most;
    };
    for (const char* silent : {"square2", "noise", "dpcm"}) EXPECT_LT(peak(silent), 20) << silent;
    const auto pitch = [&](const std::string& voice) {
      const test::Wave wave = test::ReadWav(name + "-" + voice + ".wav");
      return test::CrossingHz(test::Channel(wave.samples, 0, 4410, 44100), 44100);
    };
    EXPECT_NEAR(pitch("square1"), test::SquareHz(0xFD), 30);
    EXPECT_NEAR(pitch("triangle"), test::TriangleHz(0x7F), 30);
    // The fade is the mix's: the last moments are silent on every stem.
    const test::Wave square = test::ReadWav(name + "-square1.wav");
    EXPECT_LT(test::Rms(test::Channel(square.samples, 0, 4 * 44100 - 200, 4 * 44100)), 20);
  }
}

// The tone turns from one pitch to the other two seconds in; --start moves the WAV's
// first sample that far into the song.
TEST(CliRender, StartBeginsTheWavThatFarIntoTheSong) {
  TempDir dir;
  test::ToneChangingAfter(0xFD, 0x7E, 120).Save(dir / "x.nsf");
  const struct {
    std::vector<std::string> start;
    double at;  // seconds into the WAV
    int period;
  } cases[] = {
      {{}, 0.1, 0xFD},
      {{}, 2.1, 0x7E},
      {{"--start", "0"}, 0.1, 0xFD},
      {{"--start", "3"}, 0.1, 0x7E},
      {{"--start", "1.5"}, 0.1, 0xFD},
      {{"--start", "1.5"}, 0.6, 0x7E},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"render", dir / "x.nsf", "1", dir / "o.wav", "6"};
    args.insert(args.end(), c.start.begin(), c.start.end());
    const auto run = RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir / "o.wav\n");
    const test::Wave wave = test::ReadWav(dir / "o.wav");
    EXPECT_EQ(wave.Frames(), 6u * 44100);
    const auto from = static_cast<size_t>(c.at * 44100);
    const auto left = test::Channel(wave.samples, 0, from, from + 2205);
    EXPECT_NEAR(test::CrossingHz(left, 44100), test::SquareHz(c.period), 30)
        << c.start.size() << " " << c.at;
  }
}

TEST(CliRender, AFileThatIsNoNsfIsRefused) {
  TempDir dir;
  test::WriteFileText(dir / "x.nsf", "not an nsf");
  const auto run = RunCli({"render", dir / "x.nsf", "1", dir / "out.wav"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(test::Told(run.err,
                         "正常なファイルではありません: NSFの識別子(NESM 1A)がありません。"
                         "先頭の5バイト: 6E 6F 74 20 61",
                         {"", dir / "x.nsf"}));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"x.nsf"});
}

// The renderer is a module installed beside the program; without it only render fails.
TEST(CliRender, AMissingRendererIsToldAndNothingIsWritten) {
  TempDir dir;
  test::ToneBySong({0xFD}).Save(dir / "x.nsf");
  std::filesystem::create_directory(dir / "bin");
  std::filesystem::copy_file(test::CliPath(), dir / "bin/veltrano-cli");
  const std::string module = dir / "bin/../lib/veltrano/veltrano-render.so";
  const auto run =
      test::RunCliCopy(dir / "bin/veltrano-cli", {"render", dir / "x.nsf", "1", dir / "o.wav"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("veltrano-cli: WAVを作成できません: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(module), std::string::npos) << run.err;
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"bin", "x.nsf"}));
  EXPECT_EQ(test::RunCliCopy(dir / "bin/veltrano-cli", {"tracks", dir / "x.nsf"}).status, 0);
}

}  // namespace
}  // namespace veltrano
