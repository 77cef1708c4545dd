#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "model/Apu.h"
#include "model/internal/ApuUnits.h"

namespace veltrano {
namespace {

constexpr std::int64_t kQuarterFrame = 7457;
constexpr std::int64_t kSecond = kApuCpuClock;

// The chip with every voice enabled, played in stretches measured from power-on.
struct Chip {
  Apu apu;
  std::int64_t now = 0;

  explicit Chip(bool filtered = false) {
    apu.SetFiltered(filtered);
    apu.Write(0x4015, 0x0F);
  }
  void Write(std::uint16_t address, std::uint8_t value) { apu.Write(address, value); }
  // A pulse (voice 0 or 1) at a constant volume, never halted by its sweep unit.
  void Pulse(int voice, int period, std::uint8_t control = 0xBF, std::uint8_t sweep = 0x08,
             int lengthIndex = 1) {
    const auto base = static_cast<std::uint16_t>(0x4000 + 4 * voice);
    Write(base, control);
    Write(base + 1, sweep);
    Write(base + 2, static_cast<std::uint8_t>(period & 0xFF));
    Write(base + 3, static_cast<std::uint8_t>((lengthIndex << 3) | (period >> 8)));
  }
  void Triangle(int period, std::uint8_t control = 0xFF, int lengthIndex = 1) {
    Write(0x4008, control);
    Write(0x400A, static_cast<std::uint8_t>(period & 0xFF));
    Write(0x400B, static_cast<std::uint8_t>((lengthIndex << 3) | (period >> 8)));
  }
  void Noise(std::uint8_t mode, std::uint8_t control = 0x3F, int lengthIndex = 1) {
    Write(0x400C, control);
    Write(0x400E, mode);
    Write(0x400F, static_cast<std::uint8_t>(lengthIndex << 3));
  }
  std::vector<float> Play(std::int64_t cycles) {
    std::vector<float> samples;
    apu.Run(cycles, samples);
    now += cycles;
    return samples;
  }
  // The samples from `from` to `to`, in CPU cycles since power-on.
  std::vector<float> Between(std::int64_t from, std::int64_t to) {
    EXPECT_LE(now, from);
    Play(from - now);
    return Play(to - from);
  }
};

float Max(const std::vector<float>& samples) {
  return *std::max_element(samples.begin(), samples.end());
}
float Min(const std::vector<float>& samples) {
  return *std::min_element(samples.begin(), samples.end());
}
double Mean(const std::vector<float>& samples) {
  return std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
}
bool Sounding(const std::vector<float>& samples) { return Max(samples) - Min(samples) > 1e-4; }

// Rises through the middle of the samples' range: one per period of a tone.
int Rises(const std::vector<float>& samples) {
  const float middle = (Max(samples) + Min(samples)) / 2;
  int rises = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < middle && samples[i] >= middle) ++rises;
  }
  return rises;
}

// The pulse volume whose mixer level is nearest.
int PulseVolume(float level) {
  int best = 0;
  for (int volume = 1; volume < 16; ++volume) {
    if (std::abs(ApuPulseOut(volume, 0) - level) < std::abs(ApuPulseOut(best, 0) - level)) {
      best = volume;
    }
  }
  return best;
}

TEST(ApuMixer, NonLinearLevelsOfBothHalves) {
  struct Row {
    int pulse1, pulse2, triangle, noise, dpcm;
    float pulseOut, tndOut;
  };
  const Row rows[] = {
      {0, 0, 0, 0, 0, 0.0F, 0.0F},
      {1, 0, 15, 0, 0, 0.0116529F, 0.2464120F},
      {8, 7, 0, 15, 0, 0.1493768F, 0.1744305F},
      {15, 15, 15, 15, 0, 0.2584831F, 0.3733293F},
      {0, 0, 0, 0, 127, 0.0F, 0.5742637F},
      {0, 0, 15, 15, 127, 0.0F, 0.7415162F},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pulse1 * 100 + row.pulse2);
    EXPECT_NEAR(ApuPulseOut(row.pulse1, row.pulse2), row.pulseOut, 1e-6);
    EXPECT_NEAR(ApuTndOut(row.triangle, row.noise, row.dpcm), row.tndOut, 1e-6);
  }
}

