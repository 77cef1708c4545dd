#pragma once
// The games' sound driver, run on the byte-code frame by frame: what it writes to the sound
// chip, where each channel's stream stands and which notes it reads. Frame 0 is the init call
// that starts a sound, frame k the k-th per-frame call. No 6502 code runs: the driver's rules
// are applied to the bytes of the image directly.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "model/RegisterWrite.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

// The four drivers behave alike but for one rule: Rockman 6 writes a period of 0 (after the
// channel's pitch offset) as 1.
enum class Game { Rockman3, Rockman4, Rockman5, Rockman6 };

// SQ1, SQ2, TRI, NOI: the driver's order everywhere.
inline constexpr int kDriverChannels = 4;
inline constexpr int kNoiseChannel = 3;
inline constexpr int kTriangleChannel = 2;

// The pitch a NoteRead gives for a rest.
inline constexpr int kRestPitch = -1;

// A note or rest byte of a music stream, as the driver set it up.
struct NoteRead {
  int frame = 0;
  int channel = 0;
  // The pitch index 0-95 (squares and triangle: the period table's index; noise: the noise
  // value 0-15 written to $400E), or kRestPitch.
  int pitch = kRestPitch;
  // A tied note: no new attack, the sound goes on (its pitch only counts under a bend).
  bool continuation = false;
  // The note's length in ticks.
  int ticks = 0;
  int address = 0;
  // The channel's volume (the low bits of its last 07) when the byte was read.
  int volume = 0;
  // The tempo in force once the byte was read: 256 * ticks + fraction, as 05 sets it.
  int tempo = 0;
};

// One music channel at the end of a frame.
struct ChannelStatus {
  // The address of the next byte the stream reads; 0 when the channel has no stream.
  int position = 0;
  // The channel's end command was read in this frame.
  bool ended = false;
  // The endless jump was taken in this frame (the song's loop).
  bool jumpedBack = false;
  // The timer period the music's voice stood at in this frame's step, its bend included, as
  // the period table counts it (the pitch offset 0C and vibrato left out); 0 for the noise
  // and for a frame without a step (a note is only being read).
  int period = 0;
  // The tempo (256 * ticks + fraction) of the last 05 the channel read in this frame; -1 for
  // none.
  int tempoSet = -1;
};

// What one call of the driver did.
struct DriverFrame {
  int frame = 0;
  RegisterWrites writes;  // in the driver's order
  std::array<ChannelStatus, kDriverChannels> channels{};
  std::vector<NoteRead> notes;  // in the order the driver read them
  // A sound effect is still running at the end of the frame.
  bool effectPlaying = false;
  // The ticks the music channels consume in this frame (in frame 1 they only read).
  int ticks = 0;
};

struct DriverState;

class DriverModel {
 public:
  // The model keeps its own copy of the whole NSF image (header included).
  explicit DriverModel(ConstByteSpan image, Game game = Game::Rockman3);
  ~DriverModel();
  DriverModel(const DriverModel&) = delete;
  DriverModel& operator=(const DriverModel&) = delete;

  // The init entry: sound number `sound` (song N is sound N-1; F0-FF are the driver's
  // commands, `parameter` their Y). Its writes belong to the current frame: frame 0 before
  // the first Play.
  DriverFrame Start(int sound, int parameter = 0);
  // One per-frame call: frame 1, 2, ...
  DriverFrame Play();
  // Play without the copy: the model's own frame, valid until the next Start, Play or
  // Advance. Its vectors keep their room from frame to frame, so a caller that looks at each
  // frame once and keeps nothing of it allocates nothing per frame.
  const DriverFrame& Advance();

  // Any byte read outside the sound data throws an Exception naming the address; so do an
  // opcode the driver has no handler for and a stream that loops without a note.
  //
  // Left out: the vibrato of the noise channel and a bend on an effect's noise note (the
  // noise value keeps its note's value here).

 private:
  friend const DriverState& StateOf(const DriverModel& model);

  std::unique_ptr<DriverState> state_;
};

// Frames 0 to lastFrame of sound `sound` started alone.
std::vector<DriverFrame> RunSound(ConstByteSpan image, Game game, int sound, int lastFrame);

// The game a number 3-6 names, or false.
bool GameOfNumber(int number, Game& game);

// A game the user named, or none: the image's own game then (GameToPlay).
using GameChoice = std::optional<Game>;
// The game whose own sound image this is, told by its track count (each game's driver is
// built for its own: 57, 71, 76 or 102 tracks); none for any other count.
std::optional<Game> GameOfImage(ConstByteSpan image);
// The game chosen, else the image's own, else Rockman 3.
Game GameToPlay(ConstByteSpan image, GameChoice chosen);

}  // namespace veltrano
