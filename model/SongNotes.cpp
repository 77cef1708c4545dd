#include "model/SongNotes.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "model/Apu.h"
#include "model/SongLength.h"
#include "model/internal/DriverTables.h"
#include "sound/MidiFile.h"

namespace veltrano {

namespace {

// The ticks the music has consumed before a frame and at its end: the sound a frame writes
// stands at `before`, a note read in it ends the frame at `after`.
struct FrameClock {
  int before = 0;
  int after = 0;
};

// One channel's walk through the reads: the note still open (a later tie may lengthen it, the
// next read ends it), where the channel stands in ticks, and its passes. Past its last pass
// it still counts ticks, since its tempo commands go on setting the song's tempo.
struct ChannelNotes {
  std::vector<SongNote> notes;
  bool open = false;  // the last note may still be continued or closed
  bool lastWasNote = false;
  int tick = 0;
  bool done = false;      // the song's end is reached
  bool ended = false;     // its stream has ended (or it never had one)
  int openReadClock = 0;  // the clock at the end of the open note's read frame
  double bend = 0;        // semitones of the channel's last bend
};

void Close(ChannelNotes& channel, int readFrame) {
  if (!channel.open) return;
  SongNote& note = channel.notes.back();
  note.frames = readFrame + 1 - note.frame;
  channel.open = false;
}

void Take(ChannelNotes& channel, const NoteRead& read, const FrameClock& clock) {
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
  channel.openReadClock = clock.after;
}

// The fractional MIDI key a square's period sounds (the triangle's an octave lower).
double KeyOfPeriod(int channel, int period) {
  const double steps = channel == kTriangleChannel ? 32.0 : 16.0;
  const double hertz = static_cast<double>(kApuCpuClock) / (steps * (period + 1));
  return 69.0 + 12.0 * std::log2(hertz / 440.0);
}

// The pitch the open note sounded in this frame, kept as a bend when it changed. Its
// offset from the note's read frame is laid on the note's tick, so that its first frame
// bends it where it starts.
void FollowPitch(ChannelNotes& channel, int period, const FrameClock& clock) {
  if (!channel.open || period == 0) return;
  SongNote& note = channel.notes.back();
  assert(note.channel != kNoiseChannel && note.pitch >= 0 && note.pitch <= driver::kHighestPitch);
  const int own = driver::UnpackPeriod(driver::PackedPeriod(note.pitch));
  const double semitones = KeyOfPeriod(note.channel, period) - KeyOfPeriod(note.channel, own);
  if (semitones == channel.bend) return;
  channel.bend = semitones;
  note.bends.push_back({note.tick + clock.before - channel.openReadClock, semitones});
}

// What one frame did to the channel before and with its reads: a read from endTick on is
// past the song's end. A 05 is read before the frame's note (or the end), so it stands at the
// tick the channel stood at; the last one the frame reads is the tempo of the frames after it.
void Follow(ChannelNotes& channel, const DriverFrame& frame, int c, int endTick,
            const FrameClock& clock, SongNotes& song, std::optional<TempoMark>& tempoSet) {
  if (channel.ended) return;
  const ChannelStatus& status = frame.channels[static_cast<size_t>(c)];
  if (status.tempoSet >= 0) tempoSet = TempoMark{channel.tick, status.tempoSet};
  if (!channel.done) FollowPitch(channel, status.period, clock);
  for (const NoteRead& read : frame.notes) {
    if (read.channel != c) continue;
    if (!channel.done && channel.tick >= endTick) {
      Close(channel, read.frame);
      channel.done = true;
    }
    if (channel.done) {
      channel.tick += read.ticks;
      continue;
    }
    if (song.tempos.empty()) song.tempos.push_back({0, read.tempo});
    Take(channel, read, clock);
  }
  if (!status.ended) return;
  Close(channel, frame.frame);
  channel.done = channel.ended = true;
}

// A note that reaches past the song's end sounds up to it, and so do its glides.
void CutAt(std::vector<SongNote>& notes, int endTick) {
  for (SongNote& note : notes) {
    note.ticks = std::min(note.ticks, endTick - note.tick);
    std::erase_if(note.bends, [endTick](const NoteBend& bend) { return bend.tick >= endTick; });
  }
}

// The marks come frame by frame, one a frame at most, at the ticks of the channels that read
// them; those may stand a tick or two apart within a frame. Of marks at one tick the later
// holds; a mark that changes nothing goes, and so does one from `end` on, where no note
// sounds any more (a channel past its last pass may still read the next pass's tempo).
std::vector<TempoMark> SettledTempos(std::vector<TempoMark> marks, int end) {
  std::stable_sort(marks.begin(), marks.end(),
                   [](const TempoMark& a, const TempoMark& b) { return a.tick < b.tick; });
  std::vector<TempoMark> settled;
  for (const TempoMark& mark : marks) {
    if (mark.tick > 0 && mark.tick >= end) break;
    if (!settled.empty() && settled.back().tick == mark.tick) settled.pop_back();
    if (settled.empty() || settled.back().tempo != mark.tempo) settled.push_back(mark);
  }
  if (!settled.empty()) settled.front().tick = 0;
  return settled;
}

}  // namespace

SongNotes CollectSongNotes(ConstByteSpan image, Game game, int sound, int passes) {
  assert(passes >= 1);
  const SongLength length = MeasureSound(image, game, sound);
  const bool loops = length.kind == SongLength::Kind::Loops;
  // A channel that ends plays to its end, however short the loop beside it.
  const int endTick =
      loops ? std::max(length.introTick + passes * length.loopTicks, length.endTick) : INT_MAX;
  DriverModel model(image, game);
  const DriverFrame start = model.Start(sound);
  std::array<ChannelNotes, kDriverChannels> channels{};
  for (int c = 0; c < kDriverChannels; ++c) {
    ChannelNotes& channel = channels[static_cast<size_t>(c)];
    channel.done = channel.ended = start.channels[static_cast<size_t>(c)].position == 0;
  }
  SongNotes song;
  song.length = length;
  auto allDone = [&channels] {
    return std::all_of(channels.begin(), channels.end(),
                       [](const ChannelNotes& channel) { return channel.done; });
  };
  int last = 0;
  FrameClock clock;
  for (int f = 1; f <= kMaxSongFrames && !allDone(); ++f) {
    const DriverFrame& frame = model.Advance();
    // Frame 1 only reads: the clock starts with frame 2.
    clock = {clock.after, f == 1 ? 0 : clock.after + frame.ticks};
    std::optional<TempoMark> tempoSet;
    for (int c = 0; c < kDriverChannels; ++c)
      Follow(channels[static_cast<size_t>(c)], frame, c, endTick, clock, song, tempoSet);
    if (tempoSet) song.tempos.push_back(*tempoSet);
    last = f;
  }
  for (ChannelNotes& channel : channels) {
    Close(channel, last);
    song.notes.insert(song.notes.end(), channel.notes.begin(), channel.notes.end());
  }
  if (loops) {
    CutAt(song.notes, endTick);
    song.loopTick = length.introTick;
  }
  int end = 0;
  for (const SongNote& note : song.notes) end = std::max(end, note.tick + note.ticks);
  song.tempos = SettledTempos(std::move(song.tempos), end);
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

// The attack's level: a rising envelope peaks at full (240), where the attenuation is 0, so
// the peak is the channel volume of 07 itself, whatever the definition (the sustain level
// would make a plucked note, which decays to nothing, nearly silent). The triangle has no
// volume.
int VelocityOf(const SongNote& note) {
  if (note.channel == kTriangleChannel) return kFullVelocity;
  return std::max(1, (note.volume * kFullVelocity + 7) / 15);
}

int MicrosecondsPerQuarter(int tempo) {
  return static_cast<int>(std::lround(12288e6 / (kGameFramesPerSecond * tempo)));
}

// RPN 0, the pitch-bend range, then the null RPN, so that no later data entry changes it.
void SetBendRange(MidiTrack& track, int midi) {
  constexpr std::array<std::pair<int, int>, 6> kControllers = {
      {{101, 0}, {100, 0}, {6, kMidiBendSemitones}, {38, 0}, {101, 127}, {100, 127}}};
  for (const auto& [controller, value] : kControllers)
    track.events.push_back(ControlChange(0, midi, controller, value));
}

// The 14-bit bend of a number of semitones, as far as the range goes.
int BendValue(double semitones) {
  return std::clamp(static_cast<int>(std::lround(semitones * 8192.0 / kMidiBendSemitones)), -8192,
                    8191);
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
  std::array<int, kDriverChannels> lastBend{};
  for (const SongNote& note : song.notes) {
    MidiTrack& track = tracks[static_cast<size_t>(note.channel + 1)];
    const int midi = kMidiChannels[static_cast<size_t>(note.channel)];
    if (track.events.empty() && note.channel != kNoiseChannel) SetBendRange(track, midi);
    // A bend at the note's tick goes before its attack: events of one tick keep their order.
    // A glide beyond the range stays at its edge with one event, not one a frame.
    int& last = lastBend[static_cast<size_t>(note.channel)];
    for (const NoteBend& bend : note.bends) {
      const int value = BendValue(bend.semitones);
      if (value == last) continue;
      track.events.push_back(PitchBend(bend.tick, midi, value));
      last = value;
    }
    track.events.push_back(NoteOn(note.tick, midi, note.key, VelocityOf(note)));
    track.events.push_back(NoteOff(note.tick + note.ticks, midi, note.key));
  }
  return MidiFileBytes(tracks, kTicksPerQuarter);
}

}  // namespace veltrano
