#include <ostream>

#include "cli/CommandImpl.h"
#include "files/NsfFile.h"
#include "files/TrackWrite.h"
#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano::cli {

// OUT is saved only after the whole track assembled, so a refused or failed write leaves
// no file behind (and an existing OUT as it was).
void Write(const Args& args, std::ostream& out) {
  const std::string& trackFile = args[2];
  const std::string& outFile = args[3];
  LoadNsf(args[0]);
  int address = 0;
  if (!ReadWriteAddress(args[1], address)) throw Refusal{kMsgInvalidAddress};
  if (!WriteTrackAt(trackFile, address - kSoundBase))
    throw Refusal{WithFileName(trackFile, kMsgNoTrackHeader)};
  SaveNsf(outFile);
  out << outFile << "\n";
}

}  // namespace veltrano::cli
