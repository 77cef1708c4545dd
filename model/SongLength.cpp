#include "model/SongLength.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "model/internal/DriverState.h"

namespace veltrano {

namespace {

// What one music channel has shown so far.
struct ChannelWatch {
  bool hasStream = false;
  bool ended = false;
  int endFrame = 0;
  // The frame each note or rest address was first read in, before the first endless jump.
  std::map<int, int> firstReads;
  int jumps = 0;
  int firstJump = 0;
  int secondJump = 0;
  int intro = -1;  // -1 until the looped part's first note is read

  bool Settled() const { return !hasStream || ended || jumps >= 2; }
};

// The channel has one read per frame at most, and a jump in the frame comes before it.
void Watch(ChannelWatch& watch, const ChannelStatus& status, const DriverFrame& frame, int c) {
  if (status.ended) {
    watch.ended = true;
    watch.endFrame = frame.frame;
  }
  if (status.jumpedBack) {
    ++watch.jumps;
    if (watch.jumps == 1) watch.firstJump = frame.frame;
    if (watch.jumps == 2) watch.secondJump = frame.frame;
  }
  for (const NoteRead& note : frame.notes) {
    if (note.channel != c) continue;
    if (watch.jumps == 0) {
      watch.firstReads.emplace(note.address, frame.frame);
    } else if (watch.intro < 0) {
      const auto found = watch.firstReads.find(note.address);
      watch.intro = found == watch.firstReads.end() ? frame.frame : found->second;
    }
  }
}

SongLength LengthOf(const std::array<ChannelWatch, kDriverChannels>& watches) {
  const ChannelWatch* latest = nullptr;
  int end = 0;
  for (const ChannelWatch& watch : watches) {
    if (watch.ended) end = std::max(end, watch.endFrame);
    if (watch.jumps >= 2 && (latest == nullptr || watch.intro > latest->intro)) latest = &watch;
  }
  SongLength length;
  if (latest == nullptr) {
    length.kind = SongLength::Kind::Ends;
    length.end = end;
    return length;
  }
  length.kind = SongLength::Kind::Loops;
  length.intro = latest->intro;
  length.loop = latest->secondJump - latest->firstJump;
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
  for (int f = 1; f <= maxFrames && !settled(); ++f) {
    const DriverFrame& frame = model.Advance();
    for (int c = 0; c < kDriverChannels; ++c)
      Watch(watches[static_cast<size_t>(c)], frame.channels[static_cast<size_t>(c)], frame, c);
    if (HasEvent(frame)) lastEvent = f;
    // A round without an end or a jump: no channel settles any more.
    if (repeat.Repeats(model, f) && lastEvent <= repeat.RememberedFrame()) return {};
  }
  if (!settled()) return {};
  return LengthOf(watches);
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

}  // namespace veltrano
