#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "sound/Patch.h"

namespace veltrano::cli {

void Patch(const Args& args, std::ostream& out) {
  // The extension chooses the format: another one is a slip of the command line.
  if (!PatchFormatOfName(args[2])) throw UsageError{"PATCH must end in .ips or .bps"};
  Show(MakePatch(args[0], args[1], args[2]), out);
}

void Apply(const Args& args, std::ostream& out) {
  Show(ApplyPatchFile(args[0], args[1], args[2]), out);
}

}  // namespace veltrano::cli
