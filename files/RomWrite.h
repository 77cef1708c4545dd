#pragma once
// Copying the sound data of NsfImage into a game ROM image (iNES).

#include <array>
#include <string>
#include <vector>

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

// Reads the ROM into RomImage; false (RomImage kept) when it is smaller than the
// type's minimum (the front end then shows "ROMのファイルサイズが不正です").
bool LoadRom(const std::string& path, int romType);
void CopySoundData(int romType);
void SaveRom(const std::string& path);
Bytes& RomImage();

}  // namespace veltrano
