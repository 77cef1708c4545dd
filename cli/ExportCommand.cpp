#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"

namespace veltrano::cli {

void Export(const Args& args, std::ostream& out, std::ostream& err) {
  OpenNsfWithTracks(args[0], out);
  Show(ExportAll(args[1]), out, err);
}

}  // namespace veltrano::cli
