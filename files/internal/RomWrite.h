#pragma once
// The game ROM file (iNES) that the sound data of the loaded NSF is copied into.

#include <string>

#include "sound/Errors.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

// Reads the ROM into the loaded ROM; false (the loaded ROM kept) when it is smaller than the
// type's minimum (the front end then shows RomSizeMessage). foundSize, when given, gets
// the size of the file read.
bool LoadRom(const std::string& path, int romType, size_t* foundSize = nullptr);
// "ROMのファイルサイズが不正です" about the file at path, and a line with the size needed
// and the size found.
Message RomSizeMessage(const std::string& path, long needed, size_t found);
void CopySoundData(int romType);
void SaveRom(const std::string& path);

// The ROM image the sound data is copied into, and the file it was read from.
struct LoadedRom {
  Bytes image;
  std::string path;
  Bytes original;  // the file as it was read, for a patch against it

  void Reset();
};

// The one loaded ROM of the process.
LoadedRom& TheLoadedRom();

}  // namespace veltrano
