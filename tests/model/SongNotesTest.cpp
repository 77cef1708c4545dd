#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "generators/DriverSong.h"
#include "model/SongNotes.h"
#include "sound/Errors.h"
#include "support/MidiReader.h"

namespace veltrano {
namespace {

using test::Stream;

constexpr std::array<int, 4> kStreams = test::kSongStreams;

// Track 0: music of these channel streams (an empty one has none). One definition.
Bytes SongImage(const std::array<Stream, 4>& streams) {
  return test::DriverSongImage(streams, {0x1F, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00});
}

struct WantNote {
  int channel, frame, frames, tick, ticks, key, address;
};

void ExpectNotes(const std::vector<SongNote>& notes, const std::vector<WantNote>& want) {
  ASSERT_EQ(notes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notes[i].channel, want[i].channel);
    EXPECT_EQ(notes[i].frame, want[i].frame);
    EXPECT_EQ(notes[i].frames, want[i].frames);
    EXPECT_EQ(notes[i].tick, want[i].tick);
    EXPECT_EQ(notes[i].ticks, want[i].ticks);
    EXPECT_EQ(notes[i].key, want[i].key);
    EXPECT_EQ(notes[i].address, want[i].address);
  }
}

// Tempo 1.00: a tick a frame, the first note read in frame 1 and heard in frame 2.
// SQ1: A4 (24 ticks); C4 tied to E4 (12 + 12: one C4); a rest of 6; B4 (12); the end.
// TRI: index 45 an octave below the squares; NOI: pitch bits 5, the noise value 11.
const std::array<Stream, 4> kTiesAndRests{Stream{0x05, 0x01, 0x00, 0x07, 0x0C, 0x09, 0x03, 0x8A,
                                                 0x01, 0x61, 0x01, 0x65, 0x40, 0x6C, 0x17},
                                          Stream{}, Stream{0x09, 0x03, 0x8A, 0x17},
                                          Stream{0x07, 0x0F, 0x85, 0x17}};

TEST(SongNotes, TiesFoldIntoTheirNoteAndRestsEndIt) {
  const SongNotes song = CollectSongNotes(SongImage(kTiesAndRests), Game::Rockman3, 0, 1);
  ExpectNotes(song.notes, {
                              {0, 2, 24, 0, 24, 69, 0x8B17},
                              {0, 26, 24, 24, 24, 60, 0x8B19},
                              {0, 56, 12, 54, 12, 71, 0x8B1D},
                              {2, 2, 24, 0, 24, 57, 0x8B92},
                              {3, 2, 24, 0, 24, 11, 0x8BD2},
                          });
  EXPECT_EQ(song.loopTick, -1);
  ASSERT_EQ(song.tempos.size(), 1u);
  EXPECT_EQ(song.tempos[0].tempo, 256);
  EXPECT_EQ(song.notes[0].volume, 12);
}

TEST(SongNotes, NamesPitchesWithC4AsMidi60AndNoiseByItsValue) {
  const struct {
    int channel, pitch;
    const char* name;
    int key;
  } cases[] = {
      {0, 45, "A4", 69}, {1, 36, "C4", 60}, {0, 0, "C1", 24}, {0, 95, "B8", 119},
      {2, 45, "A3", 57}, {2, 3, "D#0", 15}, {3, 5, "N5", 5},  {3, 15, "N15", 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MidiKeyOf(c.channel, c.pitch), c.key);
    EXPECT_EQ(PitchName(c.channel, c.key), c.name);
  }
}

// Intro A4 (24 ticks); the looped part at tempo 1.00 A4 (12), then at 2.00 B4 (12), jumping
// back: 6A read in frames 25 and 43, 6C in 37 and 55, the jumps in 43 and 61.
const std::array<Stream, 4> kTempoLoop{
    Stream{0x07, 0x0F, 0x09, 0x03, 0x05, 0x01, 0x00, 0x8A, 0x05, 0x01, 0x00, 0x6A, 0x05, 0x02, 0x00,
           0x6C, 0x16, 0x8B, 0x18},
    Stream{}, Stream{}, Stream{}};

TEST(SongNotes, EachPassOfTheLoopIsPlayedAgainWithItsTempos) {
  const Bytes image = SongImage(kTempoLoop);
  const SongNotes once = CollectSongNotes(image, Game::Rockman3, 0, 1);
  ExpectNotes(once.notes, {
                              {0, 2, 24, 0, 24, 69, 0x8B17},
                              {0, 26, 12, 24, 12, 69, 0x8B1B},
                              {0, 38, 6, 36, 12, 71, 0x8B1F},
                          });
  EXPECT_EQ(once.loopTick, 24);
  const SongNotes twice = CollectSongNotes(image, Game::Rockman3, 0, 2);
  ExpectNotes(twice.notes, {
                               {0, 2, 24, 0, 24, 69, 0x8B17},
                               {0, 26, 12, 24, 12, 69, 0x8B1B},
                               {0, 38, 6, 36, 12, 71, 0x8B1F},
                               {0, 44, 12, 48, 12, 69, 0x8B1B},
                               {0, 56, 6, 60, 12, 71, 0x8B1F},
                           });
  EXPECT_EQ(twice.loopTick, 24);
  std::vector<std::pair<int, int>> tempos;
  for (const TempoMark& mark : twice.tempos) tempos.emplace_back(mark.tick, mark.tempo);
  EXPECT_EQ(tempos, (std::vector<std::pair<int, int>>{{0, 256}, {36, 512}, {48, 256}, {60, 512}}));
}

// Channels whose loops differ in length play on together to the end of the song's passes:
// at a tick a frame, SQ1 loops 24 ticks, SQ2 36 (24 + 12), so a pass of the song is 72
// ticks and two passes end at 144 on both. With SQ2's loop starting at tick 6 the pass is
// 24 from there, and SQ1's second note is cut at 30; a channel that ends plays to its end.
TEST(SongNotes, EveryChannelPlaysTheSongsPassesToTheSameTick) {
  auto jump = [](int c, int offset) {
    const int target = kStreams[static_cast<size_t>(c)] + offset;
    return Stream{0x16, target >> 8, target & 0xFF};
  };
  auto ends = [](const SongNotes& song) {
    std::map<int, int> last;
    for (const SongNote& note : song.notes) last[note.channel] = note.tick + note.ticks;
    return last;
  };
  const Stream sq1 = test::Concat({{0x05, 0x01, 0x00, 0x81}, jump(0, 3)});
  const SongNotes two = CollectSongNotes(
      SongImage({sq1, test::Concat({{0x81, 0x61}, jump(1, 0)}), {}, {}}), Game::Rockman3, 0, 2);
  EXPECT_EQ(ends(two), (std::map<int, int>{{0, 144}, {1, 144}}));
  EXPECT_EQ(two.loopTick, 0);

  const SongNotes cut = CollectSongNotes(
      SongImage({sq1, test::Concat({{0x41, 0x81}, jump(1, 1)}), {}, {}}), Game::Rockman3, 0, 1);
  EXPECT_EQ(ends(cut), (std::map<int, int>{{0, 30}, {1, 30}}));
  EXPECT_EQ(cut.notes.at(1).ticks, 6);
  EXPECT_EQ(cut.loopTick, 6);

  // SQ2 holds 48 and 24 ticks and ends at 72 beside SQ1's loop of 24.
  const SongNotes ending =
      CollectSongNotes(SongImage({sq1, Stream{0xAA, 0x8A, 0x17}, {}, {}}), Game::Rockman3, 0, 1);
  EXPECT_EQ(ends(ending), (std::map<int, int>{{0, 72}, {1, 72}}));
}

TEST(SongNotes, ASoundTheDriverCannotRunThrows) {
  EXPECT_THROW(CollectSongNotes(SongImage({Stream{0x81, 0x1F}, {}, {}, {}}), Game::Rockman3, 0, 1),
               Exception);
}

TEST(SongMidi, WritesTempoLoopMarkerAndOneTrackPerChannel) {
  SongNotes song;
  song.tempos = {{0, 256}, {36, 512}};
  song.loopTick = 24;
  song.notes = {{0, 2, 24, 0, 24, 45, 69, 12, 0x8B17},
                {2, 2, 24, 0, 24, 45, 57, 0, 0x8B92},
                {3, 2, 24, 12, 6, 11, 11, 0, 0x8BD2}};
  const test::ReadMidiFile midi = test::ReadMidi(SongMidiBytes(song));
  EXPECT_EQ(midi.format, 1);
  EXPECT_EQ(midi.ticksPerQuarter, 48);
  ASSERT_EQ(midi.tracks.size(), 5u);
  // Conductor: tempos (12288e6 / (60.0988 * t) microseconds a quarter) and the marker.
  std::vector<std::pair<std::int64_t, Bytes>> conductor;
  for (const test::ReadMidiEvent& event : midi.tracks[0])
    if (event.status == 0xFF && (event.metaType == 0x51 || event.metaType == 0x06))
      conductor.emplace_back(event.tick, event.data);
  // 798685 = 0x0C2FDD and 399342 = 0x0617EE.
  EXPECT_EQ(conductor,
            (std::vector<std::pair<std::int64_t, Bytes>>{
                {0, {0x0C, 0x2F, 0xDD}}, {24, {'l', 'o', 'o', 'p'}}, {36, {0x06, 0x17, 0xEE}}}));
  // RPN 0 (the bend range, 24 semitones), then the null RPN; not on the noise.
  const std::vector<std::tuple<std::int64_t, int, int>> bendRange = {
      {0, 101, 0}, {0, 100, 0}, {0, 6, 24}, {0, 38, 0}, {0, 101, 127}, {0, 100, 127}};
  const struct {
    size_t track;
    const char* name;
    std::uint8_t on, off;
    int key, velocity;
    std::int64_t from, to;
    bool setsBendRange;
  } cases[] = {
      {1, "SQ1", 0x90, 0x80, 69, 102, 0, 24, true},
      {3, "TRI", 0x92, 0x82, 57, 127, 0, 24, true},
      {4, "NOI", 0x99, 0x89, 11, 1, 12, 18, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name;
    std::vector<std::tuple<std::int64_t, std::uint8_t, Bytes>> notes;
    for (const test::ReadMidiEvent& event : midi.tracks[c.track]) {
      if (event.status == 0xFF && event.metaType == 0x03)
        name.assign(event.data.begin(), event.data.end());
      if (test::IsNoteEvent(event)) notes.emplace_back(event.tick, event.status, event.data);
    }
    EXPECT_EQ(name, c.name);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], std::make_tuple(c.from, c.on,
                                        Bytes{static_cast<std::uint8_t>(c.key),
                                              static_cast<std::uint8_t>(c.velocity)}));
    EXPECT_EQ(std::get<0>(notes[1]), c.to);
    EXPECT_EQ(std::get<1>(notes[1]) & 0xF0, c.off & 0xF0);
    EXPECT_EQ(test::Controllers(midi.tracks[c.track]),
              c.setsBendRange ? bendRange : decltype(bendRange){});
    EXPECT_TRUE(test::PitchBends(midi.tracks[c.track]).empty());
  }
  // A channel without notes gets an empty track.
  for (const test::ReadMidiEvent& event : midi.tracks[2]) EXPECT_EQ(event.status, 0xFF);
}

