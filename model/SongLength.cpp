#include "model/SongLength.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "model/internal/DriverState.h"

namespace veltrano {

namespace {

// What one music channel has shown so far.
struct ChannelWatch {
  bool hasStream = false;
  bool ended = false;
  int endFrame = 0;
  int endTick = 0;
  int tick = 0;  // the ticks of the notes and rests read so far
  // The frame and tick each note or rest address was first read at, before the first jump.
  std::map<int, std::pair<int, int>> firstReads;
  std::vector<int> jumpFrames;
  std::vector<int> jumpTicks;
  int intro = -1;  // -1 until the looped part's first note is read
  int introTick = 0;

  int Jumps() const { return static_cast<int>(jumpFrames.size()); }
  bool Settled() const { return !hasStream || ended || Jumps() >= 2; }
  int PassTicks() const { return jumpTicks[1] - jumpTicks[0]; }
};

// The channel has one read per frame at most, and a jump in the frame comes before it.
void Watch(ChannelWatch& watch, const ChannelStatus& status, const DriverFrame& frame, int c) {
  if (status.ended) {
    watch.ended = true;
    watch.endFrame = frame.frame;
    watch.endTick = watch.tick;
  }
  if (status.jumpedBack) {
    watch.jumpFrames.push_back(frame.frame);
    watch.jumpTicks.push_back(watch.tick);
  }
  for (const NoteRead& note : frame.notes) {
    if (note.channel != c) continue;
    if (watch.Jumps() == 0) {
      watch.firstReads.emplace(note.address, std::pair{frame.frame, watch.tick});
    } else if (watch.intro < 0) {
      const auto found = watch.firstReads.find(note.address);
      const auto [intro, introTick] =
          found == watch.firstReads.end() ? std::pair{frame.frame, watch.tick} : found->second;
      watch.intro = intro;
      watch.introTick = introTick;
    }
    watch.tick += note.ticks;
  }
}

// The channel whose looped part starts last: the song loops from there.
const ChannelWatch* LatestLoop(const std::array<ChannelWatch, kDriverChannels>& watches) {
  const ChannelWatch* latest = nullptr;
  for (const ChannelWatch& watch : watches)
    if (watch.Jumps() >= 2 && (latest == nullptr || watch.intro > latest->intro)) latest = &watch;
  return latest;
}

// The ticks after which every looping channel has come round together; 0 when they would
// take longer than `most` ticks.
int SongPassTicks(const std::array<ChannelWatch, kDriverChannels>& watches, long long most) {
  long long ticks = 1;
  for (const ChannelWatch& watch : watches) {
    if (watch.Jumps() < 2) continue;
    assert(watch.PassTicks() > 0);  // a loop without a note stops the model
    ticks = std::lcm(ticks, static_cast<long long>(watch.PassTicks()));
    if (ticks > most) return 0;
  }
  return static_cast<int>(ticks);
}

SongLength EndsAt(const std::array<ChannelWatch, kDriverChannels>& watches) {
  SongLength length;
  length.kind = SongLength::Kind::Ends;
  for (const ChannelWatch& watch : watches)
    if (watch.ended) length.end = std::max(length.end, watch.endFrame);
  return length;
}

// The driver is deterministic: once its memory after a call is what it was after an earlier
// one, the calls from then on repeat the calls between the two, round and round, and what
// has not happened in one round never will. The memory is remembered after frames 1, 2, 4,
// 8, ..., so a round is seen within about three times the frames to its first repeat.
class RepeatWatch {
 public:
  // Whether the memory after `frame` is the one remembered.
  bool Repeats(const DriverModel& model, int frame) {
    const DriverMemory& memory = StateOf(model);
    // The effect's record changes most from frame to frame: looked at first, it tells most
    // memories apart at once.
    if (rememberedFrame_ != 0 && memory.effect == remembered_.effect && memory == remembered_)
      return true;
    if ((frame & (frame - 1)) == 0) {
      remembered_ = memory;
      rememberedFrame_ = frame;
    }
    return false;
  }

  // The frame after which the memory that repeats was remembered.
  int RememberedFrame() const { return rememberedFrame_; }

