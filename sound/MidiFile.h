#pragma once
// A Standard MIDI File of type 1: one track of tempo and markers (the conductor track), then
// one track per voice. Events carry absolute ticks; the file stores the deltas.

#include <cstdint>
#include <string>
#include <vector>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

struct MidiEvent {
  std::int64_t tick = 0;
  // The event's bytes as the file stores them after its delta time: a channel message
  // (status and data), or a meta event (FF, type, length, data).
  Bytes bytes;
};

struct MidiTrack {
  std::string name;  // written as the track's name, when not empty
  std::vector<MidiEvent> events;
};

// Events of the kinds the song's tracks use.
MidiEvent NoteOn(std::int64_t tick, int channel, int key, int velocity);
MidiEvent NoteOff(std::int64_t tick, int channel, int key);
// value -8192..8191 around the centre.
MidiEvent PitchBend(std::int64_t tick, int channel, int value);
MidiEvent ProgramChange(std::int64_t tick, int channel, int program);
MidiEvent ControlChange(std::int64_t tick, int channel, int controller, int value);
MidiEvent Tempo(std::int64_t tick, int microsecondsPerQuarter);
MidiEvent Marker(std::int64_t tick, const std::string& text);

// The file: header MThd (type 1, the tracks' count, ticksPerQuarter), then each track's
// MTrk: its name, its events in tick order (events of one tick keep their order), End of
// Track. A track's events need not come sorted.
Bytes MidiFileBytes(const std::vector<MidiTrack>& tracks, int ticksPerQuarter);

}  // namespace veltrano
