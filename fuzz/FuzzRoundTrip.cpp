// Bytes become a track in the form the assembler lays out, with jump targets where the
// text can name them, at the start or the end of the window or between. Decoding it and
// assembling the text at the same address must give the same bytes.
#include <array>
#include <cstdint>
#include <cstring>

#include "generators/TrackGenerator.h"
#include "sound/TrackDecode.h"
#include "sound/TrackEncode.h"

namespace {

using namespace veltrano;

constexpr int kTableAddress = 0x8100;  // all 256 modulation definitions inside the data
constexpr int kTrackBetween = 0x1000;
constexpr std::uint8_t kFiller = 0x5A;

// Bits 1-2 of the first byte: the track starts on the window's first byte, ends on its
// last one, or lies between. Its length does not depend on where it starts, so only a
// track at the end is made twice, first to learn its length.
Bytes PlacedTrack(std::uint8_t choice, const std::uint8_t* data, size_t size, int& start) {
  const auto kind = choice & 1 ? test::GeneratedKind::SoundEffect : test::GeneratedKind::Music;
  switch ((choice >> 1) & 3) {
    case 0: start = 0; break;
    case 1:
      start = kSoundWindowSize - static_cast<int>(test::GenerateTrack(kind, data, size, 0).size());
      break;
    default: start = kTrackBetween;
  }
  return test::GenerateTrack(kind, data, size, start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int start = 0;
  const Bytes track = PlacedTrack(data[0], data + 1, size - 1, start);

  // Filler everywhere but the track; the track's bytes go back to filler once decoded, so
  // that no input pays for a whole window.
  static std::array<std::uint8_t, kSoundWindowSize> sound = [] {
    std::array<std::uint8_t, kSoundWindowSize> filled;
    filled.fill(kFiller);
    return filled;
  }();
  sound[kModDefAddressOffset - kNsfHeaderSize] = kTableAddress >> 8;
  sound[kModDefAddressOffset - kNsfHeaderSize + 1] = kTableAddress & 0xFF;
  std::memcpy(sound.data() + start, track.data(), track.size());

  Lines lines = DecodeTrackLines(start, sound).lines;
  std::memset(sound.data() + start, kFiller, track.size());
  // Only the track's place is compared, so only it is cleared.
  static std::array<std::uint8_t, kSoundWindowSize> assembled;
  std::memset(assembled.data() + start, 0, track.size());
  const int written = EncodeTrackLines(std::move(lines), "fuzz.txt", start, assembled);
  if (written != static_cast<int>(track.size())) __builtin_trap();
  if (std::memcmp(assembled.data() + start, track.data(), track.size()) != 0) __builtin_trap();
  return 0;
}
