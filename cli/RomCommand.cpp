#include <ostream>

#include "cli/CommandImpl.h"
#include "files/NsfFile.h"
#include "files/RomWrite.h"
#include "sound/Messages.h"

namespace veltrano::cli {

namespace {

int RomTypeOf(const std::string& name) {
  for (int type = 0; type < kRomTypes; ++type)
    if (name == RomTypeTable[static_cast<size_t>(type)].cliName) return type;
  throw UsageError{};
}

}  // namespace

void Rom(const Args& args, std::ostream& out) {
  const int type = RomTypeOf(args[1]);
  LoadNsf(args[0]);
  if (!LoadRom(args[2], type)) throw Refusal{kMsgInvalidRomSize};
  CopySoundData(type);
  SaveRom(args[3]);
  out << args[3] << "\n";
}

}  // namespace veltrano::cli
