#pragma once
// The list file that names a modulation definition file and up to 255 track files.

#include <string>
#include <vector>

namespace veltrano {

struct TrackList {
  std::string modDefFile;               // the last "moddef" line's name, or empty
  std::vector<std::string> trackFiles;  // the "track" lines' names, in line order
};

// Takes the lines of a list file by the reader's rules.
TrackList ParseTrackList(const std::vector<std::string>& lines);
// Reads a list file and parses it. Throws FileException.
TrackList ReadTrackList(const std::string& path);
// 1 to 255 tracks and a definition file name.
bool IsUsableTrackList(const TrackList& list);

// The path itself when it exists, else the entry of its folder whose name matches it
// without regard to case (so a list's "_se.txt" opens the export's "_SE.txt"); of
// several such entries the first in byte order; the path itself when there is none.
std::string FindFileIgnoringCase(const std::string& path);

}  // namespace veltrano
