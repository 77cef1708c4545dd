#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "generators/DriverSong.h"
#include "model/SongLength.h"
#include "sound/Errors.h"

namespace veltrano {
namespace {

using test::Concat;
using test::Stream;

constexpr std::array<int, 4> kStreams = test::kSongStreams;
constexpr int kEffect = test::kSongEffect;

// Track 0: music of these channel streams (an empty one has none); track 1: the effect;
// track 2: no address. One definition, full at once.
Bytes SongImage(const std::array<Stream, 4>& streams, const Stream& effect = {0xFF}) {
  return test::DriverSongImage(streams, {0x1F, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00},
                               {kEffect, 0}, {{kEffect, effect}});
}

// The endless jump to byte `offset` of channel c's stream.
Stream JumpTo(int c, int offset) {
  const int target = kStreams[static_cast<size_t>(c)] + offset;
  return {0x16, target >> 8, target & 0xFF};
}

const Stream kTempo100{0x05, 0x01, 0x00};
constexpr auto kLoops = SongLength::Kind::Loops;
constexpr auto kEnds = SongLength::Kind::Ends;

// Notes of 0x81 last 24 ticks, 0x61 12 and 0x41 6; at tempo 1.00 a tick a frame, the first
// note read in frame 1.
TEST(SongLength, LoopStartIsTheFirstReadOfTheLoopedPartAndLoopRunsJumpToJump) {
  struct Case {
    const char* what;
    std::array<Stream, 4> streams;
    SongLength want;
  };
  const std::vector<Case> cases{
      {"whole song loops",
       {Concat({kTempo100, {0x81}, JumpTo(0, 3)}), {}, {}, {}},
       {kLoops, 1, 24, 0}},
      {"an intro before the loop",
       {Concat({kTempo100, {0x81, 0x61}, JumpTo(0, 4)}), {}, {}, {}},
       {kLoops, 25, 12, 0}},
      // 0E 02: the 6-tick note three times, on every pass.
      {"a counted loop in the looped part",
       {Concat({kTempo100,
                {0x41, 0x0E, 0x02, kStreams[0] >> 8, (kStreams[0] + 3) & 0xFF, 0x81},
                JumpTo(0, 3)}),
        {},
        {},
        {}},
       {kLoops, 1, 42, 0}},
      // Ticks 2 a frame for the first note (reads 1, 13), then 1.
      {"a tempo change in the intro",
       {Concat({{0x05, 0x02, 0x00, 0x81}, kTempo100, {0x81}, JumpTo(0, 7)}), {}, {}, {}},
       {kLoops, 13, 24, 0}},
      // 1.50 ticks a frame: 24 ticks in 16 frames.
      {"a fractional tempo",
       {Concat({{0x05, 0x01, 0x80, 0x81}, JumpTo(0, 3)}), {}, {}, {}},
       {kLoops, 1, 16, 0}},
      // SQ1 loops from frame 1 every 24, SQ2 from frame 25 every 12: the later start counts,
      // and the song comes round when SQ1 does.
      {"the latest loop start of the channels",
       {Concat({kTempo100, {0x81}, JumpTo(0, 3)}), Concat({{0x81, 0x61}, JumpTo(1, 1)}), {}, {}},
       {kLoops, 25, 24, 0}},
      // SQ1 every 24 ticks, SQ2 every 36: both come round together after 72.
      {"loops of different lengths",
       {Concat({kTempo100, {0x81}, JumpTo(0, 3)}), Concat({{0x81, 0x61}, JumpTo(1, 0)}), {}, {}},
       {kLoops, 1, 72, 0}},
      // At 1.50 ticks a frame: 72 ticks in 48 frames.
      {"loops of different lengths at a fractional tempo",
       {Concat({{0x05, 0x01, 0x80, 0x81}, JumpTo(0, 3)}),
        Concat({{0x81, 0x61}, JumpTo(1, 0)}),
        {},
        {}},
       {kLoops, 1, 48, 0}},
      {"a channel that ends beside one that loops",
       {Concat({kTempo100, {0x81, 0x81, 0x81, 0x17}}),
        Concat({{0x61, 0x61}, JumpTo(1, 1)}),
        {},
        {}},
       {kLoops, 13, 12, 0}},
      {"the last channel's end",
       {Concat({kTempo100, {0x81, 0x17}}), {}, {0x81, 0x81, 0x17}, {}},
       {kEnds, 0, 0, 49}},
      {"no channel at all", {Stream{}, {}, {}, {}}, {kEnds, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SongLength length = MeasureSound(SongImage(c.streams), Game::Rockman3, 0);
    EXPECT_EQ(length.kind, c.want.kind);
    EXPECT_EQ(length.intro, c.want.intro);
    EXPECT_EQ(length.loop, c.want.loop);
    EXPECT_EQ(length.end, c.want.end);
  }
}

// The song's pass in ticks too; when the channels come round together only past the frames
// measured (SQ1 every 24 ticks, SQ2 every 36: SQ1's fourth jump in frame 97), the pass of
// the channel whose loop starts last stands.
TEST(SongLength, ThePassOfTheSongInTicksAndItsBound) {
  const Bytes image = SongImage(
      {Concat({kTempo100, {0x81}, JumpTo(0, 3)}), Concat({{0x81, 0x61}, JumpTo(1, 0)}), {}, {}});
  const SongLength whole = MeasureSound(image, Game::Rockman3, 0);
  EXPECT_EQ(whole.introTick, 0);
  EXPECT_EQ(whole.loopTicks, 72);
  const SongLength bounded = MeasureSound(image, Game::Rockman3, 0, 96);
  EXPECT_EQ(bounded.kind, kLoops);
  EXPECT_EQ(bounded.loop, 24);
  EXPECT_EQ(bounded.loopTicks, 24);
  EXPECT_EQ(MeasureSound(image, Game::Rockman3, 0, 97).loop, 72);
  // An intro of 24 ticks before SQ2's loop of 12.
  const SongLength later = MeasureSound(SongImage({Concat({kTempo100, {0x81}, JumpTo(0, 3)}),
                                                   Concat({{0x81, 0x61}, JumpTo(1, 1)}),
                                                   {},
                                                   {}}),
                                        Game::Rockman3, 0);
  EXPECT_EQ(later.introTick, 24);
  EXPECT_EQ(later.loopTicks, 24);
}

TEST(SongLength, EffectsEndWhenTheyStopAndAnEndlessOneHasNoEnd) {
  // Priority 0A, a step of 4 frames on SQ1, the end: read in frame 1, stopped in frame 6.
  const Stream oneShot{0x0A, 0x02, 0x80, 0x04, 0x01, 0x05, 0x00, 0x0F, 0x25, 0xFF};
  const SongLength once = MeasureSound(SongImage({}, oneShot), Game::Rockman3, 1);
  EXPECT_EQ(once.kind, SongLength::Kind::Ends);
  EXPECT_EQ(once.end, 6);
  Stream looping = oneShot;
  looping[0] = 0x8A;
  EXPECT_EQ(MeasureSound(SongImage({}, looping), Game::Rockman3, 1, 600).kind,
            SongLength::Kind::NoEnd);
  const SongLength none = MeasureSound(SongImage({}), Game::Rockman3, 2);
  EXPECT_EQ(none.kind, SongLength::Kind::Ends);
  EXPECT_EQ(none.end, 0);
}

TEST(SongLength, RunIsBoundedAndAStreamTheDriverCannotReadThrows) {
  // A note of 192 ticks and the end in frame 193: not within 100 frames.
  const Bytes longNote = SongImage({Concat({kTempo100, {0xE1, 0x17}}), {}, {}, {}});
  EXPECT_EQ(MeasureSound(longNote, Game::Rockman3, 0, 100).kind, SongLength::Kind::NoEnd);
  EXPECT_EQ(MeasureSound(longNote, Game::Rockman3, 0, 193).end, 193);
  // A channel that takes its endless jump only once within the bound gives no loop either.
  const Bytes slowLoop = SongImage({Concat({kTempo100, {0xE1}, JumpTo(0, 3)}), {}, {}, {}});
  EXPECT_EQ(MeasureSound(slowLoop, Game::Rockman3, 0, 300).kind, SongLength::Kind::NoEnd);
  EXPECT_EQ(MeasureSound(slowLoop, Game::Rockman3, 0, 385).loop, 192);
  EXPECT_THROW(MeasureSound(SongImage({Stream{0x81, 0x1F}, {}, {}, {}}), Game::Rockman3, 0),
               Exception);
}

// The measure stops early once the driver's memory comes round again; what differs from
// round to round only in a counter must still run to its end.
TEST(SongLength, AMemoryThatComesRoundGivesTheAnswerOfTheWholeRun) {
  const int a = kEffect + 1;  // the effect's first step
  struct Case {
    const char* what;
    Bytes image;
    int sound;
    SongLength want;
  };
  const std::vector<Case> cases{
      // Tempo 0 moves no channel: the first note sounds for ever.
      {"a song at tempo 0", SongImage({Stream{0x05, 0x00, 0x00, 0x81, 0x17}, {}, {}, {}}), 0, {}},
      // 0E FE: the 3-tick note 255 times, then the end.
      {"a counted loop of 255 passes, then the end",
       SongImage({Concat({kTempo100,
                          {0x21, 0x0E, 0xFE, kStreams[0] >> 8, (kStreams[0] + 3) & 0xFF, 0x17}}),
                  {},
                  {},
                  {}}),
       0,
       {kEnds, 0, 0, 766}},
      // Step A of 2 frames on SQ1, then 127 jumps back to it before step B and the end.
      {"an effect's counted loop of 127 rounds, then the end",
       SongImage({}, {0x0A, 0x00, 0x02, 0x01, 0x01, 0x00, 0x25, 0x01, 0x7F, a >> 8, a & 0xFF, 0x02,
                      0x01, 0x00, 0x27, 0xFF}),
       1,
       {kEnds, 0, 0, 388}},
      // The same effect looping: it comes round for ever.
      {"a looping effect's counted loop",
       SongImage({}, {0x8A, 0x00, 0x02, 0x01, 0x01, 0x00, 0x25, 0x01, 0x7F, a >> 8, a & 0xFF, 0x02,
                      0x01, 0x00, 0x27, 0xFF}),
       1,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SongLength length = MeasureSound(c.image, Game::Rockman3, c.sound);
    EXPECT_EQ(length.kind, c.want.kind);
    EXPECT_EQ(length.intro, c.want.intro);
    EXPECT_EQ(length.loop, c.want.loop);
    EXPECT_EQ(length.end, c.want.end);
  }
}

TEST(SongLength, PlayersGetIntroAndTwoPassesThenAFadeOrTheEnd) {
  SongLength loops;
  loops.kind = SongLength::Kind::Loops;
  loops.intro = 60;
  loops.loop = 120;
  // 300 and 120 frames at 60.0988 a second.
  const SongTiming looped = TimingOf(loops, "A");
  EXPECT_EQ(looped.title, "A");
  EXPECT_EQ(looped.lengthMs, 4992);
  EXPECT_EQ(looped.loopMs, 1997);
  EXPECT_EQ(looped.fadeMs, 10000);
  SongLength ends;
  ends.kind = SongLength::Kind::Ends;
  ends.end = 601;
  const SongTiming ended = TimingOf(ends, "");
  EXPECT_EQ(ended.lengthMs, 10000);
  EXPECT_EQ(ended.loopMs, -1);
  EXPECT_EQ(ended.fadeMs, 0);
  const SongTiming unknown = TimingOf(SongLength{}, "");
  EXPECT_EQ(unknown.lengthMs, -1);
  EXPECT_EQ(unknown.fadeMs, 0);
}

}  // namespace
}  // namespace veltrano
