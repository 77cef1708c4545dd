#include "model/Apu.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "model/internal/ApuUnits.h"

namespace veltrano {

namespace {

constexpr double PulseOut(int sum) { return sum == 0 ? 0.0 : 95.88 / (8128.0 / sum + 100.0); }

constexpr double TndOut(double triangle, double noise, double dpcm) {
  const double weighted = triangle / 8227.0 + noise / 12241.0 + dpcm / 22638.0;
  if (weighted == 0.0) return 0.0;
  return 159.79 / (1.0 / weighted + 100.0);
}

// The mixer's levels for every input the four tone voices give, looked up per change.
struct MixerTables {
  std::array<float, 31> pulse{};                // by the sum of both pulse volumes
  std::array<std::array<float, 16>, 31> tnd{};  // by twice the triangle level, then noise

  constexpr MixerTables() {
    for (int sum = 0; sum < 31; ++sum) pulse[sum] = static_cast<float>(PulseOut(sum));
    for (int triangle2 = 0; triangle2 < 31; ++triangle2) {
      for (int noise = 0; noise < 16; ++noise) {
        tnd[triangle2][noise] = static_cast<float>(TndOut(triangle2 / 2.0, noise, 0));
      }
    }
  }
};

constexpr MixerTables kMixer;

// What each voice hands the mixer at one moment, mutes applied.
struct VoiceLevels {
  int pulse1 = 0;
  int pulse2 = 0;
  int triangle2 = 0;  // twice the triangle level
  int noise = 0;      // its volume while its output bit is on
  int noiseOn = 0;    // eighths of the time it is on

  bool operator==(const VoiceLevels&) const = default;
};

// The filtered output's scale. Unscaled, a pulse at volume 15 swings 0.15 of full scale and a
// tone sounds about 9 dB quieter than Game_Music_Emu plays the same register writes, and the
// player switches between the two while a song plays. At 2.3 such a pulse (any duty, 880 Hz
// to 1.1 kHz) comes within about 0.5 dB of the emulator's RMS, and the loudest steady
// combinations of all four voices at full volume (0.43 of full scale before this gain) peak
// just under full scale, where the emulator's do: more would clip. The other voices differ
// from the emulator by the mixer and the filters, which no scale can change.
constexpr double kOutputGain = 2.3;

// One-pole filters at the sample rate; the high-passes start from the first input so that a
// voice holding a level at power-on does not pop.
struct OutputFilter {
  static constexpr double kDt = 1.0 / kApuSampleRate;
  static constexpr double HighPassFactor(double hz) {
    const double rc = 1.0 / (2.0 * std::numbers::pi * hz);
    return rc / (rc + kDt);
  }
  static constexpr double LowPassFactor(double hz) {
    const double rc = 1.0 / (2.0 * std::numbers::pi * hz);
    return kDt / (rc + kDt);
  }

  bool primed = false;
  double in90 = 0.0;
  double out90 = 0.0;
  double in440 = 0.0;
  double out440 = 0.0;
  double out14k = 0.0;

  float Apply(double x) {
    constexpr double a90 = HighPassFactor(90.0);
    constexpr double a440 = HighPassFactor(440.0);
    constexpr double b14k = LowPassFactor(14000.0);
    if (!primed) {
      primed = true;
      in90 = x;
    }
    out90 = a90 * (out90 + x - in90);
    in90 = x;
    out440 = a440 * (out440 + out90 - in440);
    in440 = out90;
    out14k += (out440 - out14k) * b14k;
    return static_cast<float>(std::clamp(out14k * kOutputGain, -1.0, 1.0));
  }
};

// Time is counted in units of 1/kApuSampleRate CPU cycles: a CPU cycle is kApuSampleRate
// units and a sample kApuCpuClock units, both exact.
constexpr std::int64_t kUnitsPerCycle = kApuSampleRate;
constexpr std::int64_t kUnitsPerSample = kApuCpuClock;

// One output. Each sample is the mean of the level over its time, so a change of level goes
// into the sample it falls in by the part of that sample still to come, and whole into every
// later one: the samples are the running sum of `steps`, indexed from the sample under way.
struct Channel {
  float level = 0.0F;
  double running = 0.0;  // the sum of steps up to the last sample made
  // From this sample on no change falls: each is the level itself, exact, with no rounding
  // carried along from the sum.
  std::size_t settledFrom = 0;
  std::vector<double> steps{0, 0};  // always two past the samples due in the current Run
  OutputFilter filter;

