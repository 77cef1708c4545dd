#include "ImageGenerator.h"

#include <algorithm>
#include <vector>

#include "sound/NsfHeader.h"
#include "sound/TrackTable.h"
#include "sound/internal/MusicCode.h"
#include "sound/internal/SoundEffectCode.h"

namespace veltrano::fuzz {

namespace {

// A step never adds more than this many bytes (sound-effect control 03 with four outputs).
constexpr int kLongestStep = 7 + 4 * 7;
constexpr int kMaxImageTracks = 6;

// How a track spends its jumps: few, many (up to the 128-jump limit), or many with a
// target each of its own (up to the 128-label limit as well).
enum class JumpMode { Sparse, Dense, DistinctTargets };

struct Jump {
  size_t at;  // index of the jump address's high byte
  int target;
};

class Builder {
 public:
  Builder(test::Choices& input, int startOffset)
      : input_(input), startOffset_(startOffset), mode_(static_cast<JumpMode>(input.Below(3))) {}

  Bytes bytes;

  bool Full() const {
    return static_cast<int>(bytes.size()) > kMaxGeneratedTrackSize - kLongestStep;
  }
  // The next command may jump: always in the dense modes, one time in eight otherwise.
  bool WantsJump() {
    return jumps_.size() < kTableSlots && (mode_ != JumpMode::Sparse || input_.Below(8) == 0);
  }
  bool MayJump() const { return jumps_.size() < kTableSlots; }
  void Place() { places_.push_back(bytes.size()); }

  void JumpAddress() {
    const int target =
        mode_ == JumpMode::DistinctTargets ? static_cast<int>(jumps_.size()) : input_.Byte();
    jumps_.push_back({bytes.size(), target});
    bytes.push_back(0);
    bytes.push_back(0);
  }

  // Jump targets may lie in any channel, before or behind the jump.
  Bytes Resolve() {
    for (const Jump& jump : jumps_) {
      const size_t place = places_[static_cast<size_t>(jump.target) % places_.size()];
      const int address = kSoundBase + startOffset_ + static_cast<int>(place);
      bytes[jump.at] = static_cast<std::uint8_t>(address >> 8);
      bytes[jump.at + 1] = static_cast<std::uint8_t>(address);
    }
    return bytes;
  }

  JumpMode mode() const { return mode_; }

