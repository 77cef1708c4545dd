#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "generators/DriverSong.h"
#include "generators/TestNsf.h"
#include "model/DriverModel.h"
#include "sound/Errors.h"
#include "support/DriverFrames.h"

namespace veltrano {
namespace {

using test::Concat;
using test::Lines;
using test::Notes;
using test::Stream;
using test::WriteIn;

// Where the small songs below put their parts.
constexpr int kDefinitions = test::kSongDefinitions;
constexpr int kMusic = test::kSongMusic;
constexpr std::array<int, 4> kStreams = test::kSongStreams;
constexpr int kEffect = test::kSongEffect;
constexpr int kSecondEffect = test::kSongSecondEffect;

// Attack 10, decay 5, sustain 128, release 3: every phase shows in a few frames.
const Stream kSlopes{0x0A, 0x05, 0x80, 0x03, 0x00, 0x00, 0x00, 0x00};
// Full at once and held through key-off and rests.
const Stream kOrgan{0x1F, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00};
// As kOrgan, with a phase speed of 40 and a vibrato depth of 10 or a tremolo depth of 40.
const Stream kVibrato{0x1F, 0x00, 0xF0, 0x00, 0x40, 0x10, 0x00, 0x00};
const Stream kTremolo{0x1F, 0x00, 0xF0, 0x00, 0x40, 0x00, 0x40, 0x00};

// Track 0: music with the given channel streams (an empty one has no stream); tracks 1 and 2:
// the effects; definitions 0 to 3: kSlopes, kOrgan, kVibrato and kTremolo.
Bytes SongImage(const std::array<Stream, 4>& streams, const Stream& effect = {},
                const Stream& secondEffect = {}) {
  return test::DriverSongImage(streams, test::Concat({kSlopes, kOrgan, kVibrato, kTremolo}),
                               {kEffect, kSecondEffect},
                               {{kEffect, effect}, {kSecondEffect, secondEffect}});
}

Bytes Sq1Song(const Stream& sq1) { return SongImage({sq1, {}, {}, {}}); }

TEST(DriverModel, MusicStartSilencesEveryChannelAndTheFirstNoteIsHeardInFrameTwo) {
  // Tempo 1.00, definition 1, volume F, note C1 of 6 ticks, end.
  const auto frames = RunSound(Sq1Song({0x05, 0x01, 0x00, 0x08, 0x01, 0x07, 0x0F, 0x41, 0x17}),
                               Game::Rockman3, 0, 8);
  EXPECT_EQ(Lines(frames, 0, 8),
            (std::vector<std::string>{
                "0 4000=30", "0 4004=30", "0 4008=00", "0 400C=30", "0 4001=08", "0 4005=08",
                "0 4015=0F", "2 4000=3F", "2 4002=5C", "2 4003=0D", "3 4000=3F", "3 4002=5C",
                "4 4000=3F", "4 4002=5C", "5 4000=3F", "5 4002=5C", "6 4000=3F", "6 4002=5C",
                "7 4000=3F", "7 4002=5C", "7 4000=30"}));
  EXPECT_EQ(frames[1].channels[0].position, kStreams[0] + 8);
  EXPECT_TRUE(frames[7].channels[0].ended);
  EXPECT_EQ(frames[7].channels[0].position, 0);
  EXPECT_EQ(frames[0].channels[1].position, 0);
}

// Notes of 24 ticks from frame 1 on read at 1 + ceil(256 * 24k / t) for tempo t = 256 I + F.
TEST(DriverModel, NotesAreReadInTheFrameTheTickClockReachesThem) {
  const std::vector<std::array<int, 2>> tempos{{0x01, 0x00}, {0x01, 0xEB}, {0x02, 0x00},
                                               {0x01, 0x80}, {0x00, 0xC0}, {0x03, 0x00}};
  for (const auto& [whole, fraction] : tempos) {
    SCOPED_TRACE(whole * 256 + fraction);
    const Stream sq1{0x05, whole, fraction, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x17};
    const auto frames = RunSound(Sq1Song(sq1), Game::Rockman3, 0, 200);
    const auto notes = Notes(frames, 0);
    ASSERT_EQ(notes.size(), 6u);
    const int t = whole * 256 + fraction;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(notes[k].frame, 1 + (256 * 24 * k + t - 1) / t) << k;
    const int end = 1 + (256 * 24 * 6 + t - 1) / t;
    EXPECT_TRUE(frames[static_cast<size_t>(end)].channels[0].ended);
    EXPECT_FALSE(frames[static_cast<size_t>(end - 1)].channels[0].ended);
  }
}

TEST(DriverModel, TempoChangeAppliesFromTheNextFrameOnForAllChannels) {
  // SQ1 switches to 3.00 at its second note (frame 1 + 48 / 1.00 = 49); SQ2 plays on.
  const Stream sq1{0x05, 0x01, 0x00, 0xA1, 0x05, 0x03, 0x00, 0xA1, 0x17};
  const Stream sq2{0x81, 0x81, 0x81, 0x81, 0x17};
  const auto frames = RunSound(SongImage({sq1, sq2, {}, {}}), Game::Rockman3, 0, 80);
  std::vector<int> read;
  for (const NoteRead& note : Notes(frames, 1)) read.push_back(note.frame);
  // 24 ticks at 1.00: frames 1 and 25; 49 ticks by frame 49, then 3 a frame: 48 at frame 49,
  // 72 at frame 57.
  EXPECT_EQ(read, (std::vector<int>{1, 25, 49, 57}));
}

TEST(DriverModel, LengthCodesTripletsAndDots) {
  struct Case {
    Stream bytes;
    std::vector<int> ticks;
  };
  const std::vector<Case> cases{
      {{0x21, 0x41, 0x61, 0x81, 0xA1, 0xC1, 0xE1}, {3, 6, 12, 24, 48, 96, 192}},
      {{0x00, 0x21, 0x41, 0x61, 0x81, 0xA1, 0xC1, 0xE1}, {2, 4, 8, 16, 32, 64, 128}},
      {{0x02, 0x21, 0x02, 0x41, 0x02, 0xC1, 0x02, 0xE1, 0x21}, {4, 9, 144, 32, 3}},
      // A dot waits through triplets; a rest takes it too.
      {{0x02, 0x00, 0xA1, 0x00, 0xA1, 0x02, 0xA0, 0xA1}, {32, 72, 72, 48}},
      // Each 00 flips the mode.
      {{0x00, 0xA1, 0x00, 0xA1, 0x00, 0x00, 0xA1}, {32, 48, 48}},
  };
  for (const Case& c : cases) {
    const auto frames =
        RunSound(Sq1Song(Concat({{0x05, 0x01, 0x00}, c.bytes, {0x17}})), Game::Rockman3, 0, 400);
    std::vector<int> ticks;
    for (const NoteRead& note : Notes(frames, 0)) ticks.push_back(note.ticks);
    EXPECT_EQ(ticks, c.ticks) << ::testing::PrintToString(c.bytes);
  }
}

// Attack 10 a frame to 240, decay 5 to 128, key-off at half the 96 ticks (frame 49), release
// 3 a frame until below 0; volume C.
TEST(DriverModel, EnvelopeAttackDecaySustainReleaseAndSilenceAfterIt) {
  const auto frames =
      RunSound(Sq1Song({0x05, 0x01, 0x00, 0x08, 0x00, 0x07, 0x0C, 0x06, 0x80, 0xC1, 0x17}),
               Game::Rockman3, 0, 100);
  const std::vector<std::array<int, 2>> volumes{
      {2, 0x30},               // E 10: 12 - 15 below 0
      {24, 0x3B},              // E 230
      {25, 0x3C},              // E 240: the volume itself
      {26, 0x3B},              // E 235
      {47, 0x35},              // E 130
      {48, 0x35},              // E 128, sustain
      {49, 0x35},              // key-off after this frame's writes
      {50, 0x34},              // E 125
      {91, 0x30},              // E 2
      {92, 0x30},              // below 0: 0 written once more
      {93, -1},                // finished: nothing
      {96, -1},   {97, 0x30},  // the end command silences
  };
  for (const auto& [frame, value] : volumes)
    EXPECT_EQ(WriteIn(frames, frame, 0x4000), value) << frame;
  EXPECT_TRUE(frames[97].channels[0].ended);
}

TEST(DriverModel, RestStartsTheReleaseAndTriangleGoesOffTheFrameAfter) {
  // SQ1 and TRI: a tied note of 12 ticks (no key-off), a rest of 12, end; tempo 1.00.
  const Stream part{0x05, 0x01, 0x00, 0x08, 0x00, 0x07, 0x0F, 0x01, 0x61, 0x01, 0x60, 0x17};
  const auto frames = RunSound(SongImage({part, {}, part, {}}), Game::Rockman3, 0, 30);
  // The rest is read in frame 13: frame 14 shows the first release step, the triangle off.
  EXPECT_EQ(WriteIn(frames, 13, 0x4008), 0xFF);
  EXPECT_EQ(WriteIn(frames, 14, 0x4008), 0x00);
  EXPECT_EQ(WriteIn(frames, 15, 0x4008), -1);
  EXPECT_EQ(WriteIn(frames, 13, 0x4000), 0x37);  // E 120
  EXPECT_EQ(WriteIn(frames, 14, 0x4000), 0x37);  // E 117, not on to 130
  EXPECT_EQ(WriteIn(frames, 16, 0x4000), 0x36);  // E 111
  EXPECT_EQ(Notes(frames, 2).at(1).pitch, kRestPitch);
}

TEST(DriverModel, PitchFromOctaveKeysAndOffset) {
  struct Case {
    int channel;
    Stream setup;
    int note;
    Game game;
    int low;  // $4002 (the noise: $400E)
    int high;
  };
  const std::vector<Case> cases{
      {0, {0x09, 0x00}, 0x81, Game::Rockman3, 0x5C, 0x0D},        // index 0: 3420
      {0, {0x09, 0x03}, 0x8A, Game::Rockman3, 0xFE, 0x08},        // index 45: 254
      {0, {0x09, 0x0B}, 0x81, Game::Rockman3, 0x6A, 0x08},        // 36 + 24: 106
      {0, {0x09, 0x02, 0x03}, 0x81, Game::Rockman3, 0xD5, 0x08},  // 24 + 24: 213
      {0, {0x0A, 0x0C, 0x09, 0x03}, 0x81, Game::Rockman3, 0xD5, 0x08},
      {0, {0x0B, 0xFF, 0x09, 0x03}, 0x82, Game::Rockman3, 0xAB, 0x09},  // 36: 427
      {0, {0x09, 0x07, 0x03}, 0x9F, Game::Rockman3, 0x0E, 0x08},        // 138: clamped to 95
      {0, {0x0B, 0xF0, 0x09, 0x00}, 0x81, Game::Rockman3, 0x0E, 0x08},  // -16: clamped
      {0, {0x0C, 0x05, 0x09, 0x03}, 0x81, Game::Rockman3, 0xB0, 0x09},  // 427 + 5
      {0, {0x0C, 0xFB, 0x09, 0x03}, 0x81, Game::Rockman3, 0xA6, 0x09},  // 427 - 5
      {0, {0x0C, 0xF2, 0x09, 0x07, 0x03}, 0x9F, Game::Rockman3, 0x00, 0x08},
      {0, {0x0C, 0xF2, 0x09, 0x07, 0x03}, 0x9F, Game::Rockman5, 0x00, 0x08},
      {0, {0x0C, 0xF2, 0x09, 0x07, 0x03}, 0x9F, Game::Rockman6, 0x01, 0x08},
      {1, {0x09, 0x03}, 0x8A, Game::Rockman3, 0xFE, 0x08},
      {2, {0x09, 0x03}, 0x8A, Game::Rockman3, 0xFE, 0x08},
      {3, {0x09, 0x03, 0x0A, 0x05}, 0x81, Game::Rockman3, 0x0F, 0x08},  // p 1: lowest noise
      {3, {}, 0x90, Game::Rockman3, 0x00, 0x08},                        // p 16: highest
      {3, {}, 0x91, Game::Rockman3, 0x0F, 0x08},                        // p 17: as p 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.setup) + " channel " + std::to_string(c.channel));
    std::array<Stream, 4> streams;
    streams[static_cast<size_t>(c.channel)] =
        Concat({{0x08, 0x01, 0x07, 0x0F}, c.setup, {c.note, 0x17}});
    const auto frames = RunSound(SongImage(streams), c.game, 0, 3);
    const int base = 0x4000 + 4 * c.channel;
    EXPECT_EQ(WriteIn(frames, 2, base + 2), c.low);
    EXPECT_EQ(WriteIn(frames, 2, base + 3), c.high);
    EXPECT_EQ(WriteIn(frames, 3, base + 3), -1);  // the same high byte is not written again
    EXPECT_EQ(WriteIn(frames, 2, base), c.channel == 2 ? 0xFF : 0x3F);
  }
}

TEST(DriverModel, LoopsSecondEndingsAndTheEndlessJump) {
  // A = pitch 0, B = 1, C = 2; at kStreams[0] + 0: A, so jumps go there.
  const int a = kStreams[0];
  const int hi = a >> 8, lo = a & 0xFF;
  struct Case {
    Stream bytes;
    std::vector<int> pitches;
  };
  const std::vector<Case> cases{
      {{0x81, 0x0E, 0x02, hi, lo, 0x82, 0x17}, {0, 0, 0, 1}},
      {{0x81, 0x0E, 0x00, hi, lo, 0x82, 0x17}, {0, 1}},
      // Second ending: out of the loop on its last pass (to the B behind 0E).
      {{0x81, 0x12, 0x00, hi, lo + 12, 0x83, 0x0E, 0x02, hi, lo, 0x82, 0x17}, {0, 2, 0, 2, 0, 1}},
      // Nested: the inner loop runs twice on each of the two outer passes.
      {{0x81, 0x0F, 0x01, hi, lo, 0x82, 0x0E, 0x01, hi, lo, 0x83, 0x17}, {0, 0, 1, 0, 0, 1, 2}},
      {{0x81, 0x82, 0x16, hi, lo + 3}, {0, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const auto frames = RunSound(Sq1Song(Concat({{0x09, 0x00}, c.bytes})), Game::Rockman3, 0, 200);
    std::vector<int> pitches;
    for (const NoteRead& note : Notes(frames, 0))
      if (pitches.size() < c.pitches.size()) pitches.push_back(note.pitch);
    EXPECT_EQ(pitches, c.pitches) << ::testing::PrintToString(c.bytes);
  }
}

TEST(DriverModel, EndlessJumpIsReportedInTheFrameItIsTaken) {
  const auto frames =
      RunSound(Sq1Song({0x05, 0x01, 0x00, 0x81, 0x16, 0x8B, 0x13}), Game::Rockman3, 0, 60);
  std::vector<int> jumps;
  for (const DriverFrame& frame : frames)
    if (frame.channels[0].jumpedBack) jumps.push_back(frame.frame);
  EXPECT_EQ(jumps, (std::vector<int>{25, 49}));
  EXPECT_EQ(frames[25].channels[0].position, kStreams[0] + 4);
}

TEST(DriverModel, TiedNotesSoundAsOneWithoutNewAttack) {
  // 01 A B 01 C D at tempo 1.00, 24 ticks each: starts heard at frames 2 and 74 only.
  const Stream sq1{0x05, 0x01, 0x00, 0x08, 0x01, 0x07, 0x0F, 0x09, 0x03,
                   0x06, 0xC0, 0x01, 0x81, 0x85, 0x01, 0x88, 0x8A, 0x17};
  const auto frames = RunSound(Sq1Song(sq1), Game::Rockman3, 0, 100);
  std::vector<int> starts;
  for (size_t f = 0; f < frames.size(); ++f)
    if (f > 0 && WriteIn(frames, static_cast<int>(f), 0x4003) != -1) starts.push_back(f);
  EXPECT_EQ(starts, (std::vector<int>{2, 74}));
  EXPECT_EQ(WriteIn(frames, 60, 0x4002), 0xAB);  // still A's pitch in C's time
  std::vector<bool> continued;
  for (const NoteRead& note : Notes(frames, 0)) continued.push_back(note.continuation);
  EXPECT_EQ(continued, (std::vector<bool>{false, true, true, false}));
}

TEST(DriverModel, PitchBendGlidesFromThePreviousNote) {
  // Index 36 (packed $225C) then 37 (packed $219C) at bend rate 4: 8 units a frame, which
  // in this octave is one period step.
  const Stream sq1{0x05, 0x01, 0x00, 0x08, 0x01, 0x07, 0x0F,
                   0x09, 0x03, 0x0D, 0x04, 0x61, 0x62, 0x17};
  const auto frames = RunSound(Sq1Song(sq1), Game::Rockman3, 0, 30);
  // The second note is read in frame 13: frame 14 still at 427, then down by one a frame.
  const std::vector<std::array<int, 2>> lows{{14, 0xAB}, {15, 0xAA}, {16, 0xA9},
                                             {17, 0xA8}, {20, 0xA5}, {25, 0xA0}};
  for (const auto& [frame, low] : lows) EXPECT_EQ(WriteIn(frames, frame, 0x4002), low) << frame;
}

// Index 36 (packed $225C; 8 units make one period step): the phase goes 0, 40, 80, C0, then
// down from FF in the second quarter; the offset is depth * phase / 16, none in the first
// frame and none when 0; subtracted from the third quarter on.
TEST(DriverModel, VibratoAndTremoloFollowThePhase) {
  struct Case {
    int definition;
    int reg;
    std::vector<int> values;  // frames 2 to 11
  };
  const std::vector<Case> cases{
      // 427, +64 units, +128, +192 (across the octave's packed border: 448 + 7), +255, +191,
      // +127, +63, 0, -64.
      {2, 0x4002, {0xAB, 0xB3, 0xBB, 0xC7, 0xD6, 0xC6, 0xBB, 0xB3, 0xAB, 0xA3}},
      // Attenuation 64 * phase / 256 / 4: 0, 4, 8, 12, 15, 11, 7, 3, 0, 4.
      {3, 0x4000, {0x3F, 0x3B, 0x37, 0x33, 0x30, 0x34, 0x38, 0x3C, 0x3F, 0x3B}},
  };
  for (const Case& c : cases) {
    const auto frames = RunSound(Sq1Song({0x08, c.definition, 0x07, 0x0F, 0x09, 0x03, 0xC1, 0x17}),
                                 Game::Rockman3, 0, 11);
    std::vector<int> values;
    for (int frame = 2; frame <= 11; ++frame) values.push_back(WriteIn(frames, frame, c.reg));
    EXPECT_EQ(values, c.values) << c.definition;
  }
}

// A long held note on SQ1 at tempo 1.00; the command comes in frame 9.
TEST(DriverModel, DriverCommandsPauseStopAndFade) {
  struct Case {
    int command;
    int parameter;
    std::vector<std::array<int, 2>> values;  // frame, $4000 (-1: not written)
  };
  const std::vector<Case> cases{
      // Paused: every channel silenced, nothing more.
      {0xF3, 0, {{9, 0x30}, {10, -1}, {60, -1}}},
      {0xF2, 0, {{9, 0x30}, {10, -1}, {60, -1}}},
      {0xF0, 0, {{9, 0x30}, {10, -1}, {60, -1}}},
      {0xF8, 0, {{9, 0x30}, {10, -1}, {60, -1}}},  // F8-FF act as F0-F7
      // Fading out by 4 a frame from frame 10 on caps E at 255 - level.
      {0xF6, 0x40, {{9, 0x3F}, {10, 0x3F}, {14, 0x3E}, {69, 0x31}, {70, 0x30}, {80, 0x30}}},
      {0xF6, 0x00, {{10, 0x3F}, {80, 0x3F}}},  // fade off
      // Fading in: the cap rises from 0.
      {0xF6, 0xC0, {{10, 0x30}, {13, 0x30}, {14, 0x31}, {80, 0x3F}}},
      {0xF5, 0x40, {{10, 0x30}, {14, 0x31}, {80, 0x3F}}},
  };
  for (const Case& c : cases) {
    DriverModel model(Sq1Song({0x05, 0x01, 0x00, 0x08, 0x01, 0x07, 0x0F, 0x01, 0xE1, 0xE1}));
    std::vector<DriverFrame> frames{model.Start(0)};
    for (int f = 1; f <= 8; ++f) frames.push_back(model.Play());
    DriverFrame commandFrame = model.Play();
    const DriverFrame command = model.Start(c.command, c.parameter);
    commandFrame.writes.insert(commandFrame.writes.end(), command.writes.begin(),
                               command.writes.end());
    frames.push_back(commandFrame);
    for (int f = 10; f <= 80; ++f) frames.push_back(model.Play());
    for (const auto& [frame, value] : c.values)
      EXPECT_EQ(WriteIn(frames, frame, 0x4000), value)
          << std::hex << c.command << " " << c.parameter << std::dec << " frame " << frame;
  }
}

TEST(DriverModel, PauseResumesWhereItStopped) {
  const Stream sq1{0x05, 0x01, 0x00, 0x08, 0x00, 0x07, 0x0F, 0xC1, 0x17};
  DriverModel paused(Sq1Song(sq1));
  DriverModel straight(Sq1Song(sq1));
  paused.Start(0);
  straight.Start(0);
  for (int f = 1; f <= 9; ++f) paused.Play(), straight.Play();
  paused.Start(0xF3);
  for (int f = 10; f <= 29; ++f) EXPECT_TRUE(paused.Play().writes.empty()) << f;
  paused.Start(0xF4);
  for (int f = 10; f <= 40; ++f) {
    RegisterWrites late = paused.Play().writes;
    for (RegisterWrite& write : late) write.frame -= 20;
    EXPECT_EQ(late, straight.Play().writes) << f;
  }
}

TEST(DriverModel, LoopingEffectRestartsAtItsEndInTheSameFrame) {
  // Priority 0A with bit 7: one step of 2 frames (3 with its reading frame), then the end.
  const Stream effect{0x8A, 0x00, 0x02, 0x01, 0x05, 0x00, 0x0F, 0x25, 0xFF};
  const auto frames = RunSound(SongImage({}, effect), Game::Rockman3, 1, 12);
  std::vector<int> starts;
  std::vector<int> changes;
  for (const DriverFrame& frame : frames) {
    if (WriteIn(frames, frame.frame, 0x4003) != -1) starts.push_back(frame.frame);
    if (WriteIn(frames, frame.frame, 0x4015) != -1) changes.push_back(frame.frame);
  }
  EXPECT_EQ(starts, (std::vector<int>{2, 5, 8, 11}));
  EXPECT_EQ(changes, std::vector<int>{1});
}

TEST(DriverModel, MusicStartedUnderAnEffectLeavesItsChannelsAlone) {
  const Stream effect{0x0A, 0x00, 0x08, 0x01, 0x05, 0x00, 0x0F, 0x25, 0xFF};
  DriverModel model(SongImage({Stream{0x81, 0x17}, {}, {}, {}}, effect));
  model.Start(1);
  for (int f = 1; f <= 3; ++f) model.Play();
  std::vector<std::string> lines;
  for (const RegisterWrite& write : model.Start(0).writes) lines.push_back(TraceLine(write));
  EXPECT_EQ(lines, (std::vector<std::string>{"3 4004=30", "3 4008=00", "3 400C=30", "3 4001=08",
                                             "3 4005=08", "3 4015=0F"}));
  EXPECT_EQ(WriteIn({model.Play()}, 0, 0x4002), 0xAB);  // the effect plays on
}

// A one-shot effect over a looping one: at its end the looping one starts again, unless F1
// ended the one-shot.
TEST(DriverModel, LoopingEffectComesBackAfterAnInterruption) {
  const Stream looping{0x8A, 0x00, 0x02, 0x01, 0x05, 0x00, 0x0F, 0x25, 0xFF};
  const Stream oneShot{0x0A, 0x00, 0x03, 0x01, 0x05, 0x00, 0x0F, 0x31, 0xFF};
  for (const bool stopped : {false, true}) {
    DriverModel model(SongImage({}, looping, oneShot));
    std::vector<DriverFrame> frames{model.Start(1)};
    for (int f = 1; f <= 3; ++f) frames.push_back(model.Play());
    model.Start(2);
    for (int f = 4; f <= 5; ++f) frames.push_back(model.Play());
    if (stopped) model.Start(0xF1);
    for (int f = 6; f <= 11; ++f) frames.push_back(model.Play());
    // The one-shot's step is read in frame 4 and ends in 8; the looping one's first step
    // is read in 9.
    EXPECT_EQ(WriteIn(frames, 5, 0x4002), 0xD5);
    EXPECT_EQ(WriteIn(frames, 10, 0x4002), stopped ? -1 : 0xAB) << stopped;
  }
}

// An effect note without a definition of its own takes the one the driver used last: here
// SQ2's music, full at once.
TEST(DriverModel, EffectWithoutADefinitionUsesTheLastOneUsed) {
  const Stream effect{0x0A, 0x02, 0x80, 0x04, 0x01, 0x04, 0x0F, 0x25, 0xFF};
  DriverModel model(SongImage(
      {Stream{}, Stream{0x08, 0x01, 0x07, 0x0F, 0xC1, 0x17}, Stream{}, Stream{}}, effect));
  model.Start(0);
  model.Start(1);
  model.Play();
  model.Play();
  EXPECT_EQ(WriteIn({model.Play()}, 0, 0x4000), 0x3F);
}

TEST(DriverModel, EffectTakesAChannelAndGivesItBack) {
  // Priority 0A; a step of 4 frames with multiplier 80 on SQ1: definition 0, volume F, index
  // 36; the end.
  const Stream effect{0x0A, 0x02, 0x80, 0x04, 0x01, 0x05, 0x00, 0x0F, 0x25, 0xFF};
  const auto frames = RunSound(SongImage({}, effect), Game::Rockman3, 1, 7);
  EXPECT_EQ(Lines(frames, 0, 7),
            (std::vector<std::string>{
                "1 4000=30", "1 4001=08", "1 4005=08", "1 4015=0F",     // taken
                "2 4000=30", "2 4002=AB", "2 4003=09",                  // E 10
                "3 4000=31", "3 4002=AB", "4 4000=31", "4 4002=AB",     // E 20, 30
                "5 4000=31", "5 4002=AB",                               // released: 27
                "6 4000=30", "6 4001=08", "6 4005=08", "6 4015=0F"}));  // given back
}

TEST(DriverModel, MusicUnderAnEffectRunsSilentlyAndResumesMidNote) {
  const Stream sq1{0x05, 0x01, 0x00, 0x08, 0x01, 0x07, 0x0F, 0xC1, 0x17};
  const Stream effect{0x0A, 0x00, 0x04, 0x01, 0x05, 0x00, 0x0F, 0x25, 0xFF};
  DriverModel model(SongImage({sq1, {}, {}, {}}, effect));
  model.Start(0);
  for (int f = 1; f <= 9; ++f) model.Play();
  model.Start(1);
  std::vector<std::string> lines;
  for (int f = 10; f <= 15; ++f)
    for (const RegisterWrite& write : model.Play().writes) lines.push_back(TraceLine(write));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "10 4000=30", "10 4001=08", "10 4005=08", "10 4015=0F",  // taken
                       "11 4000=30", "11 4002=AB", "11 4003=09",  // the effect's attack
                       "12 4000=30", "12 4002=AB", "13 4000=30", "13 4002=AB",  // released
                       "14 4000=30", "14 4002=AB",                              //
                       "15 4000=30", "15 4001=08", "15 4005=08", "15 4015=0F",  // given back
                       "15 4000=3F", "15 4002=5C", "15 4003=0D"}));             // the music goes on
}

TEST(DriverModel, EffectPriorities) {
  const Stream low{0x05, 0x00, 0x08, 0x01, 0x05, 0x00, 0x0F, 0x25, 0xFF};
  const Stream high{0x0A, 0x00, 0x08, 0x01, 0x05, 0x00, 0x0F, 0x31, 0xFF};
  struct Case {
    int first;
    int second;
    int heard;  // $4002 in frame 4
  };
  // Index 36: 427 ($AB); index 48: 213 ($D5).
  const std::vector<Case> cases{{1, 2, 0xD5}, {2, 1, 0xD5}, {1, 1, 0xAB}, {2, 2, 0xD5}};
  for (const Case& c : cases) {
    DriverModel model(SongImage({}, low, high));
    model.Start(c.first);
    model.Play();
    model.Play();
    model.Start(c.second);
    model.Play();
    EXPECT_EQ(WriteIn({model.Play()}, 0, 0x4002), c.heard) << c.first << " then " << c.second;
  }
}

TEST(DriverModel, ReadsOutsideTheSoundDataStopWithTheAddress) {
  // The test image holds $8000-$8F7F.
  struct Case {
    Bytes image;
    std::string address;
  };
  test::TestNsf offTheEnd;  // a command whose operand lies behind the image
  offTheEnd.Table(kDefinitions, {kMusic}).At(kMusic, {0x00, 0x8F, 0x7F}).At(0x8F7F, {0x08});
  test::TestNsf definitionOut;
  definitionOut.Table(0x8F70, {kMusic})
      .At(kMusic, {0x00, 0x8B, 0x10})
      .At(0x8B10, {0x08, 0x05, 0x81});
  test::TestNsf definitionStraddles;  // its first four bytes inside the image, the rest behind
  definitionStraddles.Table(0x8F7C, {kMusic})
      .At(kMusic, {0x00, 0x8B, 0x10})
      .At(0x8B10, {0x08, 0x00, 0x81});
  test::TestNsf below;
  below.Table(kDefinitions, {kMusic}).At(kMusic, {0x00, 0x8B, 0x10}).At(0x8B10, {0x16, 0x12, 0x34});
  test::TestNsf headerOut;
  headerOut.Table(kDefinitions, {0x8F7E}).At(0x8F7E, {0x00, 0x8B});
  const std::vector<Case> cases{
      {offTheEnd.image(), "$8F80"},           {definitionOut.image(), "$8F98"},
      {definitionStraddles.image(), "$8F80"}, {below.image(), "$1234"},
      {headerOut.image(), "$8F80"},
  };
  for (const Case& c : cases) {
    try {
      RunSound(c.image, Game::Rockman3, 0, 10);
      ADD_FAILURE() << c.address << ": nothing thrown";
    } catch (const Exception& error) {
      EXPECT_NE(error.message().text.find(c.address), std::string::npos) << error.what();
    }
  }
}

TEST(DriverModel, StreamsTheDriverCannotRunStopWithAnError) {
  const std::vector<Stream> streams{
      {0x19},                          // no such command
      {0x08, 0x00, 0x16, 0x8B, 0x10},  // a loop without a note
  };
  for (const Stream& stream : streams)
    EXPECT_THROW(RunSound(Sq1Song(stream), Game::Rockman3, 0, 5), Exception)
        << ::testing::PrintToString(stream);
  // An effect whose loop jumps back to itself for ever.
  const Stream effect{0x0A, 0x01, 0x00, 0x8C, 0x01};
  EXPECT_THROW(RunSound(SongImage({}, effect), Game::Rockman3, 1, 5), Exception);
}

TEST(DriverModel, SoundNumbersWrapAtTheTrackCountAndNullTracksDoNothing) {
  Bytes image = Sq1Song({0x81, 0x17});
  // Three tracks: 3 plays track 0; a null track 2 writes nothing.
  EXPECT_EQ(RunSound(image, Game::Rockman3, 3, 0)[0].writes.size(), 7u);
  test::TestNsf nsf;
  nsf.Table(kDefinitions, {0});
  EXPECT_TRUE(RunSound(nsf.image(), Game::Rockman3, 0, 5)[0].writes.empty());
}

// Each game's own image has its driver's track count; any other count tells no game, and a
// game the user names wins over the image's.
TEST(DriverModel, TheGameIsToldByTheTrackCount) {
  struct Case {
    int tracks;
    std::optional<Game> told;
  };
  const Case cases[] = {{57, Game::Rockman3},  {71, Game::Rockman4}, {76, Game::Rockman5},
                        {102, Game::Rockman6}, {6, std::nullopt},    {103, std::nullopt}};
  for (const Case& c : cases) {
    test::TestNsf nsf;
    nsf.Table(kDefinitions, std::vector<int>(static_cast<size_t>(c.tracks), 0));
    EXPECT_EQ(GameOfImage(nsf.image()), c.told) << c.tracks;
    EXPECT_EQ(GameToPlay(nsf.image(), std::nullopt), c.told.value_or(Game::Rockman3));
    EXPECT_EQ(GameToPlay(nsf.image(), Game::Rockman5), Game::Rockman5);
  }
  EXPECT_EQ(GameOfImage(Bytes(0x40, 0)), std::nullopt);  // too short for a track count
}

}  // namespace
}  // namespace veltrano
