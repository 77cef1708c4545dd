#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"

namespace veltrano::cli {

void ModDefs(const Args& args, std::ostream& out, std::ostream& err) {
  OpenNsfWithTracks(args[0], out);
  Show(ExportModDefs(args.size() > 1 ? args[1] : ModDefFileName()), out, err);
}

}  // namespace veltrano::cli
