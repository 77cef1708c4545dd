// Bytes become a track in the form the assembler lays out, with jump targets where the
// text can name them, at the start or the end of the window or between. Decoding it and
// assembling the text at the same address must give the same bytes.
#include <array>
#include <cstdint>
#include <cstring>

#include "sound/TrackDecode.h"
#include "sound/TrackEncode.h"
#include "support/TrackGenerator.h"

namespace {

using namespace veltrano;

constexpr int kTableAddress = 0x8100;  // all 256 modulation definitions inside the data
constexpr int kTrackBetween = 0x1000;

// Bits 1-2 of the first byte: the track starts on the window's first byte, ends on its
// last one, or lies between. Its length does not depend on where it starts.
int TrackStart(std::uint8_t choice, size_t length) {
  switch ((choice >> 1) & 3) {
    case 0: return 0;
    case 1: return kSoundWindowSize - static_cast<int>(length);
    default: return kTrackBetween;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto kind = data[0] & 1 ? test::GeneratedKind::SoundEffect : test::GeneratedKind::Music;
  const size_t length = test::GenerateTrack(kind, data + 1, size - 1, 0).size();
  const int start = TrackStart(data[0], length);
  const Bytes track = test::GenerateTrack(kind, data + 1, size - 1, start);

  static std::array<std::uint8_t, kSoundWindowSize> sound;
  sound.fill(0x5A);
  sound[kModDefAddressOffset - kNsfHeaderSize] = kTableAddress >> 8;
  sound[kModDefAddressOffset - kNsfHeaderSize + 1] = kTableAddress & 0xFF;
  std::memcpy(sound.data() + start, track.data(), track.size());

  TrackKind decoded = TrackKind::Null;
  Lines lines = DecodeTrackLines(start, sound, decoded);
  static std::array<std::uint8_t, kSoundWindowSize> assembled;
  assembled.fill(0);
  const int written = EncodeTrackLines(std::move(lines), "fuzz.txt", start, assembled);
  if (written != static_cast<int>(track.size())) __builtin_trap();
  if (std::memcmp(assembled.data() + start, track.data(), track.size()) != 0) __builtin_trap();
  return 0;
}