TEST(ApuMixer, BothPulsesHighMixAsOneSumNotTwoLevels) {
  Chip chip;
  chip.apu.MuteVoices(1 << kApuTriangle);  // the triangle holds 15 from power-on
  chip.Pulse(0, 400, 0xFF);                // 75% duty, so both are high together
  chip.Pulse(1, 400, 0xFF);
  EXPECT_NEAR(Max(chip.Play(kSecond / 10)), ApuPulseOut(15, 15), 1e-6);
}

TEST(ApuPulse, FrequencyFollowsTheTimerPeriod) {
  for (int voice : {0, 1}) {
    for (int period : {50, 100, 253, 500, 1000, 2000}) {
      SCOPED_TRACE(testing::Message() << "voice " << voice << " period " << period);
      Chip chip;
      chip.apu.MuteVoices(1 << kApuTriangle);
      chip.Pulse(voice, period);
      const double hz = 1789773.0 / (16.0 * (period + 1));
      EXPECT_NEAR(Rises(chip.Play(kSecond)), hz, std::max(2.0, hz * 0.002));
    }
  }
}

TEST(ApuPulse, EachDutyIsHighItsFractionOfThePeriodAtTheConstantVolume) {
  const double fractions[] = {0.125, 0.25, 0.5, 0.75};
  for (int duty = 0; duty < 4; ++duty) {
    for (int volume : {1, 8, 15}) {
      SCOPED_TRACE(testing::Message() << "duty " << duty << " volume " << volume);
      Chip chip;
      chip.apu.MuteVoices(1 << kApuTriangle);
      chip.Pulse(0, 400, static_cast<std::uint8_t>(duty << 6 | 0x30 | volume));
      const std::vector<float> samples = chip.Play(kSecond);
      EXPECT_NEAR(Max(samples), ApuPulseOut(volume, 0), 1e-6);
      EXPECT_NEAR(Mean(samples) / ApuPulseOut(volume, 0), fractions[duty], 0.005);
    }
  }
}

TEST(ApuPulse, EnvelopeDecaysOneStepPerPeriodPlusOneQuarterFramesAndMayLoop) {
  struct Row {
    int period;
    bool loop;
    int quarterFrames;
    int volume;
  };
  // The first quarter frame after the restart sets 15; each period + 1 more take one off.
  const Row rows[] = {
      {0, false, 1, 15}, {0, false, 2, 14},   {0, false, 15, 1},   {0, false, 16, 0},
      {0, false, 40, 0}, {0, true, 17, 15},   {0, true, 18, 14},   {3, false, 4, 15},
      {3, false, 5, 14}, {3, false, 9, 13},   {3, false, 60, 1},   {3, false, 61, 0},
      {3, true, 65, 15}, {15, false, 240, 1}, {15, false, 241, 0}, {15, true, 257, 15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "period " << row.period << " loop " << row.loop << " after "
                                    << row.quarterFrames);
    Chip chip;
    chip.apu.MuteVoices(1 << kApuTriangle);
    // 75% duty at 1.1 kHz: every window has whole samples at the high level.
    chip.Pulse(0, 100, static_cast<std::uint8_t>(0xC0 | (row.loop ? 0x20 : 0) | row.period));
    const std::int64_t at = row.quarterFrames * kQuarterFrame + kQuarterFrame / 2;
    EXPECT_EQ(PulseVolume(Max(chip.Between(at, at + 2000))), row.volume);
  }
}

// The cycle of the k-th half frame (k >= 1) after a reset in the 4-step sequence.
std::int64_t HalfFrameAt(int k) {
  return k % 2 == 1 ? 14913 + (k - 1) / 2 * 29830 : k / 2 * 29830 - 1;
}

