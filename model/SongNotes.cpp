#include "model/SongNotes.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <map>

#include "model/SongLength.h"
#include "sound/MidiFile.h"

namespace veltrano {

namespace {

// One channel's walk through the reads: the note still open (a later tie may lengthen it, the
// next read ends it), where the channel stands in ticks, and its passes.
struct ChannelNotes {
  std::vector<SongNote> notes;
  bool open = false;  // the last note may still be continued or closed
  bool lastWasNote = false;
  int tick = 0;
  int jumps = 0;
  bool done = false;
  bool awaitingLoopRead = false;
  std::map<int, int> firstTicks;  // address -> tick of its first read before the first jump
  int loopTick = -1;
};

void Close(ChannelNotes& channel, int readFrame) {
  if (!channel.open) return;
  SongNote& note = channel.notes.back();
  note.frames = readFrame + 1 - note.frame;
  channel.open = false;
}

// The read after the first endless jump: the looped part's first byte, whose tick on the
// first pass is where the loop starts.
void MarkLoop(ChannelNotes& channel, const NoteRead& read) {
  if (!channel.awaitingLoopRead) return;
  const auto found = channel.firstTicks.find(read.address);
  channel.loopTick = found == channel.firstTicks.end() ? channel.tick : found->second;
  channel.awaitingLoopRead = false;
}

void Take(ChannelNotes& channel, const NoteRead& read) {
  if (channel.jumps == 0) channel.firstTicks.emplace(read.address, channel.tick);
  const int start = channel.tick;
  channel.tick += read.ticks;
  if (read.pitch == kRestPitch) {
    Close(channel, read.frame);
    channel.lastWasNote = false;
    return;
  }
  if (read.continuation) {
    // After a rest a tied byte starts nothing: no attack, and the rest released the note.
    if (channel.lastWasNote) channel.notes.back().ticks += read.ticks;
    return;
  }
  Close(channel, read.frame);
  channel.notes.push_back({read.channel, read.frame + 1, 0, start, read.ticks, read.pitch,
                           MidiKeyOf(read.channel, read.pitch), read.volume, read.address});
  channel.open = channel.lastWasNote = true;
}

// What one frame did to the channel before and with its reads.
void Follow(ChannelNotes& channel, const DriverFrame& frame, int c, int passes, SongNotes& song) {
  if (channel.done) return;
  const ChannelStatus& status = frame.channels[static_cast<size_t>(c)];
  if (status.jumpedBack && ++channel.jumps == 1) channel.awaitingLoopRead = true;
  for (const NoteRead& read : frame.notes) {
    if (read.channel != c) continue;
    MarkLoop(channel, read);
    if (channel.jumps >= passes) {
      Close(channel, read.frame);
      channel.done = true;
      return;
    }
    if (song.tempos.empty() || song.tempos.back().tempo != read.tempo)
      song.tempos.push_back({channel.tick, read.tempo});
    Take(channel, read);
  }
  if (!status.ended) return;
  Close(channel, frame.frame);
  channel.done = true;
}

}  // namespace

SongNotes CollectSongNotes(ConstByteSpan image, Game game, int sound, int passes) {
  assert(passes >= 1);
  DriverModel model(image, game);
  const DriverFrame start = model.Start(sound);
  std::array<ChannelNotes, kDriverChannels> channels{};
  for (int c = 0; c < kDriverChannels; ++c)
    channels[static_cast<size_t>(c)].done = start.channels[static_cast<size_t>(c)].position == 0;
  SongNotes song;
  auto allDone = [&channels] {
    return std::all_of(channels.begin(), channels.end(),
                       [](const ChannelNotes& channel) { return channel.done; });
  };
  int last = 0;
  for (int f = 1; f <= kMaxSongFrames && !allDone(); ++f) {
    const DriverFrame& frame = model.Advance();
    for (int c = 0; c < kDriverChannels; ++c)
      Follow(channels[static_cast<size_t>(c)], frame, c, passes, song);
    last = f;
  }
  for (ChannelNotes& channel : channels) {
    Close(channel, last);
    song.notes.insert(song.notes.end(), channel.notes.begin(), channel.notes.end());
    song.loopTick = std::max(song.loopTick, channel.loopTick);
  }
  // Tempo marks come in frame order; channels may stand a tick or two apart within a frame.
  std::stable_sort(song.tempos.begin(), song.tempos.end(),
                   [](const TempoMark& a, const TempoMark& b) { return a.tick < b.tick; });
  if (!song.tempos.empty()) song.tempos.front().tick = 0;
  return song;
}

int MidiKeyOf(int channel, int pitch) {
  if (channel == kNoiseChannel) return pitch;
  return (channel == kTriangleChannel ? 12 : 24) + pitch;
}

std::string PitchName(int channel, int key) {
  if (channel == kNoiseChannel) return "N" + std::to_string(key);
  static constexpr std::array<const char*, 12> kNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                         "F#", "G",  "G#", "A",  "A#", "B"};
  return kNames[static_cast<size_t>(key % 12)] + std::to_string(key / 12 - 1);
}

namespace {

constexpr std::array<const char*, kDriverChannels> kTrackNames = {"SQ1", "SQ2", "TRI", "NOI"};
constexpr std::array<int, kDriverChannels> kMidiChannels = {0, 1, 2, 9};
constexpr int kFullVelocity = 127;

// The attack's level: the channel volume of 07, which the triangle does not have.
int VelocityOf(const SongNote& note) {
  if (note.channel == kTriangleChannel) return kFullVelocity;
  return std::max(1, (note.volume * kFullVelocity + 7) / 15);
}

int MicrosecondsPerQuarter(int tempo) {
  return static_cast<int>(std::lround(12288e6 / (kGameFramesPerSecond * tempo)));
}

}  // namespace

Bytes SongMidiBytes(const SongNotes& song) {
  std::vector<MidiTrack> tracks(1 + kDriverChannels);
  for (const TempoMark& mark : song.tempos)
    if (mark.tempo > 0)
      tracks[0].events.push_back(Tempo(mark.tick, MicrosecondsPerQuarter(mark.tempo)));
  if (song.loopTick >= 0) tracks[0].events.push_back(Marker(song.loopTick, "loop"));
  for (int c = 0; c < kDriverChannels; ++c)
    tracks[static_cast<size_t>(c + 1)].name = kTrackNames[static_cast<size_t>(c)];
  for (const SongNote& note : song.notes) {
    MidiTrack& track = tracks[static_cast<size_t>(note.channel + 1)];
    const int midi = kMidiChannels[static_cast<size_t>(note.channel)];
    track.events.push_back(NoteOn(note.tick, midi, note.key, VelocityOf(note)));
    track.events.push_back(NoteOff(note.tick + note.ticks, midi, note.key));
  }
  return MidiFileBytes(tracks, kTicksPerQuarter);
}

}  // namespace veltrano
