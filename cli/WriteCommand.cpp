#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"

namespace veltrano::cli {

// OUT is saved only after the whole track assembled, so a refused or failed write leaves
// no file behind (and an existing OUT as it was).
void Write(const Args& args, std::ostream& out) {
  Show(OpenNsf(args[0]), out);
  Show(WriteTrackFile(args[1], args[2]), out);
  Show(SaveNsfAs(args[3]), out);
}

}  // namespace veltrano::cli
