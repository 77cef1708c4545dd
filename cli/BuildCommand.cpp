#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"

namespace veltrano::cli {

void Build(const Args& args, std::ostream& out, std::ostream& err) {
  OpenNsfWithTracks(args[0], out);
  const TrackListOutcome read = OpenTrackList(args[1]);
  Show(read.outcome, out, err);
  Show(BuildFromList(read.list), out, err);
  Show(SaveBuiltNsfAs(args[2]), out);
}

}  // namespace veltrano::cli
