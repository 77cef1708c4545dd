#pragma once
// Looking at rendered sound: WAV files read back, and the pitch and loudness of samples.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace veltrano::test {

struct Wave {
  int sampleRate = 0;
  int channels = 0;
  int format = 0;                     // libsndfile's format word
  std::vector<std::int16_t> samples;  // interleaved
  size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};
Wave ReadWav(const std::string& path);

// One channel of interleaved stereo, frames [from, to).
std::vector<std::int16_t> Channel(std::span<const std::int16_t> stereo, int channel, size_t from,
                                  size_t to);

// Upward crossings through zero per second: a swing from below -threshold to above
// +threshold counts once, so ringing around an edge is not counted as cycles.
double CrossingHz(std::span<const std::int16_t> mono, int sampleRate);
double Rms(std::span<const std::int16_t> mono);

}  // namespace veltrano::test
