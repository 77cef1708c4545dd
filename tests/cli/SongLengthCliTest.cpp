#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "generators/TestNsf.h"
#include "support/CliRun.h"
#include "support/TempDir.h"

namespace veltrano {
namespace {

using test::RunCli;
using test::TempDir;

// Song 1 loops: SQ1 at tempo 1.00 plays 24 ticks, then 12 ticks over and over (intro 25,
// loop 12). Song 2 holds one note of 192 ticks at 1/32 tick a frame and ends in frame 6145.
// Song 3 is an effect of one step, stopped in frame 6; song 4 a null track; song 5 has a
// byte the driver has no command for; song 6 is an effect that starts again at its end.
test::TestNsf FiveSongs() {
  test::TestNsf nsf;
  nsf.Table(0x8A50, {0x8B00, 0x8B40, 0x8C00, 0, 0x8C80, 0x8CC0})
      .At(0x8A50, {0x1F, 0x00, 0xF0, 0x00, 0, 0, 0, 0});
  nsf.At(0x8B00, {0x00, 0x8B, 0x10, 0, 0, 0, 0, 0, 0})
      .At(0x8B10, {0x05, 0x01, 0x00, 0x08, 0x00, 0x07, 0x0F, 0x81, 0x61, 0x16, 0x8B, 0x18});
  nsf.At(0x8B40, {0x00, 0x8B, 0x50, 0, 0, 0, 0, 0, 0}).At(0x8B50, {0x05, 0x00, 0x08, 0xE1, 0x17});
  nsf.At(0x8C00, {0x0A, 0x02, 0x80, 0x04, 0x01, 0x05, 0x00, 0x0F, 0x25, 0xFF});
  nsf.At(0x8C80, {0x00, 0x8C, 0x90, 0, 0, 0, 0, 0, 0}).At(0x8C90, {0x81, 0x1F});
  nsf.At(0x8CC0, {0x8A, 0x02, 0x80, 0x04, 0x01, 0x05, 0x00, 0x0F, 0x25, 0xFF});
  nsf.image()[6] = 6;  // the header's song count
  return nsf;
}

const char* const kRefusal = "命令 1F ($8C91) はドライバにない命令です";

TEST(CliSongLength, InfoPrintsEachTracksLengthOrWhyTheDriverCannotRunIt) {
  TempDir dir;
  FiveSongs().Save(dir / "x.nsf");
  const std::string expected = std::string(
                                   "1 music intro 25 loop 12  (0:00.42 + 0:00.20)\n"
                                   "2 music ends 6145  (1:42.25)\n"
                                   "3 se ends 6  (0:00.10)\n"
                                   "4 null ends 0  (0:00.00)\n"
                                   "5 music ") +
                               kRefusal + "\n6 se no end found in 36000 frames\n";
  for (const std::vector<std::string>& game :
       {std::vector<std::string>{}, std::vector<std::string>{"--game", "6"}}) {
    std::vector<std::string> args{"info", dir / "x.nsf"};
    args.insert(args.end(), game.begin(), game.end());
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
  }
}

TEST(CliSongLength, RefusesWhatIsNoNsfAndWrongOptions) {
  TempDir dir;
  FiveSongs().Save(dir / "x.nsf");
  test::WriteFileText(dir / "not.nsf", "text");
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"info", dir / "not.nsf"}, 1},
      {{"info", dir / "missing.nsf"}, 1},
      {{"info", dir / "x.nsf", "--game", "2"}, 2},
      {{"nsfe", dir / "not.nsf", dir / "out.nsfe"}, 1},
      {{"nsfe", dir / "x.nsf", dir / "out.nsfe", "--titles", dir / "missing.txt"}, 1},
      {{"m3u", dir / "x.nsf"}, 2},
      {{"m3u", dir / "x.nsf", dir / "out.m3u", "--game", "7"}, 2},
  };
  for (const auto& c : cases) {
    const auto run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << testing::PrintToString(c.args) << run.err;
    EXPECT_NE(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.nsfe"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.m3u"));
  }
}

// Song 1's title in CP932 ("テスト"), song 2's plain.
void WriteTitles(const std::string& path) {
  test::WriteFileText(path, "\x83\x65\x83\x58\x83\x67\r\nSecond\r\n");
}

