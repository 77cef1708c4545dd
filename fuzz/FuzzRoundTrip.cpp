// Bytes become a track in the form the assembler lays out, with jump targets where the
// text can name them. Decoding it and assembling the text at the same address must give
// the same bytes.
#include <array>
#include <cstdint>
#include <cstring>

#include "sound/TrackDecode.h"
#include "sound/TrackEncode.h"
#include "support/TrackGenerator.h"

namespace {

using namespace veltrano;

constexpr int kTableAddress = 0x8100;  // all 256 modulation definitions inside the data
constexpr int kTrackStart = 0x1000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto kind = data[0] & 1 ? test::GeneratedKind::SoundEffect : test::GeneratedKind::Music;
  const Bytes track = test::GenerateTrack(kind, data + 1, size - 1, kTrackStart);

  static std::array<std::uint8_t, kSoundWindowSize> sound;
  sound.fill(0x5A);
  sound[kModDefAddressOffset - kNsfHeaderSize] = kTableAddress >> 8;
  sound[kModDefAddressOffset - kNsfHeaderSize + 1] = kTableAddress & 0xFF;
  std::memcpy(sound.data() + kTrackStart, track.data(), track.size());

  TrackKind kind = TrackKind::Null;
  Lines lines = DecodeTrackLines(kTrackStart, sound, kind);
  static std::array<std::uint8_t, kSoundWindowSize> assembled;
  assembled.fill(0);
  const int length = EncodeTrackLines(std::move(lines), "fuzz.txt", kTrackStart, assembled);
  if (length != static_cast<int>(track.size())) __builtin_trap();
  if (std::memcmp(assembled.data() + kTrackStart, track.data(), track.size()) != 0)
    __builtin_trap();
  return 0;
}
