#pragma once
// The batch export: every listed track, the modulation definitions and the list file.

#include <string>
#include <vector>

#include "disk/TextFile.h"
#include "sound/ModDefs.h"

namespace veltrano {

// Exports the loaded NSF into folder. Returns true when everything is written (the
// front end then shows "完了"), false when the modulation definitions were refused:
// the tracks and the list file are written, and no definition file is touched (the
// front end then shows "不正なデータです"). Decoder and file errors are thrown; a path of
// the list file that CP932 cannot hold is refused (FileException naming the path and the
// character) before any file is written. Each file goes through `kept` (a file the user
// changed is kept as NAME~); without `kept`, through one of the call's own.
bool ExportAllTracks(const std::string& folder, KeptTextFiles& kept);
bool ExportAllTracks(const std::string& folder);
// The files an export into folder would give other bytes than they hold now.
std::vector<std::string> ExportChanges(const std::string& folder);

// base_TrackHH for track `index` of the loaded NSF: no folder, no suffix of its kind.
std::string TrackBaseName(int index);

// folder/base_TrackList.txt for the loaded NSF.
std::string ExportListFileName(const std::string& folder);

// " HH" for every number below count that `used` does not hold.
std::string UnusedModDefList(const ModDefUse& used, int count);

}  // namespace veltrano