TEST(ApuLengthCounter, SilencesEachVoiceAfterItsCountUnlessHalted) {
  struct Row {
    int voice;
    int lengthIndex;
    int halfFrames;
  };
  const Row rows[] = {
      {0, 3, 2}, {0, 0, 10}, {1, 5, 4}, {1, 12, 14}, {2, 3, 2}, {2, 13, 12}, {3, 7, 6}, {3, 0, 10},
  };
  for (const Row& row : rows) {
    for (bool halt : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "voice " << row.voice << " index " << row.lengthIndex << " halt " << halt);
      Chip chip;
      if (row.voice != kApuTriangle) chip.apu.MuteVoices(1 << kApuTriangle);
      if (row.voice < 2) chip.Pulse(row.voice, 100, halt ? 0xBF : 0x9F, 0x08, row.lengthIndex);
      // The triangle's halt is also its linear counter's control: clear, it runs 127 quarters.
      if (row.voice == 2) chip.Triangle(100, halt ? 0xFF : 0x7F, row.lengthIndex);
      if (row.voice == 3) chip.Noise(0x04, halt ? 0x3F : 0x1F, row.lengthIndex);
      const std::int64_t end = HalfFrameAt(row.halfFrames);
      EXPECT_TRUE(Sounding(chip.Between(end - 3000, end - 100)));
      EXPECT_EQ(Sounding(chip.Between(end + 100, end + 3000)), halt);
    }
  }
}

TEST(ApuFrameCounter, FiveStepModeClocksAtOnceAndSpacesItsHalfFramesWider) {
  struct Row {
    std::uint8_t mode;
    int lengthIndex;
    std::int64_t silentFrom;
  };
  const Row rows[] = {
      {0x00, 0, HalfFrameAt(10)},
      {0x40, 3, HalfFrameAt(2)},  // the interrupt inhibit flag changes nothing here
      {0x80, 3, 14913},           // one half frame at the write, the next at 14913
      {0x80, 0, 164041},          // the tenth: 37282 cycles a sequence, two per sequence
      {0xC0, 5, 52195},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << int{row.mode} << " index " << row.lengthIndex);
    Chip chip;
    chip.apu.MuteVoices(1 << kApuTriangle);
    chip.Pulse(0, 100, 0x9F, 0x08, row.lengthIndex);
    chip.Write(0x4017, row.mode);
    EXPECT_TRUE(Sounding(chip.Between(row.silentFrom - 3000, row.silentFrom - 100)));
    EXPECT_FALSE(Sounding(chip.Between(row.silentFrom + 100, row.silentFrom + 3000)));
  }
}

TEST(ApuSweep, MutesBelowPeriodEightOrAboveTargetSevenFfEvenWhenDisabled) {
  struct Row {
    int period;
    std::uint8_t sweep;
    bool sounding;
  };
  const Row rows[] = {
      {7, 0x08, false},     {8, 0x08, true},      {0x3FF, 0x00, true}, {0x400, 0x00, false},
      {0x600, 0x01, false}, {0x600, 0x02, true},  {0x600, 0x09, true}, {0x7FF, 0x0F, true},
      {0x555, 0x01, true},  {0x556, 0x01, false},  // targets $7FF and $801
  };
  for (int voice : {0, 1}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message()
                   << "voice " << voice << " period " << row.period << " sweep " << int{row.sweep});
      Chip chip;
      chip.apu.MuteVoices(1 << kApuTriangle);
      chip.Pulse(voice, row.period, 0xBF, row.sweep);
      EXPECT_EQ(Sounding(chip.Play(kSecond / 10)), row.sounding);
    }
  }
}

