// A whole image in the layout the build writes (music sharing labels across channels,
// jumps and labels up to the 128 limits, sound effects, null tracks, definitions) goes
// the user's way: export to text files on disk, read the list file, build. The built
// image must be the image itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzInput.h"
#include "FuzzTempFolder.h"
#include "ImageGenerator.h"
#include "files/BinaryFile.h"
#include "files/Export.h"
#include "files/NsfBuild.h"
#include "files/NsfFile.h"
#include "files/TrackList.h"
#include "sound/Errors.h"

namespace {

using namespace veltrano;

[[noreturn]] void Fail(const char* step, const std::string& message) {
  std::fprintf(stderr, "%s failed: %s\n", step, message.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  const Bytes image = fuzz::GenerateImage(input);
  const std::string& folder = fuzz::TempFolder();
  const std::string nsf = folder + "p.nsf";
  WriteFileReplacing(nsf, image);
  const char* step = "load";
  try {
    LoadNsf(nsf);
    step = "export";
    if (!ExportAllTracks(folder)) Fail(step, "definitions refused");
    step = "build";
    BuildNsf(ReadTrackList(ExportListFileName(folder)));
  } catch (const Exception& error) {
    Fail(step, error.what());
  }
  if (BuildImage() != image) Fail("compare", "the built image differs");
  return 0;
}
