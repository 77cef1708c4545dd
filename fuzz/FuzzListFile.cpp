// Arbitrary text as a list file, with the build run over small generated track files
// in a folder of its own. Lists that name a path outside that folder are only parsed.
#include <cstdint>
#include <string>

#include "FuzzTempFolder.h"
#include "disk/Cp932.h"
#include "disk/TextFile.h"
#include "files/internal/NsfBuild.h"
#include "files/internal/NsfFile.h"
#include "sound/Errors.h"
#include "sound/ListFile.h"
#include "sound/RockmanNsfConst.h"

namespace {

using namespace veltrano;

const Bytes& BaseImage() {
  static const Bytes image = [] {
    Bytes bytes(0x3000, 0);
    bytes[kTrackCountOffset] = 0;
    return bytes;
  }();
  return image;
}

// The folder of the generated files; listed names are taken inside it.
std::string MakeTrackFiles() {
  const std::string& in = fuzz::TempFolder();
  WriteTextLines(in + "m.txt", {"00 01 02 03 04 05 06 07", "10 11 12 13 14 15 16 17"});
  WriteTextLines(in + "a_music.txt",
                 {"#music", "L:", "08 01 8A 0E 02 L", "17", "17", "17", "16 L 17"});
  WriteTextLines(in + "b_SE.txt", {"#se", "0A", "S:", "00 05 03", "01 2C 10", "00 80",
                                   "01 07 S 02 01", "00 40", "FF"});
  WriteTextLines(in + "c_null.txt", {"#null"});
  WriteTextLines(in + "d_bad.txt", {"#mus"});
  WriteTextLines(in + "e_error.txt", {"#music", "17", "0E 01 Nowhere", "17", "17", "17"});
  return in;
}

bool NamesStayInFolder(const TrackList& list) {
  if (list.modDefFile.find('/') != std::string::npos) return false;
  for (const std::string& name : list.trackFiles)
    if (name.find('/') != std::string::npos) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const std::string folder = MakeTrackFiles();
  const std::string text(reinterpret_cast<const char*>(data), size);
  TrackList list{ParseListFile(SplitTextLines(Cp932ToUtf8(text)))};
  if (!IsUsableTrackList(list) || !NamesStayInFolder(list)) return 0;
  list.modDefFile = folder + list.modDefFile;
  for (std::string& name : list.trackFiles) name = folder + name;
  TheLoadedNsf().buildImage = BaseImage();
  try {
    BuildNsf(list);
  } catch (const Exception&) {
  }
  if (TheLoadedNsf().buildImage.size() != BaseImage().size()) __builtin_trap();
  return 0;
}
