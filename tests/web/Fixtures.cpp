// Writes the inputs the page's and the Node module's tests compare with veltrano-cli: NSF
// images of the layout and ROM images that pass for the games', all made in code.
//   veltrano-web-fixtures FOLDER

#include <cstdio>
#include <stdexcept>
#include <string>

#include "generators/GameRom.h"
#include "generators/TestNsf.h"
#include "sound/NsfHeader.h"
#include "sound/RomLayout.h"

namespace veltrano::test {
namespace {

void SaveBytes(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const bool written =
      file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file == nullptr || std::fclose(file) != 0 || !written)
    throw std::runtime_error("cannot write " + path);
}

// Players number the songs the header counts: one per listed track.
TestNsf WithSongs(TestNsf nsf, int count) {
  nsf.image()[kNsfSongCount.offset] = static_cast<std::uint8_t>(count);
  return nsf;
}

void WriteFixtures(const std::string& folder) {
  WithSongs(ThreeTrackNsf(), 3).Save(folder + "/three.nsf");
  WithSongs(LoopsAndJumpsNsf(), 3).Save(folder + "/loops.nsf");
  LaidOutImage(255, false).Save(folder + "/full.nsf");
  for (int type = 0; type < kRomTypes; ++type) {
    const RomType& rom = RomTypeTable[static_cast<size_t>(type)];
    SaveBytes(folder + "/rom" + rom.cliName + ".nes",
              GameRom(type, static_cast<size_t>(rom.minimumSize)));
  }
}

}  // namespace
}  // namespace veltrano::test

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: veltrano-web-fixtures FOLDER\n");
    return 2;
  }
  try {
    veltrano::test::WriteFixtures(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "veltrano-web-fixtures: %s\n", error.what());
    return 1;
  }
  return 0;
}