  void Reserve(std::int64_t samples) { steps.resize(static_cast<std::size_t>(samples) + 2, 0.0); }
  // `units` counts from the start of the sample under way when the Run began.
  void Change(float newLevel, std::int64_t units) {
    if (newLevel == level) return;
    const double delta = static_cast<double>(newLevel) - level;
    level = newLevel;
    const auto sample = static_cast<std::size_t>(units / kUnitsPerSample);
    const double later = static_cast<double>(units % kUnitsPerSample) / kUnitsPerSample;
    assert(sample + 1 < steps.size());
    steps[sample] += delta * (1.0 - later);
    steps[sample + 1] += delta * later;
    settledFrom = sample + 1;
  }
  void Emit(std::int64_t count, bool filtered, std::vector<float>& out) {
    const auto n = static_cast<std::size_t>(count);
    const std::size_t first = out.size();
    out.resize(first + n);
    float* sample = out.data() + first;
    for (std::size_t i = 0; i < n; ++i) {
      running = i < settledFrom ? running + steps[i] : level;
      sample[i] = filtered ? filter.Apply(running) : static_cast<float>(running);
    }
    // What fell in the sample still under way, and the step it carries into the next.
    steps[0] = steps[n];
    steps[1] = steps[n + 1];
    std::fill(steps.begin() + 2, steps.end(), 0.0);
    settledFrom = settledFrom > n ? settledFrom - n : 0;
  }
};

}  // namespace

struct Apu::State {
  apu::Pulse pulse1;
  apu::Pulse pulse2;
  apu::Triangle triangle;
  apu::Noise noise;
  apu::FrameCounter frame;
  int muted = 0;
  bool filtered = true;
  std::int64_t unitsIntoSample = 0;  // of the sample under way
  VoiceLevels levels;                // as the mixer has them now
  Channel mixed;
  std::array<Channel, kApuVoiceCount> stems;

  State() { pulse1.onesComplementNegate = true; }

  static bool Has(int voices, ApuVoice voice) { return (voices & (1 << voice)) != 0; }
  int Heard(ApuVoice voice, int output) const { return Has(muted, voice) ? 0 : output; }

  // Takes the outputs of the voices in `voices` (bits as ApuVoice); true if any changed.
  bool UpdateLevels(int voices) {
    VoiceLevels next = levels;
    if (Has(voices, kApuSquare1)) next.pulse1 = Heard(kApuSquare1, pulse1.Output());
    if (Has(voices, kApuSquare2)) next.pulse2 = Heard(kApuSquare2, pulse2.Output());
    if (Has(voices, kApuTriangle)) next.triangle2 = Heard(kApuTriangle, triangle.OutputTimesTwo());
    if (Has(voices, kApuNoise)) {
      next.noise = Heard(kApuNoise, noise.Volume());
      next.noiseOn = noise.onEighths;
    }
    if (next == levels) return false;
    levels = next;
    return true;
  }

  void QuarterFrame() {
    pulse1.envelope.QuarterFrame();
    pulse2.envelope.QuarterFrame();
    triangle.QuarterFrame();
    noise.envelope.QuarterFrame();
  }
  void HalfFrame() {
    pulse1.HalfFrame();
    pulse2.HalfFrame();
    triangle.length.HalfFrame();
    noise.length.HalfFrame();
  }

  void WriteStatus(std::uint8_t value) {
    pulse1.length.Enable((value & 0x01) != 0);
    pulse2.length.Enable((value & 0x02) != 0);
    triangle.length.Enable((value & 0x04) != 0);
    noise.length.Enable((value & 0x08) != 0);
  }
  // The chip resets its sequence 3 or 4 cycles after the write; here at once, which keeps
  // every write at the point between two Runs.
  void WriteFrameCounter(std::uint8_t value) {
    frame.fiveStep = (value & 0x80) != 0;
    frame.step = 0;
    frame.cycle = 0;
    if (!frame.fiveStep) return;
    QuarterFrame();
    HalfFrame();
  }

  // Long runs go in pieces, which bounds the channels' step buffers.
  template <class Output>
  void Advance(std::int64_t cycles, Output& output) {
    constexpr std::int64_t kPiece = 1 << 16;
    for (; cycles > kPiece; cycles -= kPiece) AdvancePiece(kPiece, output);
    AdvancePiece(cycles, output);
  }

  // Runs the chip for `cycles`, event by event: a voice's timer clock or a frame counter step,
  // whichever comes first; between events every level holds. Then makes the samples that time
  // completes.
  template <class Output>
  void AdvancePiece(std::int64_t cycles, Output& output) {
    const std::int64_t end = unitsIntoSample + std::max<std::int64_t>(cycles, 0) * kUnitsPerCycle;
    const std::int64_t samples = end / kUnitsPerSample;
    output.Reserve(samples);
    // Writes and mutes since the last Run count from its end.
    UpdateLevels(kApuAllVoicesMask);
    output.Refresh(levels, unitsIntoSample);
    for (std::int64_t done = 0; done < cycles;) {
      const std::int64_t span = std::min({cycles - done, frame.CyclesToNextStep(), pulse1.countdown,
                                          pulse2.countdown, triangle.countdown, noise.countdown});
      assert(span > 0);
      done += span;
      frame.cycle += span;
      if (UpdateLevels(ClockDue(span))) {
        output.Refresh(levels, unitsIntoSample + done * kUnitsPerCycle);
      }
    }
    output.Emit(samples, filtered);
    unitsIntoSample = end % kUnitsPerSample;
  }

