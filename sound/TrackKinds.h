#pragma once
// Everything that is said of a track by its kind: one row per TrackKind.

#include <array>
#include <string_view>

#include "sound/RockmanNsfConst.h"

namespace veltrano {

struct TrackKindInfo {
  TrackKind kind;
  const char* header;      // the first line of its text file
  const char* caption;     // what the main window shows as the track's kind
  const char* cliWord;     // what veltrano-cli tracks prints
  const char* fileSuffix;  // what decoding appends to the track's base name
  // What the list file appends: the sound-effect entry differs from the decoder's suffix in
  // case only, and the build finds the file without regard to case.
  const char* listSuffix;
};

// ORDER TrackKind: row i describes TrackKind(i).
extern const std::array<TrackKindInfo, 3> TrackKindTable;

const TrackKindInfo& InfoOf(TrackKind kind);
// The row whose header is exactly `line`, or nullptr.
const TrackKindInfo* FindTrackKindByHeader(std::string_view line);

}  // namespace veltrano
