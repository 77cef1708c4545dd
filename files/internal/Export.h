#pragma once
// The batch export: every listed track, the modulation definitions and the list file.

#include <string>

#include "sound/ModDefs.h"

namespace veltrano {

// Exports the loaded NSF into folder. Returns true when everything is written (the
// front end then shows "完了"), false when the modulation definitions were refused:
// the tracks and the list file are written, and no definition file is touched (the
// front end then shows "不正なデータです"). Decoder and file errors are thrown; a path of
// the list file that CP932 cannot hold is refused (FileException naming the path and the
// character) before any file is written.
bool ExportAllTracks(const std::string& folder);

// base_TrackHH for track `index` of the loaded NSF: no folder, no suffix of its kind.
std::string TrackBaseName(int index);

// folder/base_TrackList.txt for the loaded NSF.
std::string ExportListFileName(const std::string& folder);

// " HH" for every number below count that `used` does not hold.
std::string UnusedModDefList(const ModDefUse& used, int count);

}  // namespace veltrano
