#pragma once
// What the player window and the render ask of a player of one song at a time: the emulator
// running the image's own driver code (NsfPlayer), or the driver model heard through the
// sound chip synthesizer (ModelPlayer). Interleaved 16-bit stereo at 44.1 kHz.

#include <cstdint>
#include <span>

namespace veltrano {

class SongPlayer {
 public:
  virtual ~SongPlayer() = default;

  virtual int SongCount() const = 0;
  // Song numbers run from 1, as NSF players count them. Throws Exception for a song outside
  // 1..SongCount().
  virtual void Start(int song) = 0;
  // The song started last; 0 before the first.
  virtual int Song() const = 0;
  bool Started() const { return Song() > 0; }

  // Fills interleaved left/right samples; silence before Start.
  virtual void Render(std::span<std::int16_t> stereo) = 0;

  // Bits of VoiceBit; set bits are silent from the next Render on.
  virtual void MuteVoices(int mask) = 0;
  virtual int MutedVoices() const = 0;

  // Plays on for milliseconds without output; counted as played.
  virtual void Skip(int milliseconds) = 0;
  // Goes to milliseconds from the song's start, back or forth.
  virtual void SeekTo(int milliseconds) = 0;
  // Time rendered or skipped since Start.
  virtual int PlayedMilliseconds() const = 0;
  // Goes to where the driver's call `frame` (0: the init call that starts the song) makes
  // its writes, back or forth: the next sample is the first that hears them. A note is
  // heard from the frame it is set up for, so this plays from the note's very start.
  virtual void SeekToDriverFrame(int frame) = 0;
  // The driver call whose writes the next sample hears; 0 before the first per-frame call.
  virtual int HeardDriverFrame() const = 0;
  // The output fades linearly to silence from startMs over lengthMs, then stays silent.
  virtual void SetFade(int startMs, int lengthMs) = 0;
};

}  // namespace veltrano
