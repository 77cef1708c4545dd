#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "generators/TestNsf.h"
#include "support/CliRun.h"
#include "support/MidiReader.h"
#include "support/TempDir.h"

namespace veltrano {
namespace {

using test::RunCli;
using test::TempDir;

// Song 1 at tempo 1.00 (a tick a frame): SQ1 A4, C4 tied to E4, a rest, B4; TRI and NOI a
// note each. Song 2 loops: A4 then, at bend rate 10, the looped part A4 at tempo 1.00, B4 at
// 2.00 (gliding up from A4). Song 3 has a byte the driver has no command for.
test::TestNsf ThreeSongs() {
  test::TestNsf nsf;
  nsf.Table(0x8A50, {0x8B00, 0x8C00, 0x8C80}).At(0x8A50, {0x1F, 0x00, 0xF0, 0x00, 0, 0, 0, 0});
  nsf.At(0x8B00, {0x00, 0x8B, 0x10, 0, 0, 0x8B, 0x90, 0x8B, 0xD0})
      .At(0x8B10, {0x05, 0x01, 0x00, 0x07, 0x0C, 0x09, 0x03, 0x8A, 0x01, 0x61, 0x01, 0x65, 0x40,
                   0x6C, 0x17})
      .At(0x8B90, {0x09, 0x03, 0x8A, 0x17})
      .At(0x8BD0, {0x07, 0x0F, 0x85, 0x17});
  nsf.At(0x8C00, {0x00, 0x8C, 0x10, 0, 0, 0, 0, 0, 0}).At(0x8C10, {0x07, 0x0F, 0x09, 0x03, 0x05,
                                                                   0x01, 0x00, 0x08, 0x00, 0x8A,
                                                                   0x0D, 0x10, 0x05, 0x01, 0x00,
                                                                   0x6A, 0x05, 0x02, 0x00, 0x6C,
                                                                   0x16, 0x8C, 0x1C});
  nsf.At(0x8C80, {0x00, 0x8C, 0x90, 0, 0, 0, 0, 0, 0}).At(0x8C90, {0x81, 0x1F});
  nsf.image()[6] = 3;  // the header's song count
  return nsf;
}

TEST(CliNotes, PrintsEachChannelsNotesWithTheirTextLines) {
  TempDir dir;
  ThreeSongs().Save(dir / "x.nsf");
  const auto run = RunCli({"notes", dir / "x.nsf", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "SQ1\n"
            "    2    24  A4   69  line 10\n"
            "   26    24  C4   60  line 12\n"
            "   56    12  B4   71  line 16\n"
            "SQ2\n"
            "TRI\n"
            "    2    24  A3   57  line 34\n"
            "NOI\n"
            "    2    24  N11  11  line 44\n");
  // The lines are those of the file decode writes.
  const auto decoded = RunCli({"decode", dir / "x.nsf", "0", dir.path()});
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  const std::string text = test::ReadFileText(decoded.out.substr(0, decoded.out.size() - 1));
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at - (end > at && text[end - 1] == '\r' ? 1 : 0)));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  const std::vector<std::pair<size_t, std::string>> noteLines = {
      {10, "8A"}, {12, "61"}, {16, "6C"}, {34, "8A"}, {44, "85"}};
  for (const auto& [line, bytes] : noteLines) {
    ASSERT_GE(lines.size(), line);
    EXPECT_EQ(lines[line - 1].substr(0, 3), bytes + " ") << line;
  }
}

// Per track of a file read back: its name, its notes as (tick, key, velocity) from their
// NoteOns with each note's end, its pitch bends and controllers, and its meta events.
struct TrackSeen {
  std::string name;
  std::vector<std::tuple<std::int64_t, int, int>> ons;
  std::vector<std::int64_t> offs;
  std::vector<std::pair<std::int64_t, int>> bends;
  size_t controllers = 0;
  int channel = -1;
  std::vector<std::pair<std::int64_t, int>> tempos;  // microseconds a quarter
  std::vector<std::pair<std::int64_t, std::string>> markers;
};

TrackSeen Seen(const std::vector<test::ReadMidiEvent>& events) {
  TrackSeen seen;
  for (const test::ReadMidiEvent& event : events) {
    const std::string text(event.data.begin(), event.data.end());
    if (event.status == 0xFF && event.metaType == 0x03) seen.name = text;
    if (event.status == 0xFF && event.metaType == 0x06) seen.markers.emplace_back(event.tick, text);
    if (event.status == 0xFF && event.metaType == 0x51)
      seen.tempos.emplace_back(event.tick,
                               event.data[0] << 16 | event.data[1] << 8 | event.data[2]);
    if (event.status == 0xFF) continue;
    seen.channel = event.status & 0x0F;
    if (test::IsKind(event, test::kMidiController)) ++seen.controllers;
    if (!test::IsNoteEvent(event)) continue;
    if (test::IsKind(event, test::kMidiNoteOn) && event.data[1] > 0)
      seen.ons.emplace_back(event.tick, event.data[0], event.data[1]);
    else
      seen.offs.push_back(event.tick);
  }
  seen.bends = test::PitchBends(events);
  return seen;
}

// A sound effect reads no music note: its file is written empty, and a warning says why.
TEST(CliMidi, ASongWithoutMusicNotesWarnsThatItsFileIsEmpty) {
  TempDir dir;
  test::TestNsf nsf;
  nsf.Table(0x8A50, {0x8B00}).At(0x8A50, {0x1F, 0x00, 0xF0, 0x00, 0, 0, 0, 0});
  nsf.At(0x8B00, {0x0A, 0x00, 0x02, 0x01, 0x05, 0x00, 0x0F, 0x25, 0xFF});
  nsf.image()[6] = 1;  // the header's song count
  nsf.Save(dir / "se.nsf");
  const auto run = RunCli({"midi", dir / "se.nsf", "1", dir / "se.mid"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dir / "se.mid" + "\n");
  EXPECT_EQ(run.err, "veltrano-cli: この曲には音楽の音符がないため、MIDIファイルは空です\n");
  EXPECT_EQ(test::ReadMidi(test::ReadFileBytes(dir / "se.mid")).tracks.size(), 5u);
}

TEST(CliMidi, WritesTracksTemposLoopMarkerAndTheAskedPasses) {
  TempDir dir;
  ThreeSongs().Save(dir / "x.nsf");
  const auto one = RunCli({"midi", dir / "x.nsf", "1", dir / "one.mid"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, dir / "one.mid" + "\n");
  const test::ReadMidiFile song1 = test::ReadMidi(test::ReadFileBytes(dir / "one.mid"));
  EXPECT_EQ(song1.format, 1);
  EXPECT_EQ(song1.ticksPerQuarter, 48);
  ASSERT_EQ(song1.tracks.size(), 5u);
  const TrackSeen conductor = Seen(song1.tracks[0]);
  EXPECT_EQ(conductor.tempos, (std::vector<std::pair<std::int64_t, int>>{{0, 798685}}));
  EXPECT_TRUE(conductor.markers.empty());
  const struct {
    const char* name;
    int channel;
    std::vector<std::tuple<std::int64_t, int, int>> ons;
    std::vector<std::int64_t> offs;
  } tracks[] = {
      // Volume 12 of 15; the tie makes C4 one note of 24 ticks.
      {"SQ1", 0, {{0, 69, 102}, {24, 60, 102}, {54, 71, 102}}, {24, 48, 66}},
      {"SQ2", -1, {}, {}},
      {"TRI", 2, {{0, 57, 127}}, {24}},
      {"NOI", 9, {{0, 11, 127}}, {24}},
  };
  for (size_t t = 0; t < 4; ++t) {
    SCOPED_TRACE(tracks[t].name);
    const TrackSeen seen = Seen(song1.tracks[t + 1]);
    EXPECT_EQ(seen.name, tracks[t].name);
    EXPECT_EQ(seen.channel, tracks[t].channel);
    EXPECT_EQ(seen.ons, tracks[t].ons);
    EXPECT_EQ(seen.offs, tracks[t].offs);
  }
  // Song 2: the intro's A4, then the looped part (A4 and B4, the tempo doubled for B4) as
  // many times as asked; the marker where the looped part starts.
  const struct {
    std::vector<std::string> passes;
    size_t notes;
  } cases[] = {{{}, 5}, {{"--passes", "1"}, 3}, {{"--passes", "3"}, 7}};
  for (const auto& c : cases) {
    std::vector<std::string> args{"midi", dir / "x.nsf", "2", dir / "two.mid"};
    args.insert(args.end(), c.passes.begin(), c.passes.end());
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const test::ReadMidiFile song2 = test::ReadMidi(test::ReadFileBytes(dir / "two.mid"));
    ASSERT_EQ(song2.tracks.size(), 5u);
    const TrackSeen tempo = Seen(song2.tracks[0]);
    EXPECT_EQ(tempo.markers, (std::vector<std::pair<std::int64_t, std::string>>{{24, "loop"}}));
    ASSERT_GE(tempo.tempos.size(), 2u);
    EXPECT_EQ(tempo.tempos[1], (std::pair<std::int64_t, int>{36, 399342}));
    const TrackSeen sq1 = Seen(song2.tracks[1]);
    EXPECT_EQ(sq1.ons.size(), c.notes) << testing::PrintToString(c.passes);
    EXPECT_EQ(std::get<0>(sq1.ons.back()), 24 + 12 * static_cast<std::int64_t>(c.notes - 2));
    // The bend range first; B4 starts at A4's period 254, 12 log2(227/255) semitones below,
    // and steps every frame (2 ticks) for as long as it lasts.
    EXPECT_EQ(sq1.controllers, 6u);
    ASSERT_GE(sq1.bends.size(), 6u);
    EXPECT_EQ(sq1.bends[0], (std::pair<std::int64_t, int>{36, -687}));
    EXPECT_EQ(sq1.bends[5].first, 46);
  }
}

TEST(CliNotes, RefusesWhatItCannotRunAndWrongCommandLines) {
  TempDir dir;
  ThreeSongs().Save(dir / "x.nsf");
  test::WriteFileText(dir / "not.nsf", "text");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* err;  // a part of the message, "" for any
  } cases[] = {
      {{"notes", dir / "x.nsf", "3"}, 1, "命令 1F ($8C91) はドライバにない命令です"},
      {{"notes", dir / "x.nsf", "4"}, 1, "曲番号は1から3までです"},
      {{"notes", dir / "x.nsf", "0"}, 1, "曲番号は1から3までです"},
      {{"notes", dir / "not.nsf", "1"}, 1, ""},
      {{"notes", dir / "x.nsf", "one"}, 2, "SONG 'one'"},
      {{"notes", dir / "x.nsf"}, 2, ""},
      {{"midi", dir / "x.nsf", "3", dir / "out.mid"}, 1, "命令 1F ($8C91)"},
      {{"midi", dir / "x.nsf", "9", dir / "out.mid"}, 1, "曲番号は1から3までです"},
      {{"midi", dir / "x.nsf", "1", dir / "out.mid", "--passes", "0"}, 2, "--passes '0'"},
      {{"midi", dir / "x.nsf", "1", dir / "out.mid", "--passes", "17"}, 2, "--passes '17'"},
      {{"midi", dir / "x.nsf", "1", dir / "out.mid", "--game", "2"}, 2, "--game '2'"},
      {{"midi", dir / "x.nsf", "1"}, 2, ""},
      {{"midi", dir / "x.nsf", "1", dir / "no/out.mid"}, 1, ""},
  };
  for (const auto& c : cases) {
    const auto run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << testing::PrintToString(c.args) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_NE(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mid"));
  }
}

}  // namespace
}  // namespace veltrano
