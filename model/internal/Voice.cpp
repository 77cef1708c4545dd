#include <algorithm>
#include <cstdio>

#include "model/internal/DriverSteps.h"
#include "model/internal/DriverTables.h"
#include "sound/Errors.h"
#include "sound/TrackTable.h"

namespace veltrano::driver {

namespace {

int ChannelRegister(int channel, int r) { return kApuFirstRegister + 4 * channel + r; }

int Rate(int byte) { return kRateSteps[byte & 0x1F]; }

void StepEnvelope(Voice& voice, const std::array<int, 8>& def, bool& finishing) {
  switch (voice.phase) {
    case Phase::Attack:
      voice.envelope += Rate(def[0]);
      if (voice.envelope >= kFullEnvelope) {
        voice.envelope = kFullEnvelope;
        voice.phase = Phase::Decay;
      }
      return;
    case Phase::Decay:
      if (def[1] != 0) voice.envelope -= Rate(def[1]);
      if (def[1] == 0 || voice.envelope < def[2]) {
        voice.envelope = def[2];
        voice.phase = Phase::Sustain;
      }
      return;
    case Phase::Release:
      voice.envelope -= Rate(def[3]);
      if (voice.envelope < 0) {
        voice.envelope = 0;
        finishing = true;
      }
      return;
    case Phase::Sustain:
    case Phase::Finished: return;
  }
}

// The phase as a distance from the middle, and whether the offset is added.
// The vibrato's offset is added in the first two quarters and taken off in the last two; at
// the top of the range, where an addition would leave the packed high byte 0, the driver
// takes it off instead (with the 16-bit borrow into the high byte).
int Vibrated(int packed, int depth, int quarter) {
  if (quarter < 2 && ((packed + depth) >> 8 & 0xFF) != 0) return packed + depth;
  return (packed - depth) & 0xFFFF;
}

int VibratoPhase(const Voice& voice) {
  return voice.quarter % 2 == 0 ? voice.vibratoPhase : 255 - voice.vibratoPhase;
}

void StepBend(Voice& voice) {
  const int step = 2 * (voice.bendRate & 0x7F);
  if (voice.target > voice.packed) {
    voice.packed += step;
    if ((voice.packed & 0x3FFF) < voice.target) return;
  } else {
    voice.packed -= step;
    if (voice.packed >= voice.target) return;
  }
  voice.packed = voice.target;
  voice.bending = false;
}

// The envelope value the volume follows: a fade caps the music's.
int FadedEnvelope(const DriverState& state, int envelope) {
  if (!state.fade.active) return envelope;
  const int level = state.fade.level16 >> 4;
  return std::min(envelope, state.fade.in ? level : 255 - level);
}

int VolumeValue(const Voice& voice, int envelope, const std::array<int, 8>& def) {
  int attenuation = 15 - envelope / 16;
  if (def[6] >= 5) {
    const int tremolo = def[6] * VibratoPhase(voice) / 256 / 4;
    if (tremolo >= 16) return voice.image & 0xF0;
    attenuation = std::max(attenuation, tremolo);
  }
  // The attenuation comes off the whole image; a volume it would take below 0 stays at 0.
  const int value = (voice.image - attenuation) & 0xFF;
  return value < (voice.image & 0xF0) ? voice.image & 0xF0 : value;
}

int TriangleGate(const DriverState& state, const Voice& voice, bool music, int keyOffTimer) {
  if (voice.envelope == 0) return 0x00;
  if (music && state.fade.active) {
    const int level = state.fade.level16 >> 4;
    const int cap = state.fade.in ? level : 255 - level;
    if (cap * keyOffTimer / 256 == 0) return 0x00;
  }
  return 0xFF;
}

void WritePeriod(DriverState& state, int channel, int period) {
  Write(state, ChannelRegister(channel, 2), period & 0xFF);
  const int high = ((period >> 8) | 8) & 0xFF;
  if (state.lastHigh[channel] == high) return;
  state.lastHigh[channel] = high;
  Write(state, ChannelRegister(channel, 3), high);
}

void WriteNoise(DriverState& state, int packed, const std::array<int, 8>& def) {
  Write(state, ChannelRegister(kNoiseChannel, 2), ((packed >> 8) & 0x0F) | def[7]);
  if (state.lastHigh[kNoiseChannel] == 0x08) return;
  state.lastHigh[kNoiseChannel] = 0x08;
  Write(state, ChannelRegister(kNoiseChannel, 3), 0x08);
}

int DefinitionTable(const DriverState& state) {
  return state.definitionTable ? *state.definitionTable : ModDefTableAddress(state.image);
}

int PeriodOf(const DriverState& state, const Voice& voice, int packed) {
  int period = (UnpackPeriod(packed & 0xFFFF) + Signed8(voice.offset)) & 0xFFFF;
  if (period == 0 && state.game == Game::Rockman6) period = 1;
  return period;
}

}  // namespace

void ReadOutside(int address) {
  char text[96];
  std::snprintf(text, sizeof text, "サウンドデータの外($%04X)を読もうとしました", address);
  throw Exception(text);
}

int ReadAddress(const DriverState& state, int address) {
  return ReadByte(state, address) * 256 + ReadByte(state, (address + 1) & 0xFFFF);
}

std::array<int, 8> DefinitionBytes(const DriverState& state, int definition) {
  const int first = DefinitionTable(state) + 8 * definition;
  std::array<int, 8> bytes{};
  const int last = first + 7;
  if (first >= kSoundBase && last <= 0xFFFF &&
      FileOffsetOfAddress(last) < static_cast<long>(state.image.size())) {
    std::copy_n(state.image.begin() + FileOffsetOfAddress(first), bytes.size(), bytes.begin());
    return bytes;
  }
  // Partly outside, or wrapping round the address space: byte by byte, to throw at the
  // first byte outside.
  for (int i = 0; i < 8; ++i) bytes[static_cast<size_t>(i)] = ReadByte(state, (first + i) & 0xFFFF);
  return bytes;
}

void Write(DriverState& state, int reg, int value) {
  state.out.writes.push_back(
      {state.frame, static_cast<std::uint16_t>(reg), static_cast<std::uint8_t>(value & 0xFF)});
}

void Silence(DriverState& state, int channel) {
  Write(state, ChannelRegister(channel, 0), channel == kTriangleChannel ? 0x00 : 0x30);
}

void ChangeHands(DriverState& state, int mask) {
  if (mask == 0) return;
  for (int c = 0; c < kDriverChannels; ++c) {
    if ((mask >> c & 1) == 0) continue;
    Silence(state, c);
    state.lastHigh[static_cast<size_t>(c)] = -1;
  }
  Write(state, 0x4001, 0x08);
  Write(state, 0x4005, 0x08);
  Write(state, kApuStatusRegister, 0x0F);
}

void Attack(Voice& voice, int channel) {
  voice.phase = Phase::Attack;
  voice.envelope = channel == kTriangleChannel ? kFullEnvelope : 0;
  voice.firstFrame = true;
}

void Release(Voice& voice, int channel) {
  // The triangle has no release: it goes off at once, even when it went off already.
  if (channel == kTriangleChannel) {
    voice.envelope = 0;
    voice.phase = Phase::Release;
    return;
  }
  if (voice.phase != Phase::Finished) voice.phase = Phase::Release;
}

void StepVoice(DriverState& state, Voice& voice, int channel, bool write, bool music,
               int keyOffTimer) {
  if (voice.phase == Phase::Finished) return;
  if (voice.definition != 0) state.lastDefinition = voice.definition;
  const int definition = voice.definition != 0 || music ? voice.definition : state.lastDefinition;
  if (definition == 0) return;
  const std::array<int, 8> def = DefinitionBytes(state, definition - 1);
  bool finishing = false;
  if (channel == kTriangleChannel) {
    if (voice.phase == Phase::Release) finishing = true;
  } else {
    StepEnvelope(voice, def, finishing);
  }
  if (!voice.firstFrame && voice.bending) StepBend(voice);
  int packed = voice.packed;
  const int depth = def[5] * VibratoPhase(voice) / 16;
  if (!voice.firstFrame && !voice.skipVibrato && depth != 0 && channel != kNoiseChannel)
    packed = Vibrated(packed, depth, voice.quarter);
  if (!music && state.effect.looping) packed -= state.effect.shift * (packed >> 8 & 0xFF);
  voice.firstFrame = false;
  voice.skipVibrato = false;

  if (write) {
    if (channel == kTriangleChannel) {
      Write(state, ChannelRegister(channel, 0), TriangleGate(state, voice, music, keyOffTimer));
    } else {
      const int envelope = music ? FadedEnvelope(state, voice.envelope) : voice.envelope;
      Write(state, ChannelRegister(channel, 0), VolumeValue(voice, envelope, def));
    }
    if (channel == kNoiseChannel)
      WriteNoise(state, packed, def);
    else
      WritePeriod(state, channel, PeriodOf(state, voice, packed));
  }

  voice.vibratoPhase += def[4] & 0x7F;
  if (voice.vibratoPhase > 0xFF) {
    voice.vibratoPhase &= 0xFF;
    voice.quarter = (voice.quarter + 1) & 3;
  }
  if (finishing) voice.phase = Phase::Finished;
}

}  // namespace veltrano::driver