TEST(ApuSweep, MovesThePeriodAtTheHalfFrameWithPulseOneNegatingOneFurther) {
  struct Row {
    int voice;
    std::uint8_t sweep;
    int period;  // after the first half frame
  };
  // Divider period 7: the next move comes eight half frames later.
  const Row rows[] = {
      {0, 0xF9, 31}, {1, 0xF9, 32}, {0, 0xF1, 96}, {1, 0xF1, 96},
      {0, 0x79, 64}, {1, 0xF8, 64}, {0, 0xFA, 47}, {1, 0xFA, 48},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "voice " << row.voice << " sweep " << int{row.sweep});
    Chip chip;
    chip.apu.MuteVoices(1 << kApuTriangle);
    chip.Pulse(row.voice, 64, 0xBF, row.sweep);
    const std::int64_t from = HalfFrameAt(1) + 100;
    const std::int64_t to = HalfFrameAt(8) - 100;
    const double hz = 1789773.0 / (16.0 * (row.period + 1));
    EXPECT_NEAR(Rises(chip.Between(from, to)), hz * (to - from) / kSecond, 1.5);
  }
}

TEST(ApuTriangle, FrequencyFollowsTheTimerPeriod) {
  for (int period : {20, 50, 200, 500, 2000}) {
    SCOPED_TRACE(period);
    Chip chip;
    chip.Triangle(period);
    const double hz = 1789773.0 / (32.0 * (period + 1));
    // The wave starts at the first quarter frame, which loads the linear counter.
    EXPECT_NEAR(Rises(chip.Between(kQuarterFrame, kQuarterFrame + kSecond)), hz,
                std::max(2.0, hz * 0.002));
  }
}

TEST(ApuTriangle, LinearCounterStopsTheWaveAfterItsReloadInQuarterFrames) {
  // Control clear: the first quarter frame loads the counter, each later one counts down.
  for (int reload : {1, 4, 10, 40}) {
    SCOPED_TRACE(reload);
    Chip chip;
    chip.Triangle(100, static_cast<std::uint8_t>(reload));
    const std::int64_t end = (reload + 1) * kQuarterFrame;
    EXPECT_TRUE(Sounding(chip.Between(end - 3000, end - 300)));
    const std::vector<float> after = chip.Between(end + 300, end + 30000);
    EXPECT_FALSE(Sounding(after));
  }
}

TEST(ApuTriangle, UltrasonicPeriodsHoldTheWavesMeanLevel) {
  for (int period : {0, 1}) {
    SCOPED_TRACE(period);
    Chip chip;
    chip.Triangle(period);
    // From the first quarter frame on, which starts its linear counter.
    const std::vector<float> samples = chip.Between(kQuarterFrame + 100, kSecond / 10);
    EXPECT_NEAR(Min(samples), Max(samples), 1e-6);
    EXPECT_NEAR(Max(samples), 159.79 / (8227 / 7.5 + 100), 1e-6);
  }
}

TEST(ApuNoise, ShiftRegisterRepeatsAfter32767StepsOr93InShortMode) {
  for (bool shortMode : {false, true}) {
    apu::Noise noise;
    noise.shortMode = shortMode;
    int steps = 0;
    do {
      noise.Step();
      ++steps;
    } while (noise.shifter != 1 && steps < 40000);
    EXPECT_EQ(steps, shortMode ? 93 : 32767);
  }
}

// The noise timer's periods in CPU cycles, by the index in $400E.
constexpr std::int64_t kNoisePeriods[16] = {4,   8,   16,  32,  64,  96,   128,  160,
                                            202, 254, 380, 508, 762, 1016, 2034, 4068};

TEST(ApuNoise, ChangesLevelAsTheShiftRegisterAtEachPeriod) {
  for (int index = 5; index < 16; ++index) {  // from here on a period spans two samples
    for (bool shortMode : {false, true}) {
      SCOPED_TRACE(testing::Message() << "index " << index << " short " << shortMode);
      // The register's own output bit over one second, clocked every period.
      apu::Noise reference;
      reference.shortMode = shortMode;
      int changes = 0;
      for (std::int64_t t = kNoisePeriods[index]; t < kSecond; t += kNoisePeriods[index]) {
        const int before = reference.shifter & 1;
        reference.Step();
        if ((reference.shifter & 1) != before) ++changes;
      }
      Chip chip;
      chip.apu.MuteVoices(1 << kApuTriangle);
      chip.Noise(static_cast<std::uint8_t>((shortMode ? 0x80 : 0) | index));
      const std::vector<float> samples = chip.Play(kSecond);
      const float middle = ApuTndOut(0, 15, 0) / 2;
      int crossings = 0;
      for (std::size_t i = 1; i < samples.size(); ++i) {
        if ((samples[i - 1] < middle) != (samples[i] < middle)) ++crossings;
      }
      EXPECT_NEAR(crossings, changes, 2);
    }
  }
}