TEST(SongMidi, WritesANotesBendsInTheRangeBeforeItsAttack) {
  SongNotes song;
  song.tempos = {{0, 256}};
  SongNote note{0, 2, 48, 0, 48, 36, 60, 15, 0x8B17};
  // 8192 a range of 24 semitones: 341.33 a semitone; beyond the range, its end, once
  // however far the glide goes on beyond it.
  note.bends = {{0, -3.98556}, {2, 1.0},   {4, -2.0},  {6, 30.0},
                {7, 31.0},     {8, -30.0}, {9, -26.0}, {10, 0.0}};
  song.notes = {note};
  const test::ReadMidiFile midi = test::ReadMidi(SongMidiBytes(song));
  ASSERT_EQ(midi.tracks.size(), 5u);
  const std::vector<test::ReadMidiEvent>& sq1 = midi.tracks[1];
  EXPECT_EQ(test::PitchBends(sq1),
            (std::vector<std::pair<std::int64_t, int>>{
                {0, -1360}, {2, 341}, {4, -683}, {6, 8191}, {8, -8192}, {10, 0}}));
  std::vector<std::uint8_t> kindsAtZero;
  for (const test::ReadMidiEvent& event : sq1)
    if (event.tick == 0 && event.status != 0xFF) kindsAtZero.push_back(event.status & 0xF0);
  EXPECT_EQ(kindsAtZero,
            (std::vector<std::uint8_t>{0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xE0, 0x90}));
}

