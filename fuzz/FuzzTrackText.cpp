// Arbitrary text as a track file, assembled at an arbitrary start offset into a
// 32768-byte buffer. The first two bytes choose the offset.
#include <array>
#include <cstdint>

#include "disk/Cp932.h"
#include "disk/TextFile.h"
#include "generators/Choices.h"
#include "sound/Errors.h"
#include "sound/TrackEncode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace veltrano;
  static std::array<std::uint8_t, kSoundWindowSize> buffer;
  test::Choices input(data, size);
  const int offset = input.Below(kSoundWindowSize + 16);
  Lines lines = SplitTextLines(Cp932ToUtf8(input.Rest()));
  try {
    EncodeTrackLines(std::move(lines), "fuzz.txt", offset, buffer);
  } catch (const Exception&) {
  }
  return 0;
}
