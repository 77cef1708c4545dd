#pragma once
// A folder of one fuzz run's own, removed at exit. It lies in $TMPDIR (scripts/fuzz-run
// points that at a folder it removes itself, which also covers a run that crashed), else
// in /dev/shm where there is one, since the targets that write files need its speed.

#include <string>

namespace veltrano::fuzz {

// The folder's path, ending in "/"; made at the first call.
const std::string& TempFolder();

}  // namespace veltrano::fuzz