// Tempo 1.00 (frame N sounds from tick N - 2) with definition 0 loaded: full at once, no
// vibrato, so the periods the driver writes are its notes' and glides' alone; crispness FF,
// so that the triangle, which stops at its key-off, sounds to each note's end.
const Stream kGlideStart{0x05, 0x01, 0x00, 0x08, 0x00, 0x06, 0xFF, 0x07, 0x0F, 0x09, 0x03};

// The period table's C4, E4 and G4 (pitch indexes 36, 40, 43).
const std::map<int, int> kPeriodOfIndex{{36, 427}, {40, 339}, {43, 285}};

int BendOf(double semitones) { return static_cast<int>(std::lround(semitones * 8192 / 24)); }

// The bends the driver's own writes call for on channel c: in each frame that writes its
// period, the distance in semitones of that period from the period of the key the file
// plays then (an octave lower on the triangle, the same ratio), kept where it changes.
std::vector<std::pair<std::int64_t, int>> BendsOfTheWrites(
    const Bytes& image, int c, const std::vector<test::ReadMidiEvent>& track) {
  const std::vector<DriverFrame> frames = RunSound(image, Game::Rockman3, 0, 200);
  const int low = 0x4002 + 4 * c;
  int high = 0;
  int last = 0;
  std::vector<std::pair<std::int64_t, int>> bends;
  for (const DriverFrame& frame : frames) {
    int period = -1;
    for (const RegisterWrite& write : frame.writes) {
      if (write.address == low + 1) high = write.value & 7;
      if (write.address == low) period = write.value;
    }
    if (period < 0) continue;
    period |= high << 8;
    const std::int64_t tick = frame.frame - 2;
    int key = -1;
    for (const test::ReadMidiEvent& event : track) {
      if (event.tick > tick) break;
      if (test::IsKind(event, test::kMidiNoteOn)) key = event.data[0];
      if (test::IsKind(event, test::kMidiNoteOff) && event.data[0] == key) key = -1;
    }
    if (key < 0) continue;
    const int own = kPeriodOfIndex.at(key - (c == kTriangleChannel ? 12 : 24));
    const int value = BendOf(12 * std::log2((own + 1.0) / (period + 1.0)));
    if (value == last) continue;
    bends.emplace_back(tick, value);
    last = value;
  }
  return bends;
}

