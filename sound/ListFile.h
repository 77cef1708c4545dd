#pragma once
// The lines of a list file, which names a modulation definition file and up to 255 track
// files: "moddef=NAME" and "trackHH=NAME".

#include <string>
#include <vector>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

struct ListFile {
  std::string modDefFile;               // the last "moddef" line's name, or empty
  std::vector<std::string> trackFiles;  // the "track" lines' names, in line order
  int firstExtraLine = 0;               // the line of the 256th "track" line, 0 when none
  // Where each name stands (1-based lines; 0 for a list made in memory), so that a message
  // about a name can point at it.
  int modDefLine = 0;
  std::vector<int> trackLines;
  // The lines that are neither blank nor a "moddef" or "track" line: skipped, as the reader
  // always has, but a misspelt key would silently drop a track.
  std::vector<int> unknownLines;

  bool operator==(const ListFile&) const = default;
};

// Takes the lines of a list file by the reader's rules.
ListFile ParseListFile(const Lines& lines);
// The lines a list file is written with: the "moddef" line, then one "track" line per
// track numbered from 00. At most 255 tracks.
Lines ListFileLines(const ListFile& list);
// 1 to 255 tracks and a definition file name.
bool IsUsableTrackList(const ListFile& list);
// What a list that is not usable lacks, in the user's words; empty for a usable one.
std::string MissingFromTrackList(const ListFile& list);

}  // namespace veltrano
