#include <ostream>

#include "cli/CommandImpl.h"
#include "files/NsfBuild.h"
#include "files/NsfFile.h"
#include "sound/Messages.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano::cli {

void Build(const Args& args, std::ostream& out) {
  LoadNsf(args[0]);
  const TrackList list = ReadTrackList(args[1]);
  if (list.trackFiles.size() > static_cast<size_t>(kMaxTracks)) throw Refusal{kMsgTooManyTracks};
  if (!IsUsableTrackList(list)) throw Refusal{kMsgNoTrackList};
  BuildNsf(list);
  SaveBuildImage(args[2]);
  out << args[2] << "\n";
}

}  // namespace veltrano::cli
