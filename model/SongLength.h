#pragma once
// How long a sound plays under the driver and where a song loops, from running the driver
// model: a song loops when a channel takes its endless jump, else it ends with its last
// channel's end command.

#include <string>

#include "model/DriverModel.h"
#include "sound/NsfPlaylist.h"

namespace veltrano {

// The game's frame rate: the driver runs once per video frame.
inline constexpr double kGameFramesPerSecond = 60.0988;
// The most frames a sound is run before it counts as one without an end: ten minutes.
inline constexpr int kMaxSongFrames = 36000;
// How long a player fades a looping song out after its two passes.
inline constexpr int kLoopFadeMs = 10000;

struct SongLength {
  enum class Kind { Loops, Ends, NoEnd };
  Kind kind = Kind::NoEnd;
  // Loops: the frame in which the looped part's first note or rest is read on the first
  // pass (of the channel whose looped part starts last), and the frames of one pass of the
  // song: from that channel's first endless jump to the one at which every looping channel
  // has come round together. Channels whose loops differ in length repeat together only
  // after as many ticks as the least common multiple of their passes; where that takes more
  // than the frames measured, the pass of that one channel stands instead.
  int intro = 0;
  int loop = 0;
  // Ends: the frame of the last end command (for an effect: the frame it stops).
  int end = 0;
  // Loops: the same in the channels' ticks: where the looped part starts, and one pass; and
  // the tick at which the last channel that ends reads its end command (0: none ends).
  int introTick = 0;
  int loopTicks = 0;
  int endTick = 0;
};

// Runs sound `sound` alone from its start for at most maxFrames frames. Throws the model's
// Exception for a sound it cannot run.
SongLength MeasureSound(ConstByteSpan image, Game game, int sound, int maxFrames = kMaxSongFrames);

inline double SecondsOfFrames(int frames) { return frames / kGameFramesPerSecond; }
// Minutes and seconds to the hundredth of a number of the game's frames, as 1:05.27.
std::string MinutesSecondsOf(int frames);

// What players are told: a looping song plays its intro and two passes, then fades; one that
// ends plays to its end; one without an end found keeps the player's default.
SongTiming TimingOf(const SongLength& length, std::string title);

}  // namespace veltrano
