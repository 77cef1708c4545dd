#pragma once
// The NSF build from a list file into the loaded NSF's build image.

#include <string>

#include "files/TrackList.h"

namespace veltrano {

// Writes the song count, the track table, the definitions and every track into
// the build image; returns the warnings about the tracks' text. Throws with the message of
// the failing file.
Warnings BuildNsf(const TrackList& list);
void SaveBuildImage(const std::string& path);

}  // namespace veltrano
