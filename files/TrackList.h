#pragma once
// The list file that names a modulation definition file and up to 255 track files.

#include <string>
#include <vector>

#include "sound/Errors.h"

namespace veltrano {

struct TrackList {
  std::string modDefFile;               // the last "moddef" line's name, or empty
  std::vector<std::string> trackFiles;  // the "track" lines' names, in line order
  std::string path{};                   // the list file read, empty for a list made in memory
  int firstExtraLine = 0;               // the line of the 256th "track" line, 0 when none
};

// Takes the lines of a list file by the reader's rules.
TrackList ParseTrackList(const std::vector<std::string>& lines);
// Reads a list file and parses it (path set). Throws FileException.
TrackList ReadTrackList(const std::string& path);
// A message about the list: its file (when it was read from one) and, for the refusal of
// too many tracks, the line of the first track past 255.
Message TrackListMessage(const TrackList& list, const std::string& text);
// 1 to 255 tracks and a definition file name.
bool IsUsableTrackList(const TrackList& list);

// The path itself when it exists, else the entry of its folder whose name matches it
// without regard to case (so a list's "_se.txt" opens the export's "_SE.txt"); of
// several such entries the first in byte order; the path itself when there is none.
std::string FindFileIgnoringCase(const std::string& path);

}  // namespace veltrano
