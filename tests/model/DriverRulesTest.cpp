// The driver's rules one by one, each row worked out by hand from the driver's formulas:
// timing, key-off, pitch, envelope, vibrato and tremolo, loops, effects, driver commands and
// the games' one difference.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "generators/DriverSong.h"
#include "model/DriverModel.h"
#include "support/DriverFrames.h"

namespace veltrano {
namespace {

using test::Concat;
using test::Lines;
using test::Notes;
using test::Stream;
using test::WriteIn;

constexpr std::array<int, 4> kStreams = test::kSongStreams;
constexpr int kEffect = test::kSongEffect;
constexpr int kSecondEffect = test::kSongSecondEffect;

constexpr int kSq1 = 0x4000;
constexpr int kSq2 = 0x4004;
constexpr int kTri = 0x4008;
constexpr int kNoi = 0x400C;

// The definitions of the songs below, by number.
enum Definition {
  kSlopes,           // attack 10, decay 5 to 128, release 3
  kOrgan,            // full at once, held through key-off and rests
  kVibrato,          // as kOrgan, speed 40, vibrato depth 10
  kTremolo,          // as kOrgan, speed 40, tremolo depth 40
  kSharp,            // full at once, release 80 a frame
  kToZero,           // full at once, release 40 a frame: lands on 0 exactly
  kVibratoEachNote,  // as kVibrato, restarted at every note
  kVibratoAgain,     // the same bytes as kVibrato under another number
  kShortNoise,       // as kOrgan, the short noise
  kStraightToSustain,
  kTremoloOnSustain,
};

const Stream kDefinitionBytes = Concat({
    {0x0A, 0x05, 0x80, 0x03, 0x00, 0x00, 0x00, 0x00},
    {0x1F, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x1F, 0x00, 0xF0, 0x00, 0x40, 0x10, 0x00, 0x00},
    {0x1F, 0x00, 0xF0, 0x00, 0x40, 0x00, 0x40, 0x00},
    {0x1F, 0x00, 0xF0, 0x1B, 0x00, 0x00, 0x00, 0x00},
    {0x1F, 0x00, 0xF0, 0x18, 0x00, 0x00, 0x00, 0x00},
    {0x1F, 0x00, 0xF0, 0x00, 0xC0, 0x10, 0x00, 0x00},
    {0x1F, 0x00, 0xF0, 0x00, 0x40, 0x10, 0x00, 0x00},
    {0x1F, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x80},
    {0x1F, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x1F, 0x00, 0x80, 0x00, 0x40, 0x00, 0x40, 0x00},
});

// Track 0: music of these streams; tracks 1 and 2: the effects.
Bytes SongImage(const std::array<Stream, 4>& streams, const Stream& effect = {},
                const Stream& secondEffect = {}) {
  return test::DriverSongImage(streams, kDefinitionBytes, {kEffect, kSecondEffect},
                               {{kEffect, effect}, {kSecondEffect, secondEffect}});
}

Bytes Sq1Song(const Stream& sq1) { return SongImage({sq1, {}, {}, {}}); }

Bytes EffectSong(const Stream& effect) { return SongImage({}, effect); }

int High(int address) { return address >> 8; }
int Low(int address) { return address & 0xFF; }

// A start (a sound or a driver command) made right after the per-frame call `after`; its
// writes join that frame's.
struct Call {
  int after = 0;
  int sound = 0;
  int parameter = 0;
};

std::vector<DriverFrame> RunWithCalls(const Bytes& image, int sound, int lastFrame,
                                      const std::vector<Call>& calls = {},
                                      Game game = Game::Rockman3) {
  DriverModel model(image, game);
  std::vector<DriverFrame> frames{model.Start(sound)};
  auto callsAfter = [&](int frame) {
    for (const Call& call : calls) {
      if (call.after != frame) continue;
      const DriverFrame done = model.Start(call.sound, call.parameter);
      RegisterWrites& writes = frames.back().writes;
      writes.insert(writes.end(), done.writes.begin(), done.writes.end());
    }
  };
  callsAfter(0);
  for (int f = 1; f <= lastFrame; ++f) {
    frames.push_back(model.Play());
    callsAfter(f);
  }
  return frames;
}

struct Seen {
  int frame;
  int reg;
  int value;  // -1: not written
};

void ExpectSeen(const std::vector<DriverFrame>& frames, const std::vector<Seen>& seen) {
  for (const Seen& s : seen)
    EXPECT_EQ(WriteIn(frames, s.frame, s.reg), s.value)
        << "frame " << s.frame << " register " << std::hex << s.reg;
}

// Each note as "TICKS@PITCH", with "~" for a continuation.
std::vector<std::string> NoteSummary(const std::vector<DriverFrame>& frames, int channel) {
  std::vector<std::string> summary;
  for (const NoteRead& note : Notes(frames, channel))
    summary.push_back(std::to_string(note.ticks) + "@" + std::to_string(note.pitch) +
                      (note.continuation ? "~" : ""));
  return summary;
}

// --- Timing ----------------------------------------------------------------------------

// T(N), the ticks of frames 2..N, against the start tick S of each note: it is read in the
// first frame with T(N) >= S, and the counter's 8 bits decide when a note is shorter than
// one frame's ticks.
TEST(DriverRules, NotesAreReadWhenTheTickClockReachesThem) {
  struct Case {
    const char* what;
    Stream sq1;
    std::vector<std::array<int, 2>> reads;  // note number, frame
  };
  Stream wholeNotes(12, 0xE1);
  const std::vector<Case> cases{
      // No 05: tempo 1.99 and frame 1 adds its 99 too, T(N) = N - 1 + floor(153 N / 256):
      // T(15) = 14 + 8 = 22, T(16) = 15 + 9 = 24.
      {"default tempo", {0x81, 0x81, 0x17}, {{0, 1}, {1, 16}}},
      // The 05 of frame 1 resets the accumulator: T(N) = N - 1 + floor(153 (N - 1) / 256),
      // T(16) = 15 + 8 = 23, T(17) = 16 + 9 = 25.
      {"05 01 99", {0x05, 0x01, 0x99, 0x81, 0x81, 0x17}, {{1, 17}}},
      // t = 491, S = 12 * 192 = 2304: 1 + ceil(589824 / 491) = 1 + 1202.
      {"tick 2304", Concat({{0x05, 0x01, 0xEB}, wholeNotes, {0x81, 0x17}}), {{12, 1203}}},
      // 2-tick notes at 4 a frame: 2 - 4 leaves -2, the next 2 makes exactly 0, so every
      // second frame only reads: one note a frame.
      {"2 ticks at 4",
       {0x05, 0x04, 0x00, 0x00, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x17},
       {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}},
      // 2-tick notes at 5 a frame: 2 - 5 leaves -3, -3 + 2 wraps to 255, which takes
      // 51 frames of 5 ticks: frames 3 to 53.
      {"2 ticks at 5", {0x05, 0x05, 0x00, 0x00, 0x21, 0x21, 0x21, 0x17}, {{1, 2}, {2, 53}}},
  };
  for (const Case& c : cases) {
    const auto notes = Notes(RunSound(Sq1Song(c.sq1), Game::Rockman3, 0, 1210), 0);
    for (const auto& [number, frame] : c.reads) {
      ASSERT_LT(static_cast<size_t>(number), notes.size()) << c.what;
      EXPECT_EQ(notes[static_cast<size_t>(number)].frame, frame) << c.what << " note " << number;
    }
  }
}

// Eight 2-tick notes at 4 ticks a frame take until frame 9 instead of 1 + 16 / 4 = 5, and
// the notes read with the counter at exactly 0 never write: the next frame only reads.
TEST(DriverRules, NotesShorterThanAFrameLoseTimeAndEverySecondIsNeverHeard) {
  const Stream sq1{0x05, 0x04, 0x00, 0x08, kOrgan, 0x07, 0x0F, 0x09, 0x03, 0x00,
                   0x21, 0x22, 0x23, 0x24, 0x25,   0x26, 0x27, 0x28, 0x17};
  const auto frames = RunSound(Sq1Song(sq1), Game::Rockman3, 0, 10);
  std::vector<int> lows;
  for (int frame = 2; frame <= 9; ++frame) lows.push_back(WriteIn(frames, frame, kSq1 + 2));
  // Indexes 36, 38, 40, 42: periods 427, 380, 339, 302.
  EXPECT_EQ(lows, (std::vector<int>{0xAB, -1, 0x7C, -1, 0x53, -1, 0x2E, -1}));
  EXPECT_TRUE(frames[9].channels[0].ended);
}

// --- Key-off ---------------------------------------------------------------------------

// On the triangle, which goes off in the frame after its key-off: K = max(1, floor(D C /
// 256)) ticks, D the counter after adding the length.
TEST(DriverRules, KeyOffComesAtTheCrispnessShareOfTheTicksLeft) {
  struct Case {
    const char* what;
    Stream tri;
    std::vector<Seen> seen;
  };
  const std::vector<Case> cases{
      // 24 ticks at 1.00, C0: K = 18, released in frame 1 + 18.
      {"C0",
       {0x05, 0x01, 0x00, 0x08, kOrgan, 0x06, 0xC0, 0x81, 0x81, 0x17},
       {{19, kTri, 0xFF}, {20, kTri, 0x00}}},
      // C 0: K = 1, released in frame 2. The timer lands on 0, wraps to 255 in frame 3 and
      // releases once more: $00 twice, then nothing.
      {"00",
       {0x05, 0x01, 0x00, 0x08, kOrgan, 0x06, 0x00, 0x81, 0x17},
       {{2, kTri, 0xFF}, {3, kTri, 0x00}, {4, kTri, 0x00}, {5, kTri, -1}}},
      // 3 ticks a frame: a dotted 4-tick note, then 24 ticks read in frame 3 with T = 6, so
      // D = 28 - 6 = 22 and K = floor(22 * 255 / 256) = 21: released in frame 3 + 7 = 10.
      {"overshoot",
       {0x05, 0x03, 0x00, 0x08, kOrgan, 0x06, 0xFF, 0x02, 0x21, 0x81, 0x81, 0x17},
       {{10, kTri, 0xFF}, {11, kTri, 0x00}}},
      // A tied note has no key-off; its continuation (read in 25, tie off) gets K = 1.
      {"tie",
       {0x05, 0x01, 0x00, 0x08, kOrgan, 0x06, 0x00, 0x01, 0x81, 0x01, 0x81, 0x17},
       {{20, kTri, 0xFF}, {26, kTri, 0xFF}, {27, kTri, 0x00}}},
      // The triangle is only gated: volume 0 and an envelope with an attack leave it on.
      {"gate",
       {0x05, 0x01, 0x00, 0x08, kSlopes, 0x07, 0x00, 0x06, 0xFF, 0x81, 0x17},
       {{2, kTri, 0xFF}, {20, kTri, 0xFF}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSeen(RunSound(SongImage({Stream{}, Stream{}, c.tri, Stream{}}), Game::Rockman3, 0, 30),
               c.seen);
  }
}

// `01 A 01 rest B`: the rest releases A but leaves the tie memory, so B goes on from A's
// release without an attack and without rewriting $4003.
TEST(DriverRules, ARestBetweenTiedNotesKeepsTheTie) {
  const Stream sq1{0x05, 0x01, 0x00, 0x08, kSlopes, 0x07, 0x0F, 0x06,
                   0xFF, 0x01, 0x61, 0x01, 0x60,    0x61, 0x17};
  const auto frames = RunSound(Sq1Song(sq1), Game::Rockman3, 0, 30);
  EXPECT_EQ(NoteSummary(frames, 0), (std::vector<std::string>{"12@0", "12@-1", "12@0~"}));
  // E 120 in frame 13, then 3 less a frame: 84 in 25, 81 in 26 (an attack would give 10).
  ExpectSeen(frames, {{26, kSq1, 0x35}, {26, kSq1 + 3, -1}});
}

// 04 f clears tie, triplet and two-octave and ORs in all of f; 09 ORs in the bits beside
// the octave, which it cannot clear.
TEST(DriverRules, FlagCommandsSetAndClearTheirBits) {
  struct Case {
    Stream bytes;
    std::vector<std::string> notes;
  };
  const std::vector<Case> cases{
      {{0x04, 0x10, 0xA1}, {"72@0"}},                      // dotted: 48 + 24
      {{0x04, 0x20, 0xA1}, {"32@0"}},                      // triplet
      {{0x00, 0x04, 0x00, 0xA1}, {"48@0"}},                // triplet cleared
      {{0x03, 0x04, 0x00, 0x81}, {"24@0"}},                // two octaves cleared
      {{0x09, 0x01, 0x04, 0x02, 0x81}, {"24@36"}},         // octave 1 | 2
      {{0x04, 0x80, 0x85}, {"24@0~"}},                     // tied before: E's pitch ignored
      {{0x01, 0x04, 0x00, 0x81, 0x82}, {"24@0", "24@1"}},  // tie cleared
      {{0x09, 0x0B, 0x09, 0x03, 0x81}, {"24@60"}},         // 36 + 24: 09 keeps the 08
  };
  for (const Case& c : cases) {
    const auto frames =
        RunSound(Sq1Song(Concat({{0x05, 0x01, 0x00}, c.bytes, {0x17}})), Game::Rockman3, 0, 200);
    EXPECT_EQ(NoteSummary(frames, 0), c.notes) << ::testing::PrintToString(c.bytes);
  }
}

// --- Pitch -----------------------------------------------------------------------------

// Every index through 09 o and pitch p = index mod 12 + 1: $4002 = period AND FF, $4003 =
// (period >> 8) OR 8, the high byte as it is even above 2047.
TEST(DriverRules, EveryIndexPlaysItsPeriodFromTheTable) {
  const std::array<std::array<int, 12>, 8> periods{{
      {3420, 3228, 3047, 2876, 2715, 2562, 2418, 2282, 2154, 2033, 1920, 1812},
      {1710, 1614, 1523, 1438, 1357, 1281, 1209, 1141, 1077, 1016, 960, 906},
      {855, 807, 761, 719, 678, 640, 604, 570, 538, 508, 480, 453},
      {427, 403, 380, 359, 339, 320, 302, 285, 269, 254, 240, 226},
      {213, 201, 190, 179, 169, 160, 151, 142, 134, 127, 120, 113},
      {106, 100, 95, 89, 84, 80, 75, 71, 67, 63, 60, 56},
      {53, 50, 47, 44, 42, 40, 37, 35, 33, 31, 30, 28},
      {26, 25, 23, 22, 21, 20, 18, 17, 16, 15, 15, 14},
  }};
  for (int octave = 0; octave < 8; ++octave) {
    for (int key = 0; key < 12; ++key) {
      const Stream sq1{0x08, kOrgan, 0x07, 0x0F, 0x09, octave, 0x81 + key, 0x17};
      const auto frames = RunSound(Sq1Song(sq1), Game::Rockman3, 0, 2);
      const int period = periods[static_cast<size_t>(octave)][static_cast<size_t>(key)];
      EXPECT_EQ(WriteIn(frames, 2, kSq1 + 2), period & 0xFF) << octave << " " << key;
      EXPECT_EQ(WriteIn(frames, 2, kSq1 + 3), (period >> 8) | 8) << octave << " " << key;
    }
  }
}

TEST(DriverRules, PitchOnTheOtherChannels) {
  struct Case {
    int channel;
    Stream setup;
    int note;
    Game game;
    int low;
    int high;
  };
  const std::vector<Case> cases{
      // 14 - 14 = 0: only Rockman 6 makes it 1.
      {0, {0x0C, 0xF2, 0x09, 0x07, 0x03}, 0x9F, Game::Rockman4, 0x00, 0x08},
      {2, {0x09, 0x00}, 0x81, Game::Rockman3, 0x5C, 0x0D},         // index 0 on the triangle: 3420
      {3, {0x08, kShortNoise}, 0x81, Game::Rockman3, 0x8F, 0x08},  // 0F OR byte 7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.setup) + " channel " + std::to_string(c.channel));
    std::array<Stream, 4> streams;
    streams[static_cast<size_t>(c.channel)] =
        Concat({{0x08, kOrgan, 0x07, 0x0F}, c.setup, {c.note, 0x17}});
    const auto frames = RunSound(SongImage(streams), c.game, 0, 2);
    const int base = 0x4000 + 4 * c.channel;
    EXPECT_EQ(WriteIn(frames, 2, base + 2), c.low);
    EXPECT_EQ(WriteIn(frames, 2, base + 3), c.high);
  }
}

// SQ1's 0A comes before SQ2 and TRI read their first notes in frame 1, after SQ1 read its.
TEST(DriverRules, TrackKeyReachesTheChannelsThatReadAfterIt) {
  struct Case {
    std::array<Stream, 4> streams;
    std::array<int, 3> pitches;  // SQ1, SQ2, TRI
  };
  const std::vector<Case> cases{
      {{Stream{0x0A, 0x0C, 0x81, 0x17}, Stream{0x81, 0x17}, Stream{0x81, 0x17}, Stream{}},
       {12, 12, 12}},
      {{Stream{0x81, 0x17}, Stream{0x0A, 0x0C, 0x81, 0x17}, Stream{0x81, 0x17}, Stream{}},
       {0, 12, 12}},
  };
  for (const Case& c : cases) {
    const auto frames = RunSound(SongImage(c.streams), Game::Rockman3, 0, 1);
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_EQ(Notes(frames, channel).at(0).pitch, c.pitches[static_cast<size_t>(channel)])
          << channel;
  }
}

// Every note start forgets the high byte, so the same pitch again rewrites it: $400F too.
TEST(DriverRules, EveryNoteStartRewritesTheHighRegister) {
  for (const int channel : {0, 3}) {
    std::array<Stream, 4> streams;
    streams[static_cast<size_t>(channel)] = {0x05, 0x01, 0x00, 0x08, kOrgan,
                                             0x07, 0x0F, 0x81, 0x81, 0x17};
    const auto frames = RunSound(SongImage(streams), Game::Rockman3, 0, 40);
    std::vector<int> starts;
    for (int frame = 1; frame <= 40; ++frame)
      if (WriteIn(frames, frame, 0x4003 + 4 * channel) != -1) starts.push_back(frame);
    EXPECT_EQ(starts, (std::vector<int>{2, 26})) << channel;
  }
}

// Index 36 is packed $225C, 37 $219C; in this octave 8 units are one period step.
TEST(DriverRules, PitchBendGlidesToTheNewNote) {
  struct Case {
    const char* what;
    Stream notes;
    std::vector<Seen> seen;
  };
  const std::vector<Case> cases{
      // Up in period from 403: one step a frame from frame 15, across the packed high
      // byte ($21FC is 415), and it stops on 427 after 24 steps.
      {"up",
       {0x08, kOrgan, 0x0D, 0x04, 0x62, 0xA1},
       {{14, kSq1 + 2, 0x93},
        {15, kSq1 + 2, 0x94},
        {26, kSq1 + 2, 0x9F},
        {38, kSq1 + 2, 0xAB},
        {40, kSq1 + 2, 0xAB}}},
      // The rate's bit 7 is not part of it.
      {"bit 7",
       {0x08, kOrgan, 0x0D, 0x84, 0x61, 0x62},
       {{14, kSq1 + 2, 0xAB}, {15, kSq1 + 2, 0xAA}}},
      // 2 units a frame: 426 after 5 steps when the third note comes; it starts from the
      // second note's table pitch, 403, not from where the glide was.
      {"abandoned",
       {0x08, kOrgan, 0x0D, 0x01, 0x61, 0x42, 0x63},
       {{19, kSq1 + 2, 0xAA}, {20, kSq1 + 2, 0x93}}},
      // A tied note glides without an attack: E 130 in frame 14 (not 10 again), and the
      // high byte of 427 and 403 is never rewritten.
      {"tied",
       {0x08, kSlopes, 0x06, 0xFF, 0x01, 0x61, 0x0D, 0x04, 0x01, 0xA2},
       {{14, kSq1, 0x38}, {14, kSq1 + 3, -1}, {30, kSq1 + 3, -1}, {45, kSq1 + 2, 0x93}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Stream sq1 = Concat({{0x05, 0x01, 0x00, 0x07, 0x0F, 0x09, 0x03}, c.notes, {0x17}});
    ExpectSeen(RunSound(Sq1Song(sq1), Game::Rockman3, 0, 50), c.seen);
  }
}

// --- Envelope and volume ---------------------------------------------------------------

// $4000 = tone bits | $30 | max(0, V - (15 - floor(E / 16))).
TEST(DriverRules, EnvelopeAndVolumeRegister) {
  struct Case {
    const char* what;
    Stream setup;
    Stream notes;
    std::vector<Seen> seen;
  };
  const std::vector<Case> cases{
      // Decay byte 0: 240 in the first frame, the sustain level 128 in the next.
      {"no decay",
       {0x08, kStraightToSustain, 0x07, 0x0F, 0x06, 0xFF},
       {0x81},
       {{2, kSq1, 0x3F}, {3, kSq1, 0x38}, {4, kSq1, 0x38}}},
      // Released in frame 2: 200, 160, 120, 80, 40, 0 (still releasing), then the step
      // below 0 writes 0 once more and the note is finished.
      {"release to 0",
       {0x08, kToZero, 0x07, 0x0F, 0x06, 0x00},
       {0x81},
       {{3, kSq1, 0x3C},
        {4, kSq1, 0x3A},
        {5, kSq1, 0x37},
        {6, kSq1, 0x35},
        {7, kSq1, 0x32},
        {8, kSq1, 0x30},
        {9, kSq1, 0x30},
        {10, kSq1, -1}}},
      // Release rate 0: the note sounds on through the rest read in frame 25.
      {"held through a rest",
       {0x08, kOrgan, 0x07, 0x0F, 0x06, 0x00},
       {0x81, 0x80},
       {{26, kSq1, 0x3F}, {40, kSq1, 0x3F}}},
      // No 07: an image of 0 less the attenuation, 15 at E 10, 0 at E 240, 1 at E 235.
      {"no volume",
       {0x08, kSlopes, 0x06, 0xFF},
       {0xC1},
       {{2, kSq1, 0xF1}, {25, kSq1, 0x00}, {26, kSq1, 0xFF}}},
      // No 08: nothing but the silence of the end command.
      {"no definition", {0x07, 0x0F}, {0x81}, {{2, kSq1, -1}, {24, kSq1, -1}, {25, kSq1, 0x30}}},
      {"duty", {0x08, kOrgan, 0x18, 0x80, 0x07, 0x0F, 0x06, 0xFF}, {0x81}, {{2, kSq1, 0xBF}}},
      // 07 keeps the tone bits an earlier 07 brought: $40 | $30 | A.
      {"tone from 07",
       {0x08, kOrgan, 0x07, 0x4F, 0x07, 0x0A, 0x06, 0xFF},
       {0x81},
       {{2, kSq1, 0x7A}}},
      // 18 keeps the volume: $C0 then $40 over F.
      {"duty twice",
       {0x08, kOrgan, 0x18, 0xC0, 0x07, 0x0F, 0x18, 0x40, 0x06, 0xFF},
       {0x81},
       {{2, kSq1, 0x7F}}},
      // Tremolo over sustain 128 (attenuation 7): a2 = floor(floor(64 phi / 256) / 4) is
      // 4, 8, 12, 15 at phases 40, 80, C0 and 255 - 0; the larger one counts.
      {"tremolo",
       {0x08, kTremoloOnSustain, 0x07, 0x0F, 0x06, 0xFF},
       {0x81},
       {{2, kSq1, 0x3F}, {3, kSq1, 0x38}, {4, kSq1, 0x37}, {5, kSq1, 0x33}, {6, kSq1, 0x30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Stream sq1 = Concat({{0x05, 0x01, 0x00}, c.setup, c.notes, {0x17}});
    ExpectSeen(RunSound(Sq1Song(sq1), Game::Rockman3, 0, 50), c.seen);
  }
}

// --- Vibrato ---------------------------------------------------------------------------

// Two notes of index 36, 12 frames each from frame 2. Running on, the phase after frame 13
// is 12 * 40 = 300: quarter 3, so frame 15 takes 255 - 40 = 191 units off: $219D, 403.
// Restarted at the second note, frame 15 adds 64 as the first note's frame 3 did: 435.
TEST(DriverRules, VibratoRunsOnAcrossNotesUnlessRestarted) {
  struct Case {
    const char* what;
    int definition;
    Stream between;
    int low;  // $4002 in frame 15
  };
  const std::vector<Case> cases{
      {"runs on", kVibrato, {}, 0x93},
      {"same definition again", kVibrato, {0x08, kVibrato}, 0x93},
      {"bit 7 of byte 4", kVibratoEachNote, {}, 0xB3},
      {"another definition", kVibrato, {0x08, kVibratoAgain}, 0xB3},
  };
  for (const Case& c : cases) {
    const Stream sq1 =
        Concat({{0x05, 0x01, 0x00, 0x08, c.definition, 0x07, 0x0F, 0x09, 0x03, 0x06, 0xFF, 0x61},
                c.between,
                {0x61, 0x17}});
    EXPECT_EQ(WriteIn(RunSound(Sq1Song(sq1), Game::Rockman3, 0, 15), 15, kSq1 + 2), c.low)
        << c.what;
  }
}

// Index 95 (09 07, B): packed $0014, period 14. In frame 3 the vibrato adds 64 (quarter 0,
// phase 40), which leaves the high byte 0, so the driver takes 64 off: $FFD4, octave 7,
// c = 6, (13 * 256 + $D4) >> 7 = 27. In quarter 2 an offset is always taken off.
TEST(DriverRules, VibratoAtTheTopOfTheRangeTakesItsOffsetOff) {
  const Stream sq1{0x05, 0x01, 0x00, 0x08, kVibrato, 0x07, 0x0F, 0x09, 0x07, 0xEC};
  const auto frames = RunSound(Sq1Song(sq1), Game::Rockman3, 0, 3);
  ExpectSeen(frames, {{2, kSq1 + 2, 0x0E}, {2, kSq1 + 3, 0x08}, {3, kSq1 + 2, 0x1B}});
}

// An effect holds SQ1 from frame 10 to 13; the music's phase runs on under it (12 steps
// of 40 after frame 13: quarter 3, phase 0), and frame 14, when SQ1 comes back, has no
// offset: 427. Frame 15 takes 191 off: 403 (with the phase stopped under the effect it
// would be quarter 2, phase 40: 64 off, 419).
TEST(DriverRules, VibratoRestsInTheFrameAnEffectGivesTheChannelBack) {
  const Stream sq1{0x05, 0x01, 0x00, 0x08, kVibrato, 0x07, 0x0F, 0x09, 0x03, 0x06, 0xFF, 0xE1};
  const Stream effect{0x0A, 0x00, 0x03, 0x01, 0x05, kOrgan, 0x0F, 0x31, 0xFF};
  const auto frames = RunWithCalls(SongImage({sq1, {}, {}, {}}, effect), 0, 15, {{9, 1}});
  ExpectSeen(frames, {{13, kSq1 + 2, 0xD5}, {14, kSq1 + 2, 0xAB}, {15, kSq1 + 2, 0x93}});
}

// --- Loops -----------------------------------------------------------------------------

// A = index 0, B = 1, C = 2, from kStreams[0] + 2 on (behind 09 00).
TEST(DriverRules, LoopCountersSurviveJumpsAndEachPairHasItsOwn) {
  const int at = kStreams[0] + 2;
  const int hi = High(at);
  struct Case {
    const char* what;
    Stream bytes;
    std::vector<int> pitches;
  };
  const std::vector<Case> cases{
      // The counted loop jumps forward to C, 16 back to A: 16 leaves the counter alone.
      {"counter kept",
       {0x81, 0x0E, 0x02, hi, Low(at + 7), 0x82, 0x17, 0x83, 0x16, hi, Low(at)},
       {0, 2, 0, 2, 0, 1}},
      // 13 looks at 0F's counter, which 0E never sets.
      {"pairs",
       {0x81, 0x13, 0x00, hi, Low(at + 11), 0x0E, 0x02, hi, Low(at), 0x82, 0x17, 0x83, 0x17},
       {0, 0, 0, 1}},
      // On the last pass 12 sets the flags as 04 08 does: two octaves up behind the jump.
      {"second ending's flags",
       {0x81, 0x12, 0x08, hi, Low(at + 10), 0x0E, 0x01, hi, Low(at), 0x17, 0x81, 0x17},
       {0, 0, 24}},
      // The endless jump keeps the octave the first pass set.
      {"state kept", {0x81, 0x09, 0x01, 0x16, hi, Low(at)}, {0, 12, 12}},
  };
  for (const Case& c : cases) {
    const auto frames = RunSound(Sq1Song(Concat({{0x09, 0x00}, c.bytes})), Game::Rockman3, 0, 200);
    std::vector<int> pitches;
    for (const NoteRead& note : Notes(frames, 0))
      if (pitches.size() < c.pitches.size()) pitches.push_back(note.pitch);
    EXPECT_EQ(pitches, c.pitches) << c.what;
  }
}

// --- Sound effects ---------------------------------------------------------------------

// Step A (index 36 + transpose), step T (transpose 2, index 38), then a loop back to A
// `times` times, and step B (index 48 + 2 = 50, period 190). Each step of d = 1 is read in
// frame F and heard in F + 1; a taken jump reads A in the same frame; the transpose stays.
TEST(DriverRules, EffectLoopsKeepTheTransposeAndCountTheirPasses) {
  struct Case {
    int times;
    std::vector<int> lows;  // $4002 in frames 2, 4, 6, ...
  };
  const std::vector<Case> cases{
      {1, {0xAB, 0x7C, 0x7C, 0x7C, 0xBE}},
      {2, {0xAB, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0xBE}},
  };
  for (const Case& c : cases) {
    const int a = kEffect + 1;
    const Stream effect{0x0A, 0x00,    0x01,    0x01,   0x05, kSharp, 0x0F,   0x25,          // A
                        0x06, 0x00,    0x02,    0x01,   0x01, 0x05,   kSharp, 0x0F,   0x25,  // T
                        0x01, c.times, High(a), Low(a), 0x01, 0x01,   0x05,   kSharp, 0x0F,
                        0x31, 0xFF};
    const int last = 2 * static_cast<int>(c.lows.size()) + 1;
    const auto frames = RunSound(EffectSong(effect), Game::Rockman3, 1, last);
    std::vector<int> lows;
    for (int frame = 2; frame < last; frame += 2) {
      lows.push_back(WriteIn(frames, frame, kSq1 + 2));
      EXPECT_EQ(WriteIn(frames, frame + 1, kSq1 + 2), -1) << frame + 1;
    }
    EXPECT_EQ(lows, c.lows) << c.times;
    EXPECT_TRUE(frames[static_cast<size_t>(last - 1)].effectPlaying);
    EXPECT_FALSE(frames[static_cast<size_t>(last)].effectPlaying);
  }
}

// A step read in frame 1 writes in 2 .. 1 + d; the release starts after the writes of frame
// 1 + floor(d m / 256) + 1 when that is before the step's last frame. kSharp: 240 until
// released, then 160.
TEST(DriverRules, EffectKeyOffFollowsTheMultiplier) {
  struct Case {
    int duration;
    int multiplier;
    std::vector<int> volumes;  // frames 2 .. 1 + d
  };
  const std::vector<Case> cases{
      {4, 0x80, {0x3F, 0x3F, 0x3F, 0x3A}},  // 2 + 1: released in frame 4
      {4, 0x00, {0x3F, 0x3A, 0x35, 0x30}},  // released after the first frame
      {4, 0xFF, {0x3F, 0x3F, 0x3F, 0x3F}},  // 3 + 1 reaches the last frame: never
      {8, 0xC0, {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3A}},  // 6 + 1: frame 8
  };
  for (const Case& c : cases) {
    const Stream effect{0x0A, 0x02, c.multiplier, c.duration, 0x01, 0x05, kSharp, 0x0F, 0x25, 0xFF};
    const auto frames = RunSound(EffectSong(effect), Game::Rockman3, 1, 1 + c.duration);
    std::vector<int> volumes;
    for (int frame = 2; frame <= 1 + c.duration; ++frame)
      volumes.push_back(WriteIn(frames, frame, kSq1));
    EXPECT_EQ(volumes, c.volumes) << c.duration << " " << c.multiplier;
  }
}

TEST(DriverRules, EffectOutputCommands) {
  struct Case {
    const char* what;
    Stream effect;
    std::vector<Seen> seen;
  };
  const std::vector<Case> cases{
      // Definition, tone, volume in this order.
      {"tone", {0x0A, 0x00, 0x02, 0x01, 0x07, kSharp, 0x80, 0x0F, 0x25, 0xFF}, {{2, kSq1, 0xBF}}},
      // Offset 5 on 427.
      {"offset",
       {0x0A, 0x00, 0x02, 0x01, 0x15, kSharp, 0x0F, 0x05, 0x25, 0xFF},
       {{2, kSq1 + 2, 0xB0}}},
      // 70 - 1 = 111: clamped to 95, period 14.
      {"clamped", {0x0A, 0x00, 0x02, 0x01, 0x05, kSharp, 0x0F, 0x70, 0xFF}, {{2, kSq1 + 2, 0x0E}}},
      // Released after frame 2 (m 0); the rest of the step read in frame 4 silences at
      // once, and that is all.
      {"rest",
       {0x0A, 0x00, 0x02, 0x01, 0x05, kSharp, 0x0F, 0x25, 0x00, 0x02, 0x01, 0x00, 0x00, 0xFF},
       {{3, kSq1, 0x3A}, {4, kSq1, 0x30}, {5, kSq1, -1}}},
      // Released after frame 2 (m 0): 160 in 3; the continue byte of the step read in 4 goes
      // on with that release, 80 in frame 5, without a new attack or $4003.
      {"continue",
       {0x0A, 0x02, 0x00, 0x02, 0x01, 0x05, kSharp, 0x0F, 0x25, 0x00, 0x03, 0x01, 0x00, 0x80, 0xFF},
       {{3, kSq1, 0x3A}, {5, kSq1, 0x35}, {5, kSq1 + 3, -1}, {5, kSq1 + 2, 0xAB}}},
      // m FF over d 4 would release in frame 5, the step's last: no release, so the
      // continue byte of the next step (read in 6, m kept) goes on at full.
      {"no key-off in the last frame",
       {0x0A, 0x02, 0xFF, 0x04, 0x01, 0x05, kSharp, 0x0F, 0x25, 0x00, 0x02, 0x01, 0x00, 0x80, 0xFF},
       {{5, kSq1, 0x3F}, {7, kSq1, 0x3F}, {8, kSq1, 0x3F}}},
      // Noise: (0 XOR 15) OR byte 7; the transpose of 5 does not apply.
      {"noise",
       {0x0A, 0x06, 0x00, 0x05, 0x01, 0x08, 0x05, kShortNoise, 0x0F, 0x01, 0xFF},
       {{2, kNoi + 2, 0x8F}, {2, kNoi + 3, 0x08}}},
      // The triangle's volume 80 is kept as it is: floor(8 * 128 / 256) + 1 = 5 frames on.
      {"triangle",
       {0x0A, 0x00, 0x08, 0x04, 0x05, kOrgan, 0x80, 0x25, 0xFF},
       {{2, kTri, 0xFF}, {6, kTri, 0xFF}, {7, kTri, 0x00}, {8, kTri, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSeen(RunSound(EffectSong(c.effect), Game::Rockman3, 1, 9), c.seen);
  }
}

// From the note's own pitch (index 36, 8 units a period step) towards index 83 with bit 7,
// towards index 9 without: one period step a frame, down or up.
TEST(DriverRules, EffectBendHeadsForAFixedFarPitch) {
  for (const int rate : {0x84, 0x04}) {
    const Stream effect{0x0A, 0x00, 0x08, 0x01, 0x0D, kOrgan, 0x0F, rate, 0x25, 0xFF};
    const auto frames = RunSound(EffectSong(effect), Game::Rockman3, 1, 6);
    const int step = rate & 0x80 ? -1 : 1;
    for (int frame = 3; frame <= 5; ++frame)
      EXPECT_EQ(WriteIn(frames, frame + 1, kSq1 + 2) - WriteIn(frames, frame, kSq1 + 2), step)
          << rate << " frame " << frame;
  }
}

// The mask of each step decides: SQ1 for the step read in 1, SQ2 for the one read in 4,
// and in frame 4 both change hands together.
TEST(DriverRules, EachStepsMaskTakesAndGivesBackChannels) {
  const Stream effect{0x0A, 0x00, 0x02, 0x01, 0x05,   kSharp, 0x0F, 0x25,
                      0x00, 0x02, 0x02, 0x05, kSharp, 0x0F,   0x25, 0xFF};
  const auto frames = RunSound(EffectSong(effect), Game::Rockman3, 1, 5);
  EXPECT_EQ(Lines(frames, 4, 4), (std::vector<std::string>{"4 4000=30", "4 4004=30", "4 4001=08",
                                                           "4 4005=08", "4 4015=0F"}));
  ExpectSeen(frames, {{5, kSq2 + 2, 0xAB}, {5, kSq1, -1}});
}

// A new effect takes over the old one's channels only with its first step, in the next
// frame; until then nothing changes hands.
TEST(DriverRules, ANewEffectsChannelsChangeHandsWithItsFirstStep) {
  const Stream sq1Effect{0x0A, 0x00, 0x10, 0x01, 0x05, kSharp, 0x0F, 0x25, 0xFF};
  const Stream sq2Effect{0x0A, 0x00, 0x10, 0x02, 0x05, kSharp, 0x0F, 0x31, 0xFF};
  const auto frames = RunWithCalls(SongImage({}, sq1Effect, sq2Effect), 1, 4, {{2, 2}});
  EXPECT_EQ(Lines(frames, 2, 3),
            (std::vector<std::string>{"2 4000=3F", "2 4002=AB", "2 4003=09", "3 4000=30",
                                      "3 4004=30", "3 4001=08", "3 4005=08", "3 4015=0F"}));
  ExpectSeen(frames, {{4, kSq2 + 2, 0xD5}});
}

// After an effect ends the priority is 0 again: a lower one than the last starts.
TEST(DriverRules, AnEndedEffectLeavesNoPriority) {
  const Stream high{0x0A, 0x00, 0x01, 0x01, 0x05, kSharp, 0x0F, 0x25, 0xFF};
  const Stream low{0x05, 0x00, 0x01, 0x01, 0x05, kSharp, 0x0F, 0x31, 0xFF};
  // high: its step read in 1, the end in 3; low started then, its step read in 4.
  const auto frames = RunWithCalls(SongImage({}, high, low), 1, 5, {{3, 2}});
  ExpectSeen(frames, {{5, kSq1 + 2, 0xD5}});
}

// F7 Y: P - Y h for the notes of a looping effect only. Index 59 is packed $1514: $1514 - 63
// = $14D5, 110 instead of 113; index 55 $16EA - 66 = $16A8, 138 instead of 142.
TEST(DriverRules, PitchShiftOfALoopingEffect) {
  struct Case {
    const char* what;
    int priority;
    std::vector<Call> calls;
    std::vector<Seen> seen;
  };
  const std::vector<Case> cases{
      {"looping", 0x8A, {{1, 0xF7, 3}}, {{2, kSq1 + 2, 0x6E}, {5, kSq1 + 2, 0x8A}}},
      {"one-shot", 0x0A, {{1, 0xF7, 3}}, {{2, kSq1 + 2, 0x71}, {5, kSq1 + 2, 0x8E}}},
      // F1 forgets the shift: started again, the effect plays its own pitch.
      {"stopped", 0x8A, {{1, 0xF7, 3}, {2, 0xF1}, {2, 1}}, {{4, kSq1 + 2, 0x71}}},
  };
  for (const Case& c : cases) {
    const Stream effect{c.priority, 0x00, 0x02, 0x01, 0x05,   kOrgan, 0x0F, 0x3C,
                        0x00,       0x02, 0x01, 0x05, kOrgan, 0x0F,   0x38, 0xFF};
    SCOPED_TRACE(c.what);
    ExpectSeen(RunWithCalls(EffectSong(effect), 1, 6, c.calls), c.seen);
  }
}

// --- Driver commands -------------------------------------------------------------------

// Tempo 1.80: frame 2 brings 1 tick, frame 3 (the carry) 2. Paused in frame 2, the music
// still finds the carry in frame 3 and its 2-tick note is done then, as without the pause.
TEST(DriverRules, ThePauseLeavesTheTempoAccumulatorRunning) {
  const Stream sq1{0x05, 0x01, 0x80, 0x00, 0x21, 0x21, 0x17};
  const auto frames = RunWithCalls(Sq1Song(sq1), 0, 5, {{1, 0xF3}, {2, 0xF4}});
  EXPECT_EQ(Notes(frames, 0).at(1).frame, 3);
}

// F2 and F3 silence only the channels the effect does not hold, and the effect plays on.
TEST(DriverRules, StoppingOrPausingTheMusicLeavesTheEffectsChannels) {
  const Stream sq1{0x05, 0x01, 0x00, 0x08, kOrgan, 0x07, 0x0F, 0xE1};
  const Stream effect{0x0A, 0x00, 0x40, 0x01, 0x05, kOrgan, 0x0F, 0x31, 0xFF};
  for (const int command : {0xF2, 0xF3}) {
    DriverModel model(SongImage({sq1, sq1, {}, {}}, effect));
    model.Start(0);
    model.Start(1);
    for (int f = 1; f <= 3; ++f) model.Play();
    std::vector<std::string> lines;
    for (const RegisterWrite& write : model.Start(command).writes)
      lines.push_back(TraceLine(write));
    EXPECT_EQ(lines, (std::vector<std::string>{"3 4004=30", "3 4008=00", "3 400C=30"}))
        << std::hex << command;
    std::vector<std::string> next;
    for (const RegisterWrite& write : model.Play().writes) next.push_back(TraceLine(write));
    EXPECT_EQ(next, (std::vector<std::string>{"4 4000=3F", "4 4002=D5"})) << std::hex << command;
  }
}

// Fading at 40: the level rises by 4 a frame from the frame after the command.
TEST(DriverRules, FadesRestartWhenCompleteAndGateTheTriangle) {
  struct Case {
    const char* what;
    std::array<Stream, 4> streams;
    std::vector<Call> calls;
    std::vector<Seen> seen;
  };
  const Stream held{0x05, 0x01, 0x00, 0x08, kOrgan, 0x07, 0x0F, 0x01, 0xE1, 0xE1};
  const Stream sq2Effect{0x0A, 0x00, 0x40, 0x02, 0x05, kOrgan, 0x0F, 0x25, 0xFF};
  const std::vector<Case> cases{
      // Out from frame 10; complete at 255 after frame 73. A second F6 starts at level 0
      // again: frame 81 at full, 85 capped at 255 - 16 = 239, volume 14.
      {"restart",
       {held, {}, {}, {}},
       {{9, 0xF6, 0x40}, {80, 0xF6, 0x40}},
       {{80, kSq1, 0x30}, {81, kSq1, 0x3F}, {84, kSq1, 0x3F}, {85, kSq1, 0x3E}}},
      // In: in frame 10 the level is 0, so 0 * K / 256 switches the triangle off; in 11,
      // 4 * 246 / 256 = 3 lets it on again.
      {"triangle",
       {Stream{}, {}, held, {}},
       {{9, 0xF5, 0x40}},
       {{9, kTri, 0xFF}, {10, kTri, 0x00}, {11, kTri, 0xFF}}},
      // The noise fades like the squares: 255 - 236 = 19 in frame 69, 15 in 70.
      {"noise", {Stream{}, {}, {}, held}, {{9, 0xF6, 0x40}}, {{69, kNoi, 0x31}, {70, kNoi, 0x30}}},
      // An effect started under the finished fade-out (its step read in 76) is not faded.
      {"effect",
       {held, {}, {}, {}},
       {{9, 0xF6, 0x40}, {75, 1}},
       {{77, kSq1, 0x30}, {77, kSq2, 0x3F}}},
      // F6 80 after frame 29 (level 80, cap 255 - 76 = 179 heard in 29, volume 11) fades in
      // at rate 0: the cap stays at the level, 80, volume 15 - (15 - 5) = 5, frame after frame.
      {"held by F6 80",
       {held, {}, {}, {}},
       {{9, 0xF6, 0x40}, {29, 0xF6, 0x80}},
       {{29, kSq1, 0x3B}, {30, kSq1, 0x35}, {60, kSq1, 0x35}}},
      // F5 80 is rate 0 "in" as well, but F5 turns the fade off with any rate of 0.
      {"off by F5 80",
       {held, {}, {}, {}},
       {{9, 0xF6, 0x40}, {29, 0xF5, 0x80}},
       {{29, kSq1, 0x3B}, {30, kSq1, 0x3F}}},
      // Music started again (read in 76) begins without the fade.
      {"music start", {held, {}, {}, {}}, {{9, 0xF6, 0x40}, {75, 0}}, {{77, kSq1, 0x3F}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSeen(RunWithCalls(SongImage(c.streams, sq2Effect), 0, 90, c.calls), c.seen);
  }
}

// F1 after the effect's writes of frame 12 silences its channel at once; the next frame the
// music writes there again, its high byte included.
TEST(DriverRules, StoppingTheEffectHandsItsChannelsBackToTheMusic) {
  const Stream sq1{0x05, 0x01, 0x00, 0x08, kOrgan, 0x07, 0x0F, 0x09, 0x03, 0xE1};
  const Stream effect{0x0A, 0x00, 0x40, 0x01, 0x05, kOrgan, 0x0F, 0x31, 0xFF};
  const auto frames =
      RunWithCalls(SongImage({sq1, {}, {}, {}}, effect), 0, 13, {{5, 1}, {12, 0xF1}});
  EXPECT_EQ(Lines(frames, 12, 13),
            (std::vector<std::string>{"12 4000=3F", "12 4002=D5", "12 4000=30", "12 4001=08",
                                      "12 4005=08", "12 4015=0F", "13 4000=3F", "13 4002=AB",
                                      "13 4003=09"}));
}

// --- Games -----------------------------------------------------------------------------

// Index 95 (period 14) with an offset of -14 in an effect: 0, which Rockman 6 writes as 1.
TEST(DriverRules, RockmanSixWritesAPeriodOfZeroAsOneInEffectsToo) {
  const Stream effect{0x0A, 0x00, 0x02, 0x01, 0x15, kOrgan, 0x0F, 0xF2, 0x60, 0xFF};
  for (const Game game : {Game::Rockman3, Game::Rockman4, Game::Rockman5, Game::Rockman6})
    EXPECT_EQ(WriteIn(RunSound(EffectSong(effect), game, 1, 2), 2, kSq1 + 2),
              game == Game::Rockman6 ? 0x01 : 0x00)
        << static_cast<int>(game);
}

}  // namespace
}  // namespace veltrano
