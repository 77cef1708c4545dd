#include <algorithm>
#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"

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
  Show(OpenNsf(operands[0]), out);
  const TrackWritePreview preview = PreviewTrackWrite(operands[1], operands[2]);
  Show(preview.outcome, out);
  if (!preview.warning.empty()) {
    if (noOverwrite) throw Refusal{Plain(preview.warning)};
    err << preview.warning << "\n";
  }
  Show(WriteTrackFile(operands[1], operands[2]), out);
  Show(SaveNsfAs(operands[3]), out);
}

}  // namespace veltrano::cli
