#include <gtest/gtest.h>

#include "sound/NsfHeader.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {
namespace {

// An image of 0x2000 data bytes loaded at $8000 whose init routine is at `init`, starting
// with `first`; banks as given (all 0: none).
Bytes ImageWithInit(int init, std::uint8_t first, std::array<std::uint8_t, 8> banks = {},
                    int load = 0x8000) {
  Bytes image(kNsfHeaderSize + 0x2000, 0xEA);  // NOP everywhere else
  PutNsfSignature(image);
  PutNsfWord(image, kNsfLoadAddress, load);
  PutNsfWord(image, kNsfInitAddress, init);
  std::copy(banks.begin(), banks.end(), image.begin() + kNsfBankInit.offset);
  const long at = NsfFileOffsetOfAddress(image, init);
  if (at >= 0) image[static_cast<size_t>(at)] = first;
  return image;
}

TEST(NsfHeader, TellsAnInitRoutineWithCodeFromOneThatReturnsAtOnceOrIsMissing) {
  const struct {
    const char* what;
    Bytes image;
    bool hasCode;
  } cases[] = {
      {"code at init", ImageWithInit(0x8003, 0x20), true},
      {"RTS at init (the sample)", ImageWithInit(0x8000, 0x60), false},
      {"BRK at init", ImageWithInit(0x8000, 0x00), false},
      {"init past the data", ImageWithInit(0xA000, 0x20), false},
      {"init below the window", ImageWithInit(0x6000, 0x20), false},
      {"init before the load address", ImageWithInit(0x8000, 0x20, {}, 0x8100), false},
      {"banked: slot 2 holds bank 1", ImageWithInit(0xA010, 0x20, {0, 1, 1, 0, 0, 0, 0, 0}), true},
      {"banked: slot 2 holds bank 5, past the data",
       ImageWithInit(0xA010, 0x20, {0, 1, 5, 0, 0, 0, 0, 0}), false},
      {"too short for a header", Bytes(0x10, 0), false},
  };
  for (const auto& c : cases) EXPECT_EQ(NsfHasDriverCode(c.image), c.hasCode) << c.what;
  // Banked: bank 1's byte 0x10 is file offset 0x80 + 0x1010.
  EXPECT_EQ(NsfFileOffsetOfAddress(ImageWithInit(0x8000, 0x20, {0, 1, 1, 0, 0, 0, 0, 0}), 0xA010),
            0x80 + 0x1010);
}

}  // namespace
}  // namespace veltrano
