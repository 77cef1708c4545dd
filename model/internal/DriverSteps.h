#pragma once
// The driver's routines that the music and the effect share, and the effect's own.

#include <array>

#include "model/internal/DriverState.h"

namespace veltrano::driver {

[[noreturn]] void ReadOutside(int address);

// A byte of the sound data; an address outside it throws an Exception naming it. Inline:
// the driver reads a few bytes per channel and frame.
inline int ReadByte(const DriverState& state, int address) {
  const long offset = FileOffsetOfAddress(address);
  if (address < kSoundBase || offset >= static_cast<long>(state.image.size())) ReadOutside(address);
  return state.image[static_cast<size_t>(offset)];
}
// A big-endian address at address.
int ReadAddress(const DriverState& state, int address);
std::array<int, 8> DefinitionBytes(const DriverState& state, int definition);

void Write(DriverState& state, int reg, int value);
// $30 to the volume register ($00 to the triangle's).
void Silence(DriverState& state, int channel);
// Silences every channel in mask, forgets their period-high bytes and resets the sweeps and
// the voice switches, as the driver does when a channel changes hands.
void ChangeHands(DriverState& state, int mask);

// Sets up a note with attack at packed period `packed`; a bend from `from` when bending.
void Attack(Voice& voice, int channel);
void Release(Voice& voice, int channel);
// One frame of a sounding voice: its envelope and pitch step, and the writes when `write`.
// `music` selects the music's fade and triangle gate; keyOffTimer is the music's timer
// the triangle's fade looks at.
void StepVoice(DriverState& state, Voice& voice, int channel, bool write, bool music,
               int keyOffTimer);

// The effect: its start (the priority byte at address), its end, its stream each frame,
// and its part of a channel it owns.
void StartEffect(DriverState& state, int address);
void StopEffect(DriverState& state, bool forget);
void RunEffectStream(DriverState& state);
void PlayEffectChannel(DriverState& state, int channel);

inline int Signed8(int value) { return static_cast<std::int8_t>(value & 0xFF); }

}  // namespace veltrano::driver