std::int32_t Int32At(const Bytes& bytes, size_t at) {
  return static_cast<std::int32_t>(bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
                                   static_cast<std::uint32_t>(bytes.at(at + 3)) << 24);
}

struct Chunk {
  std::string id;
  Bytes data;
};

std::vector<Chunk> ChunksOf(const Bytes& nsfe) {
  EXPECT_EQ(std::string(nsfe.begin(), nsfe.begin() + 4), "NSFE");
  std::vector<Chunk> chunks;
  for (size_t at = 4; at + 8 <= nsfe.size();) {
    const size_t size = static_cast<size_t>(Int32At(nsfe, at));
    const auto data = nsfe.begin() + static_cast<std::ptrdiff_t>(at + 8);
    chunks.push_back({std::string(nsfe.begin() + static_cast<std::ptrdiff_t>(at + 4), data),
                      Bytes(data, data + static_cast<std::ptrdiff_t>(size))});
    at += 8 + size;
  }
  return chunks;
}

std::vector<std::int32_t> Int32s(const Bytes& data) {
  std::vector<std::int32_t> values;
  for (size_t at = 0; at + 4 <= data.size(); at += 4) values.push_back(Int32At(data, at));
  return values;
}

// Song 1: 25 + 2 * 12 frames; songs 5 and 6 the player's default, err telling why for 5.
TEST(CliSongLength, NsfeHoldsEachSongsTimeFadeAndTitle) {
  TempDir dir;
  FiveSongs().Save(dir / "x.nsf");
  WriteTitles(dir / "titles.txt");
  const auto run = RunCli({"nsfe", dir / "x.nsf", dir / "x.nsfe", "--titles", dir / "titles.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir / "x.nsfe" + "\n");
  EXPECT_NE(run.err.find(std::string("曲5: ") + kRefusal), std::string::npos) << run.err;
  std::vector<std::string> ids;
  std::vector<std::int32_t> times, fades;
  std::string labels;
  for (const Chunk& chunk : ChunksOf(test::ReadFileBytes(dir / "x.nsfe"))) {
    ids.push_back(chunk.id);
    if (chunk.id == "time") times = Int32s(chunk.data);
    if (chunk.id == "fade") fades = Int32s(chunk.data);
    if (chunk.id == "tlbl") labels.assign(chunk.data.begin(), chunk.data.end());
  }
  EXPECT_EQ(ids,
            (std::vector<std::string>{"INFO", "DATA", "time", "fade", "tlbl", "auth", "NEND"}));
  EXPECT_EQ(times, (std::vector<std::int32_t>{815, 102248, 100, 0, -1, -1}));
  EXPECT_EQ(fades, (std::vector<std::int32_t>{10000, 0, 0, 0, 0, 0}));
  EXPECT_EQ(labels, std::string("テスト\0Second\0\0\0\0\0", 21));
}

TEST(CliSongLength, PlaylistIsACp932TextFileOfTheNsfsSongs) {
  TempDir dir;
  FiveSongs().Save(dir / "x.nsf");
  WriteTitles(dir / "titles.txt");
  const std::string expected =
      "x.nsf::NSF,1,\x83\x65\x83\x58\x83\x67,0:01,0:00,0:10,\r\n"
      "x.nsf::NSF,2,Second,1:43,,0:00,\r\n"
      "x.nsf::NSF,3,,0:01,,0:00,\r\n"
      "x.nsf::NSF,4,,0:00,,0:00,\r\n"
      "x.nsf::NSF,5,,,,0:00,\r\n"
      "x.nsf::NSF,6,,,,0:00,\r\n";
  const auto run = RunCli({"m3u", dir / "x.nsf", dir / "x.m3u", "--titles", dir / "titles.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir / "x.m3u" + "\n");
  EXPECT_NE(run.err.find(std::string("曲5: ") + kRefusal), std::string::npos) << run.err;
  EXPECT_EQ(test::ReadFileText(dir / "x.m3u"), expected);
  // Without titles the lines change: the earlier playlist is kept.
  EXPECT_EQ(RunCli({"m3u", dir / "x.nsf", dir / "x.m3u"}).status, 0);
  EXPECT_EQ(test::ReadFileText(dir / "x.m3u~"), expected);
}

}  // namespace
}  // namespace veltrano