 private:
  test::Choices& input_;
  int startOffset_;
  JumpMode mode_;
  std::vector<size_t> places_;  // indexes that a label may name
  std::vector<Jump> jumps_;
};

bool IsJumpOpcode(std::uint8_t opcode) {
  return opcode < kMusicOpcodes && IsMusicJump(MusicOpcodeTable[opcode]);
}

// The music commands that jump, as the code table marks them.
const std::vector<std::uint8_t>& JumpOpcodes() {
  static const std::vector<std::uint8_t> opcodes = [] {
    std::vector<std::uint8_t> found;
    for (int opcode = 0; opcode < kMusicOpcodes; ++opcode)
      if (IsJumpOpcode(static_cast<std::uint8_t>(opcode)))
        found.push_back(static_cast<std::uint8_t>(opcode));
    return found;
  }();
  return opcodes;
}

std::uint8_t ChooseMusicOpcode(Builder& track, test::Choices& input) {
  if (track.WantsJump())
    return JumpOpcodes()[static_cast<size_t>(input.Below(static_cast<int>(JumpOpcodes().size())))];
  std::uint8_t opcode = input.Byte();
  if (opcode == kMusicEnd || (opcode >= 0x19 && opcode < kMusicOpcodes)) opcode = 0x02;
  if (IsJumpOpcode(opcode) && !track.MayJump()) opcode = 0x8A;
  return opcode;
}

void MusicCommand(Builder& track, test::Choices& input) {
  const std::uint8_t opcode = ChooseMusicOpcode(track, input);
  track.Place();
  track.bytes.push_back(opcode);
  if (opcode >= kMusicOpcodes) return;
  const MusicOpcode& row = MusicOpcodeTable[opcode];
  for (int i = 1; i < row.length; ++i) {
    if (i == row.targetPlace) return track.JumpAddress();
    track.bytes.push_back(input.Byte());
  }
}

Bytes MusicTrack(test::Choices& input, int startOffset) {
  Builder track(input, startOffset);
  track.bytes.assign(9, 0);
  const int perChannel = track.mode() == JumpMode::Sparse ? 24 : 64;
  for (int channel = 0; channel < 4; ++channel) {
    const int address = kSoundBase + startOffset + static_cast<int>(track.bytes.size());
    track.bytes[1 + 2 * channel] = static_cast<std::uint8_t>(address >> 8);
    track.bytes[2 + 2 * channel] = static_cast<std::uint8_t>(address);
    const int commands = input.Below(perChannel + 1);
    for (int i = 0; i < commands && !input.empty(); ++i) MusicCommand(track, input);
    track.Place();
    track.bytes.push_back(kMusicEnd);
  }
  return track.Resolve();
}

void SoundEffectStep(Builder& track, test::Choices& input) {
  static const std::uint8_t kPlain[] = {0x00, 0x02, 0x06};
  static const std::uint8_t kJumps[] = {0x01, 0x03};
  const std::uint8_t code = track.WantsJump() ? kJumps[input.Below(2)] : kPlain[input.Below(3)];
  const SoundEffectControl& control = *FindSoundEffectControl(code);
  track.Place();
  track.bytes.push_back(code);
  for (int i = 1; i < control.length; ++i) {
    if (control.hasTarget && i == kSoundEffectTargetPlace) {
      track.JumpAddress();
      ++i;
      continue;
    }
    track.bytes.push_back(input.Byte());
  }
  for (int n = ChannelCount(track.bytes.back()); n > 0; --n) {
    const std::uint8_t opcode = input.Byte() % kOutputOpcodes;
    track.bytes.push_back(opcode);
    for (int i = 1; i < OutputCommandLength[opcode]; ++i) track.bytes.push_back(input.Byte());
  }
}

Bytes SoundEffectTrack(test::Choices& input, int startOffset) {
  Builder track(input, startOffset);
  track.bytes.push_back(static_cast<std::uint8_t>(std::max<int>(input.Byte(), 1)));
  const int steps = input.Below(track.mode() == JumpMode::Sparse ? 16 : 160);
  for (int i = 0; i < steps && !input.empty() && !track.Full(); ++i) SoundEffectStep(track, input);
  track.Place();
  track.bytes.push_back(kSoundEffectEnd);
  return track.Resolve();
}

}  // namespace

Bytes GenerateTrack(test::Choices& input, TrackShape shape, int startOffset) {
  return shape == TrackShape::Music ? MusicTrack(input, startOffset)
                                    : SoundEffectTrack(input, startOffset);
}

GeneratedImage GenerateImage(test::Choices& input) {
  const int count = 1 + input.Below(kMaxImageTracks);
  // Definitions cost the pipeline a line each in two files: most images hold a few, one in
  // sixteen any number up to 255.
  int modDefs = input.Below(16);
  if (modDefs == 15) modDefs = input.Below(kModDefNumbers);
  const std::uint8_t fill = input.Byte();
  const int tableAddress = TrackTableEndAddress(count);
  Bytes image(static_cast<size_t>(FileOffsetOfAddress(tableAddress)), fill);
  PutNsfSignature(image);
  image[kNsfSongCount.offset] = static_cast<std::uint8_t>(count);
  WriteTrackCount(image, count);
  WriteModDefTableAddress(image, tableAddress);
  for (int i = 0; i < modDefs * kModDefSize; ++i) image.push_back(input.Byte());
  for (int i = 0; i < count; ++i) {
    const int kind = i == 0 ? input.Below(2)
                            : input.Below(3);  // a null first track would refuse the definitions
    if (kind == 2) {
      WriteTrackAddress(image, i, 0);
      continue;
    }
    const int offset = static_cast<int>(image.size()) - kNsfHeaderSize;
    WriteTrackAddress(image, i, kSoundBase + offset);
    const Bytes track =
        GenerateTrack(input, kind == 0 ? TrackShape::Music : TrackShape::SoundEffect, offset);
    image.insert(image.end(), track.begin(), track.end());
  }
  const size_t builtEnd = image.size();
  // Bytes behind the last track are the base image's and must survive the build; none at
  // all puts the last track's end on the end of the file.
  const int tail = input.Below(3) == 0 ? 0 : input.Below(64);
  image.insert(image.end(), static_cast<size_t>(tail), fill);
  // A track may load any definition number, so every record must lie inside the image.
  const size_t reach = FileOffsetOfAddress(tableAddress) + kModDefNumbers * kModDefSize;
  if (image.size() < reach) image.resize(reach, fill);
  return {image, builtEnd};
}

}  // namespace veltrano::fuzz
