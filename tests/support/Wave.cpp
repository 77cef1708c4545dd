#include "support/Wave.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace veltrano::test {

Wave ReadWav(const std::string& path) {
  SF_INFO info = {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr)
    throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
  Wave wave{info.samplerate, info.channels, info.format, {}};
  wave.samples.resize(static_cast<size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_short(file, wave.samples.data(), info.frames);
  sf_close(file);
  if (read != info.frames) throw std::runtime_error("short read " + path);
  return wave;
}

std::vector<std::int16_t> Channel(std::span<const std::int16_t> stereo, int channel, size_t from,
                                  size_t to) {
  std::vector<std::int16_t> mono;
  for (size_t frame = from; frame < to && 2 * frame + 1 < stereo.size(); ++frame)
    mono.push_back(stereo[2 * frame + static_cast<size_t>(channel)]);
  return mono;
}

double CrossingHz(std::span<const std::int16_t> mono, int sampleRate) {
  if (mono.empty()) return 0;
  int peak = 0;
  for (std::int16_t s : mono) peak = std::max(peak, std::abs(static_cast<int>(s)));
  const int threshold = peak / 4;
  int crossings = 0;
  bool low = false;
  for (std::int16_t s : mono) {
    if (s < -threshold) low = true;
    if (low && s > threshold) {
      ++crossings;
      low = false;
    }
  }
  return crossings * static_cast<double>(sampleRate) / static_cast<double>(mono.size());
}

double Rms(std::span<const std::int16_t> mono) {
  if (mono.empty()) return 0;
  double sum = 0;
  for (std::int16_t s : mono) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(mono.size()));
}

}  // namespace veltrano::test