  template <class Voice>
  static bool ClockTimer(Voice& voice, std::int64_t span) {
    voice.countdown -= span;
    if (voice.countdown > 0) return false;
    voice.Clock();
    return true;
  }

  // Clocks what the span ended on; the voices whose output may have changed.
  int ClockDue(std::int64_t span) {
    int clocked = ClockTimer(pulse1, span) ? 1 << kApuSquare1 : 0;
    clocked |= ClockTimer(pulse2, span) ? 1 << kApuSquare2 : 0;
    clocked |= ClockTimer(triangle, span) ? 1 << kApuTriangle : 0;
    clocked |= ClockTimer(noise, span) ? 1 << kApuNoise : 0;
    if (frame.CyclesToNextStep() > 0) return clocked;
    QuarterFrame();
    if (frame.IsHalfFrame()) HalfFrame();
    frame.NextStep();
    return kApuAllVoicesMask;
  }
};

namespace {

// The triangle and noise half of the mixer. Noise on part of the time gives the mean of the
// levels on and off, as the mixer would over that time.
float TriangleNoiseLevel(int triangle2, int noise, int noiseOn) {
  const float off = kMixer.tnd[triangle2][0];
  if (noiseOn == 8) return kMixer.tnd[triangle2][noise];
  if (noiseOn == 0) return off;
  return off + (kMixer.tnd[triangle2][noise] - off) * static_cast<float>(noiseOn) / 8.0F;
}

struct MixedOutput {
  Channel& channel;
  std::vector<float>& samples;

  void Reserve(std::int64_t count) { channel.Reserve(count); }
  void Refresh(const VoiceLevels& levels, std::int64_t units) {
    channel.Change(kMixer.pulse[levels.pulse1 + levels.pulse2] +
                       TriangleNoiseLevel(levels.triangle2, levels.noise, levels.noiseOn),
                   units);
  }
  void Emit(std::int64_t count, bool filtered) { channel.Emit(count, filtered, samples); }
};

struct StemOutput {
  std::array<Channel, kApuVoiceCount>& channels;
  ApuVoiceSamples& samples;

  void Reserve(std::int64_t count) {
    for (Channel& channel : channels) channel.Reserve(count);
  }
  void Refresh(const VoiceLevels& levels, std::int64_t units) {
    channels[kApuSquare1].Change(kMixer.pulse[levels.pulse1], units);
    channels[kApuSquare2].Change(kMixer.pulse[levels.pulse2], units);
    channels[kApuTriangle].Change(kMixer.tnd[levels.triangle2][0], units);
    channels[kApuNoise].Change(TriangleNoiseLevel(0, levels.noise, levels.noiseOn), units);
  }
  void Emit(std::int64_t count, bool filtered) {
    for (int voice = 0; voice < kApuVoiceCount; ++voice) {
      channels[voice].Emit(count, filtered, samples[voice]);
    }
  }
};

}  // namespace

float ApuPulseOut(int pulse1, int pulse2) { return static_cast<float>(PulseOut(pulse1 + pulse2)); }

float ApuTndOut(int triangle, int noise, int dpcm) {
  return static_cast<float>(TndOut(triangle, noise, dpcm));
}

Apu::Apu() : state_(std::make_unique<State>()) {}
Apu::~Apu() = default;
Apu::Apu(Apu&&) noexcept = default;
Apu& Apu::operator=(Apu&&) noexcept = default;

void Apu::Write(std::uint16_t address, std::uint8_t value) {
  State& s = *state_;
  if (address < 0x4000 || address > 0x4017) return;
  const int reg = address & 3;
  if (address < 0x4004) return s.pulse1.Write(reg, value);
  if (address < 0x4008) return s.pulse2.Write(reg, value);
  if (address < 0x400C) return s.triangle.Write(reg, value);
  if (address < 0x4010) return s.noise.Write(reg, value);
  if (address == 0x4015) return s.WriteStatus(value);
  if (address == 0x4017) return s.WriteFrameCounter(value);
}

void Apu::Run(std::int64_t cpuCycles, std::vector<float>& mono) {
  MixedOutput output{state_->mixed, mono};
  state_->Advance(cpuCycles, output);
}

void Apu::RunVoices(std::int64_t cpuCycles, ApuVoiceSamples& voices) {
  StemOutput output{state_->stems, voices};
  state_->Advance(cpuCycles, output);
}

void Apu::MuteVoices(int mask) { state_->muted = mask & kApuAllVoicesMask; }
int Apu::MutedVoices() const { return state_->muted; }
void Apu::SetFiltered(bool filtered) { state_->filtered = filtered; }

}  // namespace veltrano