std::vector<std::pair<std::int64_t, int>> NoteOns(const std::vector<test::ReadMidiEvent>& track) {
  std::vector<std::pair<std::int64_t, int>> ons;
  for (const test::ReadMidiEvent& event : track)
    if (test::IsKind(event, test::kMidiNoteOn)) ons.emplace_back(event.tick, event.data[0]);
  return ons;
}

// C4 (24 ticks); at bend rate 10 E4 (12): a glide of about 22 frames, cut off after 12;
// at rate 0 G4 (24), back at its key at once; at rate 10 C4 (48), gliding down all the way.
const Stream kGlides =
    test::Concat({kGlideStart, {0x81, 0x0D, 0x10, 0x65, 0x0D, 0x00, 0x88, 0x0D, 0x10, 0xA1, 0x17}});
// C4 tied on to E4 (24 + 48) at bend rate 10, and the same without a rate.
const Stream kTiedGlide = test::Concat({kGlideStart, {0x01, 0x81, 0x0D, 0x10, 0x01, 0xA5, 0x17}});
const Stream kTiedNoRate = test::Concat({kGlideStart, {0x01, 0x81, 0x01, 0xA5, 0x17}});

TEST(SongMidi, GlidesBendTheirNoteFrameByFrameAsTheDriverWritesThePeriods) {
  const struct {
    const char* name;
    int channel;
    Stream stream;
    std::vector<std::pair<std::int64_t, int>> ons;
    // Bends worked out by hand, the last of them the file's last.
    std::vector<std::pair<std::int64_t, int>> anchors;
  } cases[] = {
      // E4 starts at C4's period 427 (12 log2(340/428) semitones) and stops at 383; G4
      // centres again; C4 starts at G4's 285 and lands 36 frames later.
      {"glides",
       0,
       kGlides,
       {{0, 60}, {24, 64}, {36, 67}, {60, 60}},
       {{24, -1360}, {35, -719}, {36, 0}, {60, 2382}, {96, 0}}},
      {"triangle",
       2,
       kGlides,
       {{0, 48}, {24, 52}, {36, 55}, {60, 48}},
       {{24, -1360}, {35, -719}, {36, 0}, {60, 2382}, {96, 0}}},
      // One note; the tied byte steps at once (423) and stays bent at E4 from 339 on.
      {"tied glide", 0, kTiedGlide, {{0, 60}}, {{24, 55}, {45, 1360}}},
      {"tied, no rate", 0, kTiedNoRate, {{0, 60}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<Stream, 4> streams{};
    streams[static_cast<size_t>(c.channel)] = c.stream;
    const Bytes image = SongImage(streams);
    const test::ReadMidiFile midi =
        test::ReadMidi(SongMidiBytes(CollectSongNotes(image, Game::Rockman3, 0, 1)));
    ASSERT_EQ(midi.tracks.size(), 5u);
    const std::vector<test::ReadMidiEvent>& track = midi.tracks[static_cast<size_t>(c.channel + 1)];
    EXPECT_EQ(NoteOns(track), c.ons);
    const std::vector<std::pair<std::int64_t, int>> bends = test::PitchBends(track);
    EXPECT_EQ(bends, BendsOfTheWrites(image, c.channel, track));
    for (const auto& anchor : c.anchors)
      EXPECT_NE(std::find(bends.begin(), bends.end(), anchor), bends.end())
          << anchor.first << " " << anchor.second;
    if (c.anchors.empty()) {
      EXPECT_TRUE(bends.empty());
    } else if (!bends.empty()) {
      EXPECT_EQ(bends.back(), c.anchors.back());
    }
  }
}

TEST(SongMidi, VibratoAndTheNoiseBendNothing) {
  // Definition 1 adds a vibrato (speed 20, depth 40) to definition 0. SQ1: C4 (48) with it;
  // NOI: two values at bend rate 10.
  const Stream definitions{0x1F, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x1F, 0x00, 0xF0, 0x00, 0x20, 0x40, 0x00, 0x00};
  const Bytes image = test::DriverSongImage(
      {Stream{0x05, 0x01, 0x00, 0x08, 0x01, 0x07, 0x0F, 0x09, 0x03, 0xA1, 0x17}, Stream{}, Stream{},
       Stream{0x05, 0x01, 0x00, 0x08, 0x00, 0x07, 0x0F, 0x0D, 0x10, 0x81, 0x85, 0x17}},
      definitions);
  std::set<int> periodsWritten;
  for (const DriverFrame& frame : RunSound(image, Game::Rockman3, 0, 48))
    for (const RegisterWrite& write : frame.writes)
      if (write.address == 0x4002) periodsWritten.insert(write.value);
  ASSERT_GT(periodsWritten.size(), 4u);  // the vibrato sounds
  const SongNotes song = CollectSongNotes(image, Game::Rockman3, 0, 1);
  ASSERT_EQ(song.notes.size(), 3u);
  for (const SongNote& note : song.notes) EXPECT_TRUE(note.bends.empty()) << note.channel;
  const test::ReadMidiFile midi = test::ReadMidi(SongMidiBytes(song));
  ASSERT_EQ(midi.tracks.size(), 5u);
  EXPECT_TRUE(test::PitchBends(midi.tracks[1]).empty());
  EXPECT_TRUE(test::PitchBends(midi.tracks[4]).empty());
  EXPECT_TRUE(test::Controllers(midi.tracks[4]).empty());
}

// Two channels at tempo 1.00 (a tick a frame until a change): where each 05 lands.
TEST(SongNotes, TempoChangesStandAtTheTickTheirCommandIsReadAt) {
  const struct {
    const char* name;
    Stream sq1, sq2;
    int passes;
    std::vector<std::pair<int, int>> tempos;
  } cases[] = {
      // SQ1 sets 2.00 at tick 24 and ends; SQ2 reads its next note at tick 48.
      {"before the end",
       {0x05, 0x01, 0x00, 0x8A, 0x05, 0x02, 0x00, 0x17},
       {0xAA, 0x8A, 0x17},
       1,
       {{0, 256}, {24, 512}}},
      // SQ1 sets 2.00 just before the jump that ends its only pass; SQ2 plays on to 72.
      {"before the last endless jump",
       {0x05, 0x01, 0x00, 0x8A, 0x05, 0x02, 0x00, 0x16, 0x8B, 0x13},
       {0xAA, 0x8A, 0x17},
       1,
       {{0, 256}, {24, 512}}},
      // SQ1 reads its note at 24 before SQ2, in the same frame, reads the change there.
      {"by a later channel in the frame",
       {0x05, 0x01, 0x00, 0x8A, 0x8A, 0x8A, 0x17},
       {0x8A, 0x05, 0x02, 0x00, 0x8A, 0x8A, 0x17},
       1,
       {{0, 256}, {24, 512}}},
      // Both change it in one frame: the driver goes on at the later one, SQ2's.
      {"twice in a frame",
       {0x05, 0x01, 0x00, 0x8A, 0x05, 0x03, 0x00, 0x8A, 0x8A, 0x17},
       {0x8A, 0x05, 0x02, 0x00, 0x8A, 0x8A, 0x17},
       1,
       {{0, 256}, {24, 512}}},
      // The same tempo again changes nothing; the start's 1.60 holds where none is read.
      {"unchanged", {0x05, 0x01, 0x00, 0x8A, 0x05, 0x01, 0x00, 0x8A, 0x17}, {}, 1, {{0, 256}}},
      {"none", {0x8A, 0x17}, {}, 1, {{0, 0x199}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SongNotes song = CollectSongNotes(SongImage({c.sq1, c.sq2, Stream{}, Stream{}}),
                                            Game::Rockman3, 0, c.passes);
    std::vector<std::pair<int, int>> tempos;
    for (const TempoMark& mark : song.tempos) tempos.emplace_back(mark.tick, mark.tempo);
    EXPECT_EQ(tempos, c.tempos);
  }
}

}  // namespace
}  // namespace veltrano
