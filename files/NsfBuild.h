#pragma once
// The NSF build from a list file into BuildImage.

#include <string>
#include <vector>

namespace veltrano {

struct TrackList {
  std::string modDefFile;               // the last "moddef" line's name, or empty
  std::vector<std::string> trackFiles;  // the "track" lines' names, in line order
};

// Reads a list file by the reader's rules. Throws FileException.
TrackList ReadTrackList(const std::string& path);
// 1 to 255 tracks and a definition file name.
bool IsUsableTrackList(const TrackList& list);

// Writes the song count, the track table, the definitions and every track into
// BuildImage. Throws with the message of the failing file.
void BuildNsf(const TrackList& list);
void SaveBuildImage(const std::string& path);

// The path itself when it exists, else the one entry of its folder whose name matches
// it without regard to case (so a list's "_se.txt" opens the export's "_SE.txt").
std::string FindFileIgnoringCase(const std::string& path);

}  // namespace veltrano
