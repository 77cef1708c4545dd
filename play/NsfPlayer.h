#pragma once
// One song of an NSF image at a time, rendered to 16-bit stereo samples.

#include <cstdint>
#include <span>

#include "play/SongPlayer.h"
#include "sound/RockmanNsfConst.h"

struct Music_Emu;

namespace veltrano {

inline constexpr int kSampleRate = 44100;
inline constexpr int kOutputChannels = 2;

// The five voices of the NES sound chip, as bits of a mute mask.
enum VoiceBit : int {
  kSquare1Bit = 1 << 0,
  kSquare2Bit = 1 << 1,
  kTriangleBit = 1 << 2,
  kNoiseBit = 1 << 3,
  kDpcmBit = 1 << 4,
};
inline constexpr int kVoiceCount = 5;
inline constexpr int kAllVoicesMask = (1 << kVoiceCount) - 1;
// Each voice's name in file names, in the order of the bits (the emulator's own order).
inline constexpr const char* kVoiceFileNames[kVoiceCount] = {"square1", "square2", "triangle",
                                                             "noise", "dpcm"};

// The time between two calls of an NSF's play routine as the emulator times them: the NES's
// own frame for the header's standard rate (NTSC 16666 us, PAL 20000 us, or 0), else the
// header's microseconds in whole master clocks of the region's chip.
double PlayCallSeconds(ConstByteSpan image);

class NsfPlayer : public SongPlayer {
 public:
  // Keeps its own copy of the image, so later edits of the caller's bytes are not heard
  // until a new player is made. Throws Exception when the emulator refuses the image.
  explicit NsfPlayer(ConstByteSpan image);
  ~NsfPlayer() override;
  NsfPlayer(const NsfPlayer&) = delete;
  NsfPlayer& operator=(const NsfPlayer&) = delete;

  int SongCount() const override { return songCount_; }
  // Song numbers run from 1, as NSF players count them: song N starts the init routine
  // with N-1 in A. Throws Exception for a song outside 1..SongCount().
  void Start(int song) override;
  int Song() const override { return song_; }

  // Fills interleaved left/right samples; silence before Start.
  void Render(std::span<std::int16_t> stereo) override;

  // Bits of VoiceBit; set bits are silent from the next Render on.
  void MuteVoices(int mask) override;
  int MutedVoices() const override { return mutedVoices_; }

  // Plays on for milliseconds without output, fast; counted as played.
  void Skip(int milliseconds) override;
  // Goes to `milliseconds` from the song's start, back or forth, as if played up to there
  // without output (back: from the start again).
  void SeekTo(int milliseconds) override;
  // The song's position: time rendered or skipped since Start.
  int PlayedMilliseconds() const override;
  // The emulator calls the play routine at the header's rate (see PlayCallSeconds).
  void SeekToDriverFrame(int frame) override;
  int HeardDriverFrame() const override;
  // The output fades linearly to silence from startMs over lengthMs, then stays silent.
  void SetFade(int startMs, int lengthMs) override;

 private:
  double GainAt(std::int64_t frame) const;
  void SeekToFrame(std::int64_t frame);

  Music_Emu* emu_ = nullptr;
  int songCount_ = 0;
  int song_ = 0;
  int mutedVoices_ = 0;
  std::int64_t framesPlayed_ = 0;
  double samplesPerPlayCall_ = 0;
  std::int64_t fadeStartFrame_ = -1;
  std::int64_t fadeFrames_ = 0;
};

}  // namespace veltrano
