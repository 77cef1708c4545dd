#include "files/RomWrite.h"

#include <algorithm>

#include "files/BinaryFile.h"
#include "files/NsfFile.h"
#include "sound/Errors.h"
#include "sound/Messages.h"

namespace veltrano {

void LoadedRom::Reset() {
  image.clear();
  path.clear();
}

LoadedRom& TheLoadedRom() {
  static LoadedRom loaded;
  return loaded;
}

// Banks are 0x2000 bytes behind the 16-byte iNES header; each destination is given as
// a file offset: 16 + bank * 0x2000 + offset in the bank.
const std::array<RomType, kRomTypes> RomTypeTable = {{
    {"ロックマン3(BANK16,17,18)", "3", 0x60010, {{0x8A40, 0xD000, 0x2CA50}}},
    {"ロックマン4(BANK1E,1F,1D)",
     "4",
     0x80010,
     {{0x8A40, 0xC000, 0x3CA50}, {0xC000, 0xE000, 0x3A010}}},
    {"ロックマン5(BANK18,19,1A)", "5", 0x80010, {{0x8A40, 0xE000, 0x30A50}}},
    {"ロックマン6(BANK34,35,36)", "6", 0x80010, {{0x8A40, 0xE000, 0x68A50}}},
    {"ロックマン4拡張(BANK1E,1F,1D,27,2D,31,32)",
     "4x",
     0x80010,
     {{0x8A40, 0xC000, 0x3CA50},
      {0xC000, 0xE000, 0x3A010},
      {0xE000, 0xE800, 0x4F810},
      {0xE800, 0xF000, 0x5B810},
      {0xF000, 0xF400, 0x63C10},
      {0xF400, 0xFA00, 0x64A10}}},
}};

bool LoadRom(const std::string& path, int romType, size_t* foundSize) {
  Bytes bytes = ReadBinaryFile(path, InputKind::Image);
  if (foundSize != nullptr) *foundSize = bytes.size();
  if (bytes.size() < static_cast<size_t>(RomTypeTable.at(static_cast<size_t>(romType)).minimumSize))
    return false;
  LoadedRom& rom = TheLoadedRom();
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
  const Bytes& nsf = TheLoadedNsf().image;
  LoadedRom& rom = TheLoadedRom();
  Bytes& romImage = rom.image;
  const long dataEnd = kSoundBase + static_cast<long>(nsf.size()) - kNsfHeaderSize;
  for (const RomCopy& copy : RomTypeTable.at(static_cast<size_t>(romType)).copies) {
    const long length = std::min<long>(copy.end, dataEnd) - copy.start;
    if (length <= 0) continue;
    // A ROM image loaded for another type may be too small for these ranges.
    if (copy.romOffset + length > static_cast<long>(romImage.size()))
      throw Exception(RomSizeMessage(rom.path, copy.romOffset + length, romImage.size()));
    const auto from = nsf.begin() + FileOffsetOfAddress(copy.start);
    std::copy(from, from + length, romImage.begin() + copy.romOffset);
  }
}

void SaveRom(const std::string& path) { WriteFileReplacing(path, TheLoadedRom().image); }

}  // namespace veltrano