 private:
  DriverMemory remembered_;
  int rememberedFrame_ = 0;  // 0: nothing remembered yet
};

SongLength MeasureEffect(DriverModel& model, int maxFrames) {
  RepeatWatch repeat;
  for (int f = 1; f <= maxFrames; ++f) {
    const DriverFrame& frame = model.Advance();
    if (!frame.effectPlaying) {
      SongLength length;
      length.kind = SongLength::Kind::Ends;
      length.end = f;
      return length;
    }
    // A round in which the effect played throughout: it plays on for ever.
    if (repeat.Repeats(model, f)) return {};
  }
  return {};
}

bool HasEvent(const DriverFrame& frame) {
  return std::any_of(frame.channels.begin(), frame.channels.end(),
                     [](const ChannelStatus& status) { return status.ended || status.jumpedBack; });
}

int Milliseconds(int frames) {
  return static_cast<int>(std::lround(SecondsOfFrames(frames) * 1000));
}

}  // namespace

SongLength MeasureSound(ConstByteSpan image, Game game, int sound, int maxFrames) {
  DriverModel model(image, game);
  const DriverFrame start = model.Start(sound);
  if (start.effectPlaying) return MeasureEffect(model, maxFrames);
  std::array<ChannelWatch, kDriverChannels> watches{};
  for (int c = 0; c < kDriverChannels; ++c)
    watches[static_cast<size_t>(c)].hasStream =
        start.channels[static_cast<size_t>(c)].position != 0;
  auto settled = [&watches] {
    return std::all_of(watches.begin(), watches.end(),
                       [](const ChannelWatch& watch) { return watch.Settled(); });
  };
  RepeatWatch repeat;
  int lastEvent = 0;  // the last frame in which a channel ended or jumped back
  int f = 1;
  for (; f <= maxFrames && !settled(); ++f) {
    const DriverFrame& frame = model.Advance();
    for (int c = 0; c < kDriverChannels; ++c)
      Watch(watches[static_cast<size_t>(c)], frame.channels[static_cast<size_t>(c)], frame, c);
    if (HasEvent(frame)) lastEvent = f;
    // A round without an end or a jump: no channel settles any more.
    if (repeat.Repeats(model, f) && lastEvent <= repeat.RememberedFrame()) return {};
  }
  if (!settled()) return {};
  const ChannelWatch* latest = LatestLoop(watches);
  if (latest == nullptr) return EndsAt(watches);
  const size_t c = static_cast<size_t>(latest - watches.data());
  // Each frame brings at most 255 ticks: a longer pass of the song is not reached.
  const int songTicks = SongPassTicks(watches, 255LL * maxFrames);
  ChannelWatch& watch = watches[c];
  const int wanted = songTicks == 0 ? 1 : songTicks / watch.PassTicks();
  for (; f <= maxFrames && watch.Jumps() <= wanted; ++f) {
    const DriverFrame& frame = model.Advance();
    Watch(watch, frame.channels[c], frame, static_cast<int>(c));
  }
  const int passes = watch.Jumps() > wanted ? wanted : 1;
  SongLength length;
  length.kind = SongLength::Kind::Loops;
  length.intro = watch.intro;
  length.loop = watch.jumpFrames[static_cast<size_t>(passes)] - watch.jumpFrames[0];
  length.introTick = watch.introTick;
  length.loopTicks = watch.jumpTicks[static_cast<size_t>(passes)] - watch.jumpTicks[0];
  for (const ChannelWatch& other : watches)
    if (other.ended) length.endTick = std::max(length.endTick, other.endTick);
  return length;
}

SongTiming TimingOf(const SongLength& length, std::string title) {
  SongTiming timing;
  timing.title = std::move(title);
  switch (length.kind) {
    case SongLength::Kind::Loops:
      timing.lengthMs = Milliseconds(length.intro + 2 * length.loop);
      timing.loopMs = Milliseconds(length.loop);
      timing.fadeMs = kLoopFadeMs;
      break;
    case SongLength::Kind::Ends: timing.lengthMs = Milliseconds(length.end); break;
    case SongLength::Kind::NoEnd: break;
  }
  return timing;
}

std::string MinutesSecondsOf(int frames) {
  const long hundredths = std::lround(SecondsOfFrames(frames) * 100);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60,
                hundredths % 100);
  return text;
}

}  // namespace veltrano
