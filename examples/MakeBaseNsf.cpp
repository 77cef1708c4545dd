// Writes the base image the sample is built on: an NSF header and an empty sound area of
// the Rockman 3-6 layout, with one null track and no sound driver. A build from a list fills in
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

// Offsets of the NSF header fields the base sets; the rest stay 0 (no bank switching,
// NTSC, no extra sound chip). Words are little-endian, as the NES reads them.
constexpr int kVersionOffset = 0x05;
constexpr int kFirstSongOffset = 0x07;
constexpr int kLoadAddressOffset = 0x08;
constexpr int kInitAddressOffset = 0x0A;
constexpr int kPlayAddressOffset = 0x0C;
constexpr int kTitleOffset = 0x0E;
constexpr int kArtistOffset = 0x2E;
constexpr int kNtscTickOffset = 0x6E;
constexpr int kPalTickOffset = 0x78;

// $8000-$9FFF: room for the track table, the definitions and a few short tracks.
constexpr int kSoundAreaSize = 0x2000;
// Init and play both point at an RTS in the otherwise unused area before the track table:
// the image has no sound driver, and a player that calls them must return at once rather
// than run into zeros.
constexpr int kReturnAddress = kSoundBase;
constexpr std::uint8_t kRts = 0x60;
constexpr int kNtscTickMicroseconds = 16639;
constexpr int kPalTickMicroseconds = 19997;
constexpr size_t kTextFieldSize = 32;  // ends with a NUL
constexpr const char* kTitle = "Veltrano sample";
constexpr const char* kArtist = "Veltrano";

void PutLittleWord(Bytes& image, int offset, int value) {
  image.at(static_cast<size_t>(offset)) = static_cast<std::uint8_t>(value & 0xFF);
  image.at(static_cast<size_t>(offset) + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void PutText(Bytes& image, int offset, const char* text) {
  const size_t length = std::strlen(text);
  assert(length < kTextFieldSize);
  std::memcpy(image.data() + offset, text, length);
}

Bytes BaseImage() {
  Bytes image(static_cast<size_t>(kNsfHeaderSize + kSoundAreaSize), 0);
  std::memcpy(image.data(), "NESM\x1A", 5);
  image[kVersionOffset] = 1;
  image[kFirstSongOffset] = 1;
  PutLittleWord(image, kLoadAddressOffset, kSoundBase);
  PutLittleWord(image, kInitAddressOffset, kReturnAddress);
  PutLittleWord(image, kPlayAddressOffset, kReturnAddress);
  PutText(image, kTitleOffset, kTitle);
  PutText(image, kArtistOffset, kArtist);
  PutLittleWord(image, kNtscTickOffset, kNtscTickMicroseconds);
  PutLittleWord(image, kPalTickOffset, kPalTickMicroseconds);
  image[FileOffsetOfAddress(kReturnAddress)] = kRts;
  // One null track, so that the image counts as loaded with a track: the window and
  // veltrano-cli offer the build only then. The build writes its own table over it.
  image[kTrackCountOffset] = 1;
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
