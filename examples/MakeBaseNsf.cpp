// Writes the base image the sample is built on: an NSF header and an empty sound area of
// the Rockman 3-6 layout, with no track and no sound driver. A build from a list fills in
// the track count, the definitions and the tracks; everything else stays as written here.

#include <cassert>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "files/BinaryFile.h"
#include "sound/Errors.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {
namespace {

// $8000-$9FFF: room for the track table, the definitions and a few short tracks.
constexpr int kSoundAreaSize = 0x2000;
// Init and play both point at an RTS in the otherwise unused area before the track table,
// so that a player loads the image and plays silence instead of running into zeros.
constexpr int kReturnAddress = kSoundBase;
constexpr std::uint8_t kRts = 0x60;
constexpr int kNtscTickMicroseconds = 16639;
constexpr int kPalTickMicroseconds = 19997;
constexpr const char* kTitle = "Veltrano sample";
constexpr const char* kArtist = "Veltrano";

void PutLittleWord(Bytes& image, int offset, int value) {
  image.at(static_cast<size_t>(offset)) = static_cast<std::uint8_t>(value & 0xFF);
  image.at(static_cast<size_t>(offset) + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// The header's text fields are 32 bytes and end with a NUL.
void PutText(Bytes& image, int offset, const char* text) {
  const size_t length = std::strlen(text);
  assert(length < 32);
  std::memcpy(image.data() + offset, text, length);
}

Bytes BaseImage() {
  Bytes image(static_cast<size_t>(kNsfHeaderSize + kSoundAreaSize), 0);
  std::memcpy(image.data(), "NESM\x1A", 5);
  image[0x05] = 1;  // format version
  image[0x07] = 1;  // first song
  PutLittleWord(image, 0x08, kSoundBase);  // load address
  PutLittleWord(image, 0x0A, kReturnAddress);
  PutLittleWord(image, 0x0C, kReturnAddress);
  PutText(image, 0x0E, kTitle);
  PutText(image, 0x2E, kArtist);
  PutLittleWord(image, 0x6E, kNtscTickMicroseconds);
  PutLittleWord(image, 0x78, kPalTickMicroseconds);
  image[FileOffsetOfAddress(kReturnAddress)] = kRts;
  return image;
}

}  // namespace
}  // namespace veltrano

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: veltrano-base-nsf OUT\n";
    return 2;
  }
  try {
    veltrano::WriteFileReplacing(argv[1], veltrano::BaseImage());
  } catch (const veltrano::Exception& error) {
    std::cerr << "veltrano-base-nsf: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
