// Arbitrary text as a modulation definition file, read into a 32768-byte buffer at an
// offset the first two bytes choose.
#include <array>
#include <cstdint>

#include "disk/Cp932.h"
#include "disk/TextFile.h"
#include "generators/Choices.h"
#include "sound/Errors.h"
#include "sound/ModDefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace veltrano;
  static std::array<std::uint8_t, kSoundWindowSize> buffer;
  test::Choices input(data, size);
  const int offset = input.Below(kSoundWindowSize + 16);
  const Lines lines = SplitTextLines(Cp932ToUtf8(input.Rest()));
  try {
    EncodeModDefLines(lines, "fuzz_moddef.txt", offset, buffer);
  } catch (const Exception&) {
  }
  return 0;
}
