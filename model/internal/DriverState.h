#pragma once
// Everything the driver keeps between calls, as named records: the sounding part every
// channel has (music and effect alike), the music channels, the effect, and the globals.
// Each record compares equal to another that would make the driver do the same.

#include <array>
#include <cstdint>
#include <optional>

#include "model/DriverModel.h"

namespace veltrano {

namespace driver {

enum class Phase { Attack, Decay, Sustain, Release, Finished };

// The sounding part of a channel: envelope, pitch and the register image.
struct Voice {
  int definition = 0;          // number + 1; 0: none loaded yet
  bool newDefinition = false;  // restart the vibrato at the next note
  Phase phase = Phase::Finished;
  int envelope = 0;  // E, 0-255
  int vibratoPhase = 0;
  int quarter = 0;
  int image = 0;   // the $4000-type register: tone bits, $30, volume
  int offset = 0;  // 0C, signed
  int bendRate = 0;
  bool bending = false;
  int packed = 0;            // the packed period sounding now
  int target = 0;            // where a bend goes
  int pitch = 0;             // the last note's pitch index
  bool firstFrame = false;   // the note's first frame: no bend step, no vibrato
  bool skipVibrato = false;  // given back by an effect: no vibrato in the next frame
  int triangleFrames = 0;    // an effect's triangle note: frames it still sounds

  bool operator==(const Voice&) const = default;
};

// Flag bits of a music channel.
inline constexpr int kOctaveBits = 0x07;
inline constexpr int kTwoOctaves = 0x08;
inline constexpr int kDotted = 0x10;
inline constexpr int kTriplet = 0x20;
inline constexpr int kTie = 0x40;
inline constexpr int kPreviousTied = 0x80;
inline constexpr int kToggleBits = kTie | kTriplet | kTwoOctaves;

struct MusicChannel {
  Voice voice;
  int address = 0;  // next byte of the stream; 0: no stream
  int flags = 0;
  int key = 0;       // 0B, signed
  int duration = 0;  // 8-bit counter
  int crispness = 0;
  int keyOff = 0;  // 8-bit timer
  std::array<int, 4> loops{};

  bool operator==(const MusicChannel&) const = default;
};

struct Effect {
  bool playing = false;
  int start = 0;    // the priority byte's address
  int address = 0;  // next control byte
  int priority = 0;
  bool looping = false;
  int transpose = 0;
  int multiplier = 0;
  int steps = 0;  // frames left of the step
  int keyOffCount = 0;
  int loopCount = 0;
  int resume = 0;           // a looping effect to restart when this one ends; 0: none
  int shift = 0;            // F7 for a looping effect
  int newStepChannels = 0;  // channels whose step was read in this frame
  bool keyOffNow = false;   // the key-off counter ran out in this frame
  std::array<Voice, kDriverChannels> voices{};

  bool operator==(const Effect&) const = default;
};

struct Fade {
  bool active = false;
  bool moving = false;
  bool in = false;
  int rate = 0;
  int level16 = 0;  // the level with a 4-bit fraction

  bool operator==(const Fade&) const = default;
};

}  // namespace driver

// What the driver keeps in its memory: all that decides what its next calls do. Two equal
// memories make every call after them do the same, but for the frame numbers.
struct DriverMemory {
  int tempo = 0;  // integer ticks
  int tempoFraction = 0;
  int accumulator = 0;
  int ticks = 0;  // of the current frame
  int trackKey = 0;
  bool paused = false;
  driver::Fade fade;
  std::array<driver::MusicChannel, kDriverChannels> music{};
  int owned = 0;  // channels the effect holds, bit 0 = SQ1
  driver::Effect effect;
  std::array<int, kDriverChannels> lastHigh{-1, -1, -1, -1};  // -1: unknown
  // The definition (number + 1) the envelope used last: an effect channel without one of
  // its own uses it.
  int lastDefinition = 0;

  bool operator==(const DriverMemory&) const = default;
};

// The memory with what the model runs it on and the frame it is making.
struct DriverState : DriverMemory {
  Bytes image;
  Game game = Game::Rockman3;
  int frame = 0;
  DriverFrame out;
  // The address of the definitions' table, read from the header once; none when the image
  // is too short to hold it (a definition's read refuses then).
  std::optional<int> definitionTable;
};

// The state a model runs on, for the watches of its own layer.
const DriverState& StateOf(const DriverModel& model);

}  // namespace veltrano
