#pragma once
// The list file read from disk: its lines taken by sound/ListFile, and the path they came from.

#include <string>

#include "sound/Errors.h"
#include "sound/ListFile.h"

namespace veltrano {

struct TrackList : ListFile {
  std::string path{};  // the list file read, empty for a list made in memory
};

// Reads a list file and parses it (path set). Throws FileException.
TrackList ReadTrackList(const std::string& path);
// A message about the list: its file (when it was read from one) and, for the refusal of
// too many tracks, the line of the first track past 255.
Message TrackListMessage(const TrackList& list, const std::string& text);

// The path itself when it exists, else the entry of its folder whose name matches it
// without regard to case (so a list's "_se.txt" opens the export's "_SE.txt"); of
// several such entries the first in byte order; the path itself when there is none.
std::string FindFileIgnoringCase(const std::string& path);

}  // namespace veltrano