TEST(ApuNoise, FastPeriodsAreOnHalfTheTimeAtTheirVolume) {
  for (int index = 0; index < 5; ++index) {
    for (int volume : {4, 15}) {
      SCOPED_TRACE(testing::Message() << "index " << index << " volume " << volume);
      Chip chip;
      chip.apu.MuteVoices(1 << kApuTriangle);
      chip.Noise(static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(0x30 | volume));
      const std::vector<float> samples = chip.Play(kSecond);
      EXPECT_NEAR(Mean(samples) / ApuTndOut(0, volume, 0), 0.5, 0.01);
      EXPECT_LE(Max(samples), ApuTndOut(0, volume, 0) + 1e-6);
    }
  }
}

TEST(ApuStatus, ClearingAVoicesBitSilencesItAndKeepsItFromStarting) {
  for (int voice = 0; voice < 4; ++voice) {
    SCOPED_TRACE(voice);
    Chip chip;
    if (voice != kApuTriangle) chip.apu.MuteVoices(1 << kApuTriangle);
    const auto start = [&] {
      if (voice < 2) chip.Pulse(voice, 200);
      if (voice == 2) chip.Triangle(200);
      if (voice == 3) chip.Noise(0x04);
    };
    start();
    EXPECT_TRUE(Sounding(chip.Play(kSecond / 20)));
    chip.Write(0x4015, static_cast<std::uint8_t>(0x0F & ~(1 << voice)));
    EXPECT_FALSE(Sounding(chip.Play(kSecond / 20)));
    start();
    EXPECT_FALSE(Sounding(chip.Play(kSecond / 20)));
    chip.Write(0x4015, 0x0F);
    start();
    EXPECT_TRUE(Sounding(chip.Play(kSecond / 20)));
  }
}

// All four voices at once, for the tests of the output as a whole.
void StartAllVoices(Chip& chip) {
  chip.Pulse(0, 253, 0x7F);
  chip.Pulse(1, 320, 0xB8);
  chip.Triangle(400);
  chip.Noise(0x06, 0x36);
}

TEST(ApuOutput, WritesOutsideTheToneVoicesChangeNothing) {
  Chip plain;
  StartAllVoices(plain);
  Chip written;
  StartAllVoices(written);
  for (std::uint16_t address :
       {0x3FFF, 0x4010, 0x4011, 0x4012, 0x4013, 0x4014, 0x4016, 0x4018, 0x5015, 0x0000, 0xFFFF}) {
    written.Write(address, 0xFF);
  }
  EXPECT_EQ(plain.Play(kSecond / 2), written.Play(kSecond / 2));
}

TEST(ApuOutput, FilteredOutputIsCentredStartsAtZeroAndStaysInRange) {
  Chip chip(true);
  StartAllVoices(chip);
  const std::vector<float> samples = chip.Play(2 * kSecond);
  EXPECT_EQ(samples.front(), 0.0F);
  EXPECT_NEAR(Mean(samples), 0.0, 0.005);
  EXPECT_GT(Max(samples), 0.1F);
  EXPECT_LT(Min(samples), -0.1F);
  EXPECT_LE(Max(samples), 1.0F);
  EXPECT_GE(Min(samples), -1.0F);
}

