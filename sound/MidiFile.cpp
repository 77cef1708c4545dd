#include "sound/MidiFile.h"

#include <algorithm>
#include <cassert>

namespace veltrano {

namespace {

constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kMetaTrackName = 0x03;
constexpr std::uint8_t kMetaMarker = 0x06;
constexpr std::uint8_t kMetaTempo = 0x51;
constexpr std::uint8_t kMetaEndOfTrack = 0x2F;

// MIDI's variable-length quantity: 7 bits a byte, the high bit set on all but the last.
void PutVarLen(Bytes& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(groups[--count] | 0x80);
  out.push_back(groups[0]);
}

void PutBe(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes MetaText(std::uint8_t type, const std::string& text) {
  Bytes bytes = {kMeta, type};
  PutVarLen(bytes, static_cast<std::uint32_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

std::uint8_t Status(int kind, int channel) {
  assert(channel >= 0 && channel < 16);
  return static_cast<std::uint8_t>(kind | channel);
}

std::uint8_t Data7(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 127)); }

Bytes TrackBytes(const MidiTrack& track) {
  std::vector<MidiEvent> events = track.events;
  std::stable_sort(events.begin(), events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
  Bytes body;
  if (!track.name.empty()) {
    PutVarLen(body, 0);
    const Bytes name = MetaText(kMetaTrackName, track.name);
    body.insert(body.end(), name.begin(), name.end());
  }
  std::int64_t last = 0;
  for (const MidiEvent& event : events) {
    assert(event.tick >= 0);
    PutVarLen(body, static_cast<std::uint32_t>(event.tick - last));
    body.insert(body.end(), event.bytes.begin(), event.bytes.end());
    last = event.tick;
  }
  body.insert(body.end(), {0, kMeta, kMetaEndOfTrack, 0});
  Bytes chunk = {'M', 'T', 'r', 'k'};
  PutBe(chunk, static_cast<std::uint32_t>(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

}  // namespace

MidiEvent NoteOn(std::int64_t tick, int channel, int key, int velocity) {
  return {tick, {Status(0x90, channel), Data7(key), Data7(std::max(velocity, 1))}};
}

MidiEvent NoteOff(std::int64_t tick, int channel, int key) {
  return {tick, {Status(0x80, channel), Data7(key), 0}};
}

MidiEvent PitchBend(std::int64_t tick, int channel, int value) {
  const int raw = std::clamp(value, -8192, 8191) + 8192;
  return {tick,
          {Status(0xE0, channel), static_cast<std::uint8_t>(raw & 0x7F),
           static_cast<std::uint8_t>(raw >> 7)}};
}

MidiEvent ProgramChange(std::int64_t tick, int channel, int program) {
  return {tick, {Status(0xC0, channel), Data7(program)}};
}

MidiEvent ControlChange(std::int64_t tick, int channel, int controller, int value) {
  return {tick, {Status(0xB0, channel), Data7(controller), Data7(value)}};
}

MidiEvent Tempo(std::int64_t tick, int microsecondsPerQuarter) {
  Bytes bytes = {kMeta, kMetaTempo, 3};
  PutBe(bytes, static_cast<std::uint32_t>(std::clamp(microsecondsPerQuarter, 1, 0xFFFFFF)), 3);
  return {tick, bytes};
}

MidiEvent Marker(std::int64_t tick, const std::string& text) {
  return {tick, MetaText(kMetaMarker, text)};
}

Bytes MidiFileBytes(const std::vector<MidiTrack>& tracks, int ticksPerQuarter) {
  assert(ticksPerQuarter > 0 && ticksPerQuarter < 0x8000);
  Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  PutBe(file, static_cast<std::uint32_t>(tracks.size()), 2);
  PutBe(file, static_cast<std::uint32_t>(ticksPerQuarter), 2);
  for (const MidiTrack& track : tracks) {
    const Bytes chunk = TrackBytes(track);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  return file;
}

}  // namespace veltrano
