#pragma once
// The NES sound chip (NTSC 2A03) as the driver's register writes play it: two pulse voices with
// envelope, sweep and length counter, the triangle with its linear counter, the noise voice,
// the frame counter and the non-linear mixer, sampled at 44,100 Hz. The delta-modulation voice
// takes its register writes and stays silent.
//
// Use: Write the registers a frame writes, then Run the CPU cycles until the next frame's
// writes; the samples of that time are appended. Writes take effect at the point between two
// Runs, so a frame's writes all land at its start.
//
// Each sample is the mean of the chip's output over its time. Above the audible range the
// chip is followed by its means: a triangle with a timer period under 2 holds its mean level,
// and noise clocked more often than every 32 cycles mixes by the share of those 32 cycles it
// is on.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace veltrano {

inline constexpr std::int64_t kApuCpuClock = 1789773;  // Hz, NTSC
inline constexpr int kApuSampleRate = 44100;

// The voices, in the order the chip's status register $4015 has them; a voice's bit in a mute
// mask is 1 << its number.
enum ApuVoice : int {
  kApuSquare1 = 0,
  kApuSquare2 = 1,
  kApuTriangle = 2,
  kApuNoise = 3,
  kApuDpcm = 4,
};
inline constexpr int kApuVoiceCount = 5;
inline constexpr int kApuAllVoicesMask = (1 << kApuVoiceCount) - 1;

// One sample buffer per voice, indexed by ApuVoice.
using ApuVoiceSamples = std::array<std::vector<float>, kApuVoiceCount>;

// The mixer's two halves as the chip's output pin gives them, from 0 up to about 1 together:
// the pulse voices' volumes (0-15 each), and the triangle (0-15), noise (0-15) and
// delta-modulation (0-127) levels.
float ApuPulseOut(int pulse1, int pulse2);
float ApuTndOut(int triangle, int noise, int dpcm);

class Apu {
 public:
  // Powered on: every voice off and silent, the frame counter at the start of its 4-step
  // sequence, the output filters at rest.
  Apu();
  ~Apu();
  Apu(const Apu&) = delete;
  Apu& operator=(const Apu&) = delete;
  Apu(Apu&&) noexcept;
  Apu& operator=(Apu&&) noexcept;

  // A write to $4000-$4017; other addresses are ignored, and so are $4010-$4013 beyond being
  // accepted.
  void Write(std::uint16_t address, std::uint8_t value);

  // Plays on for cpuCycles and appends the samples that time completes, each in [-1, 1]. The
  // sample clock runs on across calls: over any split of the same cycles, the same samples.
  void Run(std::int64_t cpuCycles, std::vector<float>& mono);
  // As Run, but each voice alone into its own buffer, as if the others were muted: the stems
  // of one performance in one pass. The mute mask still silences its voices here.
  void RunVoices(std::int64_t cpuCycles, ApuVoiceSamples& voices);

  // Run and RunVoices keep separate output filters: use one of them for a performance.

  // Bits as ApuVoice; set bits are silent from the next Run on. A solo is the mask of all
  // others.
  void MuteVoices(int mask);
  int MutedVoices() const;

  // On (the default): the output goes through the console's high-pass filters (90 Hz, 440 Hz)
  // and low-pass filter (14 kHz), which centre it on 0, and is raised to the level at which
  // the emulator plays the same writes. Off: each sample is the mixer's level itself, averaged
  // over the sample's time, in [0, 1]; for measuring the chip's levels.
  void SetFiltered(bool filtered);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace veltrano
