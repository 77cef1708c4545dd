#pragma once
// Reads a Standard MIDI File back for the tests: the header's fields and each track's events
// with absolute ticks, running status understood, and picks out the kinds of channel message
// the song's tracks hold. A broken file fails the test that reads it.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sound/RockmanNsfConst.h"

namespace veltrano::test {

struct ReadMidiEvent {
  std::int64_t tick = 0;
  std::uint8_t status = 0;  // FF for a meta event
  std::uint8_t metaType = 0;
  Bytes data;  // the channel message's data bytes, or the meta event's payload
};

struct ReadMidiFile {
  int format = -1;
  int ticksPerQuarter = 0;
  std::vector<std::vector<ReadMidiEvent>> tracks;
};

// The kinds of channel message, as the status's high nibble has them.
inline constexpr std::uint8_t kMidiNoteOff = 0x80;
inline constexpr std::uint8_t kMidiNoteOn = 0x90;
inline constexpr std::uint8_t kMidiController = 0xB0;
inline constexpr std::uint8_t kMidiPitchBend = 0xE0;

inline bool IsKind(const ReadMidiEvent& event, std::uint8_t kind) {
  return event.status != 0xFF && (event.status & 0xF0) == kind;
}

inline bool IsNoteEvent(const ReadMidiEvent& event) {
  return IsKind(event, kMidiNoteOn) || IsKind(event, kMidiNoteOff);
}

// A pitch bend's value around the centre, -8192..8191 (its data: low 7 bits, high 7 bits).
inline int PitchBendValue(const ReadMidiEvent& event) {
  return (event.data.at(0) | event.data.at(1) << 7) - 8192;
}

// A track's pitch bends as (tick, value) and its controllers as (tick, controller, value).
inline std::vector<std::pair<std::int64_t, int>> PitchBends(
    const std::vector<ReadMidiEvent>& events) {
  std::vector<std::pair<std::int64_t, int>> bends;
  for (const ReadMidiEvent& event : events)
    if (IsKind(event, kMidiPitchBend)) bends.emplace_back(event.tick, PitchBendValue(event));
  return bends;
}

inline std::vector<std::tuple<std::int64_t, int, int>> Controllers(
    const std::vector<ReadMidiEvent>& events) {
  std::vector<std::tuple<std::int64_t, int, int>> controllers;
  for (const ReadMidiEvent& event : events)
    if (IsKind(event, kMidiController))
      controllers.emplace_back(event.tick, event.data.at(0), event.data.at(1));
  return controllers;
}

inline ReadMidiFile ReadMidi(const Bytes& file) {
  ReadMidiFile midi;
  size_t at = 0;
  const auto need = [&](size_t n) {
    if (at + n > file.size()) throw std::runtime_error("MIDI file ends early");
  };
  const auto be = [&](int n) {
    need(static_cast<size_t>(n));
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | file[at++];
    return v;
  };
  const auto varLen = [&] {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      need(1);
      const std::uint8_t b = file[at++];
      v = v << 7 | (b & 0x7F);
      if ((b & 0x80) == 0) return v;
    }
    throw std::runtime_error("variable-length number over 4 bytes");
  };
  const auto tag = [&](const char* expected) {
    need(4);
    if (std::string(file.begin() + static_cast<long>(at),
                    file.begin() + static_cast<long>(at) + 4) != expected)
      throw std::runtime_error(std::string("no ") + expected);
    at += 4;
  };
  tag("MThd");
  if (be(4) != 6) throw std::runtime_error("header length");
  midi.format = static_cast<int>(be(2));
  const std::uint32_t count = be(2);
  midi.ticksPerQuarter = static_cast<int>(be(2));
  for (std::uint32_t t = 0; t < count; ++t) {
    tag("MTrk");
    const size_t end = at + be(4);
    std::vector<ReadMidiEvent> events;
    std::int64_t tick = 0;
    std::uint8_t running = 0;
    while (at < end) {
      ReadMidiEvent event;
      tick += varLen();
      event.tick = tick;
      need(1);
      if (file[at] & 0x80) running = file[at++];
      event.status = running;
      if (running == 0xFF) {
        need(1);
        event.metaType = file[at++];
        const std::uint32_t length = varLen();
        need(length);
        event.data.assign(file.begin() + static_cast<long>(at),
                          file.begin() + static_cast<long>(at + length));
        at += length;
      } else {
        const int kind = running & 0xF0;
        const size_t n = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        need(n);
        event.data.assign(file.begin() + static_cast<long>(at),
                          file.begin() + static_cast<long>(at + n));
        at += n;
      }
      events.push_back(event);
    }
    if (at != end) throw std::runtime_error("track length");
    midi.tracks.push_back(events);
  }
  return midi;
}

}  // namespace veltrano::test
