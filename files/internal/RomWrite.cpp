#include "files/internal/RomWrite.h"

#include <optional>

#include "disk/WholeFile.h"
#include "files/Messages.h"
#include "files/internal/NsfFile.h"
#include "sound/Errors.h"
#include "sound/RomLayout.h"

namespace veltrano {

void LoadedRom::Reset() {
  image.clear();
  path.clear();
}

LoadedRom& TheLoadedRom() {
  static LoadedRom loaded;
  return loaded;
}

bool LoadRom(const std::string& path, int romType, size_t* foundSize) {
  Bytes bytes = ReadBinaryFile(path, InputKind::Image);
  if (foundSize != nullptr) *foundSize = bytes.size();
  if (!RomLargeEnough(bytes.size(), romType)) return false;
  LoadedRom& rom = TheLoadedRom();
  rom.original = bytes;
  rom.image = std::move(bytes);
  rom.path = path;
  return true;
}

Message RomSizeMessage(const std::string& path, long needed, size_t found) {
  return AtFile(path, std::string(kMsgInvalidRomSize) +
                          "\r\n必要な大きさ: " + std::to_string(needed) +
                          "バイト、このファイル: " + std::to_string(found) + "バイト");
}

void CopySoundData(int romType) {
  LoadedRom& rom = TheLoadedRom();
  if (const std::optional<long> needed =
          CopySoundDataToRom(TheLoadedNsf().image, rom.image, romType))
    throw Exception(RomSizeMessage(rom.path, *needed, rom.image.size()));
}

void SaveRom(const std::string& path) { WriteFileReplacing(path, TheLoadedRom().image); }

}  // namespace veltrano
