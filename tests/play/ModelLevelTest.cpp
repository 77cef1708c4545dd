// The synthesizer against the emulator on the same register writes: the player switches
// between the two while a song plays, so they must be heard at one level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/Apu.h"
#include "play/NsfPlayer.h"
#include "support/ToneNsf.h"
#include "support/Wave.h"

namespace veltrano {
namespace {

// Tones held from init on: constant volume 15, length counters halted, sweep off.
RegisterWrites Pulse(int voice, int duty, int period) {
  const auto base = static_cast<std::uint16_t>(0x4000 + 4 * voice);
  return {{0, base, static_cast<std::uint8_t>(duty << 6 | 0x3F)},
          {0, static_cast<std::uint16_t>(base + 1), 0x08},
          {0, static_cast<std::uint16_t>(base + 2), static_cast<std::uint8_t>(period & 0xFF)},
          {0, static_cast<std::uint16_t>(base + 3), static_cast<std::uint8_t>(8 | period >> 8)}};
}
RegisterWrites Triangle(int period) {
  return {{0, 0x4008, 0xFF},
          {0, 0x400A, static_cast<std::uint8_t>(period & 0xFF)},
          {0, 0x400B, static_cast<std::uint8_t>(8 | period >> 8)}};
}
RegisterWrites Noise(int mode) {
  return {{0, 0x400C, 0x3F}, {0, 0x400E, static_cast<std::uint8_t>(mode)}, {0, 0x400F, 0x08}};
}
// The voices of `tones`, enabled together.
RegisterWrites Playing(std::initializer_list<RegisterWrites> tones) {
  RegisterWrites writes = {{0, 0x4015, 0x0F}};
  for (const RegisterWrites& tone : tones) writes.insert(writes.end(), tone.begin(), tone.end());
  return writes;
}

// Both measure half a second after the first, in which the filters settle.
constexpr int kSettleMs = 500;
constexpr int kMeasureMs = 500;

double EmulatorRms(const RegisterWrites& writes) {
  NsfPlayer player(test::WritingAtInit(writes).image());
  player.Start(1);
  player.Skip(kSettleMs);
  std::vector<std::int16_t> stereo(kMeasureMs * kSampleRate / 1000 * kOutputChannels);
  player.Render(stereo);
  return test::Rms(test::Channel(stereo, 0, 0, stereo.size() / kOutputChannels));
}

double ModelRms(const RegisterWrites& writes) {
  Apu apu;
  for (const RegisterWrite& write : writes) apu.Write(write.address, write.value);
  std::vector<float> samples;
  apu.Run(kApuCpuClock * kSettleMs / 1000, samples);
  samples.clear();
  apu.Run(kApuCpuClock * kMeasureMs / 1000, samples);
  std::vector<std::int16_t> heard;
  for (float sample : samples)
    heard.push_back(static_cast<std::int16_t>(std::lround(sample * 32767)));
  return test::Rms(heard);
}

// A pulse in the range of melodies is the reference: one gain puts every duty and either pulse
// within about half a decibel of the emulator's level (a little under it: more would clip the
// loudest combinations of all voices). The other rows differ by what one gain cannot change, each
// by a known amount: the chip's mixer compresses two pulses together and weighs the triangle and
// noise otherwise than the emulator's linear sum, and the console's 440 Hz high-pass thins
// low tones, which the emulator filters at 80 Hz only.
TEST(ModelLevel, TheSynthesizerPlaysTonesAtTheEmulatorsLevel) {
  const struct {
    const char* tone;
    RegisterWrites writes;
    double decibels;  // the model's RMS over the emulator's
  } cases[] = {
      {"pulse 1, 12.5%, 880 Hz", Playing({Pulse(0, 0, 126)}), -0.5},
      {"pulse 1, 25%, 880 Hz", Playing({Pulse(0, 1, 126)}), -0.5},
      {"pulse 1, 50%, 880 Hz", Playing({Pulse(0, 2, 126)}), -0.65},
      {"pulse 1, 75%, 880 Hz", Playing({Pulse(0, 3, 126)}), -0.5},
      {"pulse 2, 50%, 880 Hz", Playing({Pulse(1, 2, 126)}), -0.65},
      {"pulse 1, 50%, 1.1 kHz", Playing({Pulse(0, 2, 100)}), -0.4},
      {"pulse 1, 50%, 440 Hz", Playing({Pulse(0, 2, 253)}), -2.1},
      {"both pulses, 50%, 880 Hz together", Playing({Pulse(0, 2, 126), Pulse(1, 2, 126)}), -1.9},
      {"both pulses, 50%, 880 Hz and 660 Hz", Playing({Pulse(0, 2, 126), Pulse(1, 2, 169)}), -2.1},
      {"triangle, 440 Hz", Playing({Triangle(126)}), 0.7},
      {"triangle, 220 Hz", Playing({Triangle(253)}), -3.3},
      {"noise, period 96", Playing({Noise(0x06)}), 1.3},
      {"noise, short, period 96", Playing({Noise(0x86)}), 1.3},
  };
  for (const auto& c : cases) {
    const double measured = 20 * std::log10(ModelRms(c.writes) / EmulatorRms(c.writes));
    EXPECT_NEAR(measured, c.decibels, 0.25) << c.tone;
  }
}

}  // namespace
}  // namespace veltrano
