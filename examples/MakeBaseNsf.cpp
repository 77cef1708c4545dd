// Writes the base image the sample is built on: an NSF header and an empty sound area of
// the Rockman 3-6 layout, with one null track and no sound driver. A build from a list fills in
// the track count, the definitions and the tracks; everything else stays as written here.

#include <cstdint>
#include <iostream>
#include <string>

#include "disk/WholeFile.h"
#include "sound/Errors.h"
#include "sound/NsfHeader.h"
#include "sound/RockmanNsfConst.h"
#include "sound/TrackTable.h"

namespace veltrano {
namespace {

// $8000-$9FFF: room for the track table, the definitions and a few short tracks.
constexpr int kSoundAreaSize = 0x2000;
// Init and play both point at an RTS in the otherwise unused area before the track table:
// the image has no sound driver, and a player that calls them must return at once rather
// than run into zeros.
constexpr int kReturnAddress = kSoundBase;
constexpr std::uint8_t kRts = 0x60;
constexpr int kNtscTickMicroseconds = 16639;
constexpr int kPalTickMicroseconds = 19997;
constexpr const char* kTitle = "Veltrano sample";
constexpr const char* kArtist = "Veltrano";

// The header fields not set here stay 0: no bank switching, NTSC, no extra sound chip.
Bytes BaseImage() {
  Bytes image(static_cast<size_t>(kNsfHeaderSize + kSoundAreaSize), 0);
  PutNsfSignature(image);
  image[kNsfVersion.offset] = 1;
  image[kNsfFirstSong.offset] = 1;
  PutNsfWord(image, kNsfLoadAddress, kSoundBase);
  PutNsfWord(image, kNsfInitAddress, kReturnAddress);
  PutNsfWord(image, kNsfPlayAddress, kReturnAddress);
  PutNsfText(image, kNsfTitle, kTitle);
  PutNsfText(image, kNsfArtist, kArtist);
  PutNsfWord(image, kNsfNtscTick, kNtscTickMicroseconds);
  PutNsfWord(image, kNsfPalTick, kPalTickMicroseconds);
  image[FileOffsetOfAddress(kReturnAddress)] = kRts;
  // One null track, so that the image counts as loaded with a track: the window and
  // veltrano-cli offer the build only then. The build writes its own table over it.
  WriteTrackCount(image, 1);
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
