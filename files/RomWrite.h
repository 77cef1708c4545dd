#pragma once
// Copying the sound data of the loaded NSF into a game ROM image (iNES).

#include <array>
#include <string>
#include <vector>

#include "sound/Errors.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

struct RomCopy {
  int start;      // first sound-data address copied
  int end;        // first address not copied
  int romOffset;  // file offset in the ROM image
};

struct RomType {
  const char* entryText;  // the drop-down list's entry
  const char* cliName;    // veltrano-cli's TYPE
  int minimumSize;
  std::vector<RomCopy> copies;
};

inline constexpr int kRomTypes = 5;
extern const std::array<RomType, kRomTypes> RomTypeTable;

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

  void Reset();
};

// The one loaded ROM of the process.
LoadedRom& TheLoadedRom();

}  // namespace veltrano
