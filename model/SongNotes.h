#pragma once
// The notes a song plays, as a reader of music sees them: each note byte with the tied bytes
// that continue it, where it starts in frames and in ticks, its pitch as a MIDI key; and the
// same notes as a Standard MIDI File.

#include <string>
#include <vector>

#include "model/DriverModel.h"
#include "model/SongLength.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

// From `tick` on, a note sounds `semitones` away from its key: the driver's pitch bend (0D)
// gliding into the note or, on a tied note, gliding on; 0 brings it back to its key.
struct NoteBend {
  int tick = 0;
  double semitones = 0;
};

// A note with the tied notes that continue it (they sound on without a new attack).
struct SongNote {
  int channel = 0;
  // The frame it is first heard in: the frame after the driver reads it.
  int frame = 0;
  // Frames until the channel's next note or rest is read (or the channel ends).
  int frames = 0;
  // Its start in the channel's ticks from the song's start, and its length with the ties.
  int tick = 0;
  int ticks = 0;
  int pitch = 0;  // as NoteRead gives it
  int key = 0;    // MIDI: C4 = 60; noise: its value 0-15
  int volume = 0;
  int address = 0;  // of its first note byte
  // Each change of its pitch against its key, frame by frame, vibrato left out; the first at
  // its own tick when it starts away from its key or the note before left the channel bent.
  // None on the noise.
  std::vector<NoteBend> bends{};
};

// The tempo from `tick` on (256 * ticks + fraction a frame).
struct TempoMark {
  int tick = 0;
  int tempo = 0;
};

struct SongNotes {
  std::vector<SongNote> notes;    // channel by channel, each in playing order
  std::vector<TempoMark> tempos;  // the first at tick 0, then at each change
  int loopTick = -1;              // where the looped part starts; -1 for a song that does not loop
  SongLength length;              // how long the song plays, which the notes follow
};

// The notes of sound `sound` played alone: its intro and `passes` (1 or more) passes of the
// song's loop (see SongLength: every looping channel plays on to the same tick, a note that
// reaches past it cut there, and at least until the last channel that ends has ended), or
// each channel up to its end; at most kMaxSongFrames frames. Throws the model's Exception
// for a sound it cannot run.
SongNotes CollectSongNotes(ConstByteSpan image, Game game, int sound, int passes);

// The MIDI key of a pitch index on channel c (the triangle sounds an octave lower).
int MidiKeyOf(int channel, int pitch);
// "C4", "D#5" for a MIDI key; the noise's value as "N5".
std::string PitchName(int channel, int key);

// Ticks a quarter note lasts: the driver's and the file's alike.
inline constexpr int kTicksPerQuarter = 48;
// The pitch-bend range the file sets, in semitones: two octaves, as wide as most synthesizers
// follow; a glide beyond it is written as far as the range goes.
inline constexpr int kMidiBendSemitones = 24;
// A type 1 file: a conductor track of tempos and a "loop" marker, then SQ1, SQ2, TRI and NOI
// on MIDI channels 0, 1, 2 and 9; a square's or the triangle's track with notes opens with
// the pitch-bend range (RPN 0) and bends its notes as they glide.
Bytes SongMidiBytes(const SongNotes& song);

}  // namespace veltrano
