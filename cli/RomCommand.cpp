#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "sound/RomLayout.h"

namespace veltrano::cli {

int RomTypeOf(const std::string& name) {
  for (int type = 0; type < kRomTypes; ++type)
    if (name == RomTypeTable[static_cast<size_t>(type)].cliName) return type;
  throw UsageError{"unknown TYPE '" + name + "'"};
}

void Rom(const Args& args, bool anyGame, std::ostream& out) {
  const int type = RomTypeOf(args[1]);
  OpenNsfWithTracks(args[0], out);
  Show(OpenRomAndCopy(args[2], type, anyGame), out);
  Show(SaveRomAs(args[3]), out);
}

}  // namespace veltrano::cli
