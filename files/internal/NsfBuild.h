#pragma once
// The NSF build from a list file into the loaded NSF's build image.

#include <string>

#include "files/TrackList.h"

namespace veltrano {

// Writes the song count, the track table, the definitions and every track into
// the build image. Throws with the message of the failing file.
void BuildNsf(const TrackList& list);
void SaveBuildImage(const std::string& path);

}  // namespace veltrano
