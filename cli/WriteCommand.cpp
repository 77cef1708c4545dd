#include <algorithm>
#include <ostream>

#include "cli/CommandImpl.h"
#include "files/NsfFile.h"
#include "files/TrackWrite.h"
#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/RockmanNsfConst.h"
#include "sound/TrackExtents.h"

namespace veltrano::cli {

namespace {

constexpr const char* kNoOverwrite = "--no-overwrite";

}  // namespace

// OUT is saved only after the whole track assembled, so a refused or failed write leaves
// no file behind (and an existing OUT as it was). A write over another track's bytes, the
// definitions or past the end of the data is told on err and goes on, unless
// --no-overwrite makes it a refusal.
void Write(const Args& args, std::ostream& out, std::ostream& err) {
  Args operands = args;
  const auto option = std::find(operands.begin(), operands.end(), kNoOverwrite);
  const bool noOverwrite = option != operands.end();
  if (noOverwrite) operands.erase(option);
  if (operands.size() != 4) throw UsageError{};
  const std::string& trackFile = operands[2];
  const std::string& outFile = operands[3];
  LoadNsf(operands[0]);
  int address = 0;
  if (!ReadWriteAddress(operands[1], address)) throw Refusal{kMsgInvalidAddress};
  const int offset = address - kSoundBase;
  const TrackWriteCheck check =
      CheckTrackWrite(trackFile, offset, ListedTrackAt(NsfImage(), address));
  if (!check.hasHeader) throw Refusal{WithFileName(trackFile, kMsgNoTrackHeader)};
  if (!check.warning.empty()) {
    const std::string warning = OverwriteWarningText(check.warning);
    if (noOverwrite) throw Refusal{warning};
    err << warning << "\n";
  }
  if (!WriteTrackAt(trackFile, offset)) throw Refusal{WithFileName(trackFile, kMsgNoTrackHeader)};
  SaveNsf(outFile);
  out << outFile << "\n";
}

}  // namespace veltrano::cli
