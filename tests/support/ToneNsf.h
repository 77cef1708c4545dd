#pragma once
// NSF images of the Rockman 3-6 layout whose program is a few bytes of 6502 written for
// the tests: init starts constant tones (a square wave on square 1 unless said otherwise),
// play does nothing. So what an emulator makes of them is known exactly: tones of known
// frequencies and volumes.

#include <vector>

#include "generators/TestNsf.h"
#include "model/RegisterWrite.h"

namespace veltrano::test {

// The frequency of the square channels for a timer period of the NTSC sound chip.
double SquareHz(int period);

// Song N plays period periods[N-1] (below 0x100); the header counts periods.size() songs.
TestNsf ToneBySong(const std::vector<int>& periods);

// The frequency of the triangle channel for a timer period.
double TriangleHz(int period);

// One song: square 1 at squarePeriod and the triangle at trianglePeriod (both below 0x100),
// the other voices silent.
TestNsf SquareAndTriangle(int squarePeriod, int trianglePeriod);

// One song: square 1 at period `before`, from play call `frames` on (60 a second) at
// `after` (both below 0x100, frames below 0x10000).
TestNsf ToneChangingAfter(int before, int after, int frames);

// Every song plays period 0x100 + the byte at `address`, read when init runs, so what is
// heard follows the sound data. A sound effect at $8A08 (first byte 0x40) makes the
// track table valid; its first byte is the one read when `address` is $8A08.
inline constexpr int kToneEffectAddress = 0x8A08;
TestNsf ToneByDataByte(int address = kToneEffectAddress);

// One song whose init makes `writes` in their order, then returns; play does nothing. So the
// emulator plays what the same writes make of the sound chip from power-on, and the
// synthesizer can be handed them directly. Their frames are not looked at.
TestNsf WritingAtInit(const RegisterWrites& writes);

// Byte-code for the games' driver, and no driver code: music track 0 (song 1) holds a note
// on square 1 and one on the triangle, each an endless loop of that note, with a definition
// that is full at once and held. Only the driver model makes it sound.
TestNsf HeldNotesForTheModel();

}  // namespace veltrano::test