// All four voices at volume 15, in the alignments that swing the filtered output furthest:
// both pulses rising together on a low note while the noise and a high triangle add their
// steps. The output is scaled up to the emulator's level; these still stay under full scale,
// where the output would be cut off, and come near it, so the scale leaves no headroom unused.
TEST(ApuOutput, TheLoudestCombinationsOfAllVoicesDoNotClip) {
  const struct {
    int duty1, period1, duty2, period2, triangle;
    std::uint8_t noise;
  } cases[] = {
      {0, 1000, 0, 1000, 100, 0x0D},  // in unison, 12.5% duty
      {1, 1069, 3, 208, 66, 0x88},    // short-mode noise
      {0, 1537, 0, 1537, 82, 0x8D},  {1, 609, 3, 1503, 60, 0x89},
      {2, 1664, 1, 1664, 39, 0x09},  {3, 0x7FF, 3, 0x7FF, 0x7FF, 0x0F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.period1 << " " << c.period2 << " " << c.triangle);
    Chip chip(true);
    chip.Pulse(0, c.period1, static_cast<std::uint8_t>(c.duty1 << 6 | 0x3F));
    chip.Pulse(1, c.period2, static_cast<std::uint8_t>(c.duty2 << 6 | 0x3F));
    chip.Triangle(c.triangle);
    chip.Noise(c.noise);
    const std::vector<float> samples = chip.Play(2 * kSecond);
    const float peak = std::max(Max(samples), -Min(samples));
    EXPECT_LT(peak, 1.0F);
    EXPECT_GT(peak, 0.75F);
  }
}

TEST(ApuOutput, SampleCountStaysExactOverAnySplitOfTheCycles) {
  Chip whole(true);
  StartAllVoices(whole);
  Chip split(true);
  StartAllVoices(split);
  const std::int64_t total = 3 * kSecond + 12345;
  const std::vector<float> expected = whole.Play(total);
  std::vector<float> pieces;
  std::uint32_t random = 12345;
  std::int64_t done = 0;
  while (done < total) {
    random = random * 1103515245U + 12345U;
    const std::int64_t piece = std::min<std::int64_t>(total - done, (random >> 8) % 1000);
    split.apu.Run(piece, pieces);
    done += piece;
  }
  EXPECT_EQ(expected.size(), static_cast<std::size_t>(total * kApuSampleRate / kApuCpuClock));
  ASSERT_EQ(pieces.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(pieces[i], expected[i], 1e-6) << i;
}

TEST(ApuOutput, MutedVoicesFallSilentFromTheNextRun) {
  Chip chip;
  StartAllVoices(chip);
  EXPECT_TRUE(Sounding(chip.Play(kSecond / 10)));
  chip.apu.MuteVoices(0x0F);
  EXPECT_EQ(chip.apu.MutedVoices(), 0x0F);
  chip.Play(1000);  // the sample under way when the mask changed still has some of the sound
  EXPECT_EQ(Max(chip.Play(kSecond / 10)), 0.0F);
  chip.apu.MuteVoices(1 << kApuTriangle | 1 << kApuNoise);
  const std::vector<float> pulses = chip.Play(kSecond / 10);
  EXPECT_TRUE(Sounding(pulses));
  EXPECT_LE(Max(pulses), ApuPulseOut(15, 8) + 1e-6);
}

TEST(ApuOutput, EachStemIsItsVoiceSoloedAndMutedStemsAreSilent) {
  Chip stems(true);
  StartAllVoices(stems);
  stems.apu.MuteVoices(1 << kApuNoise);
  ApuVoiceSamples voices;
  stems.apu.RunVoices(kSecond / 2, voices);
  for (int voice = 0; voice < kApuVoiceCount; ++voice) {
    SCOPED_TRACE(voice);
    Chip solo(true);
    StartAllVoices(solo);
    solo.apu.MuteVoices(kApuAllVoicesMask & ~(1 << voice));
    const std::vector<float> expected = solo.Play(kSecond / 2);
    ASSERT_EQ(voices[voice].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const float want = voice == kApuNoise ? 0.0F : expected[i];
      ASSERT_NEAR(voices[voice][i], want, 1e-6) << i;
    }
    EXPECT_EQ(Sounding(expected), voice != kApuDpcm);
  }
}

}  // namespace
}  // namespace veltrano
