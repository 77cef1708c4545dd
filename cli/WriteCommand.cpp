#include <ostream>

#include "cli/CommandImpl.h"
#include "cli/Terminal.h"
#include "files/Operations.h"

namespace veltrano::cli {

namespace {

// Put before the warning's lines, which speak of what the write would do: read alone they
// would sound as if it had been done.
constexpr const char* kNotWritten = "書き込みを取りやめました(--no-overwrite)";

}  // namespace

// OUT is saved only after the whole track assembled, so a refused or failed write leaves
// no file behind (and an existing OUT as it was). A write over another track's bytes, the
// definitions or past the end of the data is told on err and goes on, unless
// noOverwrite makes it a refusal.
void Write(const Args& args, bool noOverwrite, std::ostream& out, std::ostream& err) {
  OpenNsfWithTracks(args[0], out);
  const PreparedTrackWrite prepared = PrepareTrackWrite(args[1], args[2]);
  Show(prepared.outcome, out, err);
  if (!prepared.warning.empty()) {
    if (noOverwrite) throw Refusal{Plain(std::string(kNotWritten) + "\r\n" + prepared.warning)};
    err << TerminalText(Plain(prepared.warning));
  }
  Show(CommitTrackWrite(prepared), out);
  Show(SaveNsfAs(args[3]), out);
}

}  // namespace veltrano::cli
