#include "generators/TrackGenerator.h"

#include <algorithm>
#include <vector>

#include "generators/Choices.h"
#include "sound/internal/MusicCode.h"
#include "sound/internal/SoundEffectCode.h"

namespace veltrano::test {

namespace {

// Fewer jumps than the label and fix-up tables hold.
constexpr size_t kMaxJumps = 100;

struct Jump {
  size_t at;   // index of the jump address's high byte
  int target;  // index into places
};

struct Builder {
  Bytes bytes;
  std::vector<size_t> places;  // indexes that a label may name
  std::vector<Jump> jumps;

  void JumpAddress(Choices& choices) {
    jumps.push_back({bytes.size(), choices.Byte()});
    bytes.push_back(0);
    bytes.push_back(0);
  }

  Bytes Resolve(int startOffset) {
    for (const Jump& jump : jumps) {
      const size_t place = places[static_cast<size_t>(jump.target) % places.size()];
      const int address = kSoundBase + startOffset + static_cast<int>(place);
      bytes[jump.at] = static_cast<std::uint8_t>(address >> 8);
      bytes[jump.at + 1] = static_cast<std::uint8_t>(address);
    }
    return bytes;
  }
};

void MusicCommand(Builder& track, Choices& choices) {
  std::uint8_t opcode = choices.Byte();
  if (opcode == kMusicEnd || (opcode >= 0x19 && opcode < kMusicOpcodes)) opcode = 0x02;
  if (opcode < kMusicOpcodes && IsMusicJump(MusicOpcodeTable[opcode]) &&
      track.jumps.size() >= kMaxJumps)
    opcode = 0x8A;
  track.places.push_back(track.bytes.size());
  track.bytes.push_back(opcode);
  if (opcode >= kMusicOpcodes) return;
  const MusicOpcode& row = MusicOpcodeTable[opcode];
  for (int i = 1; i < row.length; ++i) {
    if (i == row.targetPlace) return track.JumpAddress(choices);
    track.bytes.push_back(choices.Byte());
  }
}

Bytes MusicTrack(Choices& choices, int startOffset) {
  Builder track;
  track.bytes.assign(9, 0);
  for (int channel = 0; channel < 4; ++channel) {
    const int address = kSoundBase + startOffset + static_cast<int>(track.bytes.size());
    track.bytes[1 + 2 * channel] = static_cast<std::uint8_t>(address >> 8);
    track.bytes[2 + 2 * channel] = static_cast<std::uint8_t>(address);
    const int commands = choices.Below(24);
    for (int i = 0; i < commands && !choices.empty(); ++i) MusicCommand(track, choices);
    track.places.push_back(track.bytes.size());
    track.bytes.push_back(kMusicEnd);
  }
  return track.Resolve(startOffset);
}

void SoundEffectStep(Builder& track, Choices& choices) {
  static const std::uint8_t codes[] = {0x00, 0x02, 0x06, 0x01, 0x03};
  std::uint8_t code = codes[choices.Below(5)];
  if ((code == 0x01 || code == 0x03) && track.jumps.size() >= kMaxJumps) code = 0x00;
  const SoundEffectControl& control = *FindSoundEffectControl(code);
  track.places.push_back(track.bytes.size());
  track.bytes.push_back(code);
  for (int i = 1; i < control.length; ++i) {
    if (control.hasTarget && i == kSoundEffectTargetPlace) {
      track.JumpAddress(choices);
      ++i;
      continue;
    }
    track.bytes.push_back(choices.Byte());
  }
  for (int n = ChannelCount(track.bytes.back()); n > 0; --n) {
    const std::uint8_t opcode = choices.Byte() % kOutputOpcodes;
    track.bytes.push_back(opcode);
    for (int i = 1; i < OutputCommandLength[opcode]; ++i) track.bytes.push_back(choices.Byte());
  }
}

Bytes SoundEffectTrack(Choices& choices, int startOffset) {
  Builder track;
  track.bytes.push_back(static_cast<std::uint8_t>(std::max<int>(choices.Byte(), 1)));
  const int steps = choices.Below(16);
  for (int i = 0; i < steps && !choices.empty(); ++i) SoundEffectStep(track, choices);
  track.places.push_back(track.bytes.size());
  track.bytes.push_back(kSoundEffectEnd);
  return track.Resolve(startOffset);
}

}  // namespace

Bytes GenerateTrack(GeneratedKind kind, const std::uint8_t* choices, size_t size, int startOffset) {
  Choices input(choices, size);
  return kind == GeneratedKind::Music ? MusicTrack(input, startOffset)
                                      : SoundEffectTrack(input, startOffset);
}

}  // namespace veltrano::test
