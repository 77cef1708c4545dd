// A whole image in the layout the build writes (music sharing labels across channels,
// jumps and labels up to the 128 limits, sound effects, null tracks, definitions) goes
// the user's way: export to text files on disk, read the list file, build. The built
// image must be the image itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "FuzzTempFolder.h"
#include "ImageGenerator.h"
#include "files/TrackList.h"
#include "files/internal/Export.h"
#include "files/internal/NsfBuild.h"
#include "files/internal/NsfFile.h"
#include "generators/Choices.h"
#include "sound/Errors.h"
#include "sound/RockmanNsfConst.h"

namespace {

using namespace veltrano;

[[noreturn]] void Fail(const char* step, const std::string& message) {
  std::fprintf(stderr, "%s failed: %s\n", step, message.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  test::Choices input(data, size);
  const fuzz::GeneratedImage generated = fuzz::GenerateImage(input);
  const Bytes& image = generated.bytes;
  const std::string& folder = fuzz::TempFolder();
  const std::string nsf = folder + "p.nsf";
  // A plain write: the replacing one costs several calls more, and this file is not the
  // subject here.
  std::ofstream(nsf, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  const char* step = "load";
  try {
    LoadNsf(nsf);
    step = "export";
    if (!ExportAllTracks(folder)) Fail(step, "definitions refused");
    step = "build";
    // The build starts from the loaded image: every byte it owes is spoilt first, so that
    // only a build that writes them all gives the image back.
    Bytes& built = TheLoadedNsf().buildImage;
    built[kNsfSongCount.offset] = static_cast<std::uint8_t>(~image[kNsfSongCount.offset]);
    for (size_t i = kTrackCountOffset; i < generated.builtEnd; ++i)
      built[i] = static_cast<std::uint8_t>(~image[i]);
    BuildNsf(ReadTrackList(ExportListFileName(folder)));
  } catch (const Exception& error) {
    Fail(step, error.what());
  }
  if (TheLoadedNsf().buildImage != image) Fail("compare", "the built image differs");
  return 0;
}
