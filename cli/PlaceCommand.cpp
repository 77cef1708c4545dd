#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "sound/Numbers.h"
#include "sound/RomLayout.h"
#include "sound/SoundAreaMap.h"

namespace veltrano::cli {

// OUT is saved only once the track has found its place, so a refused placement leaves no
// file behind; the address used comes last, where a script reads it.
void Place(const Args& args, std::optional<int> romType, std::ostream& out, std::ostream& err) {
  // A malformed command line is told before any file is read.
  const int index = TrackIndex(args[1]);
  OpenNsfWithTracks(args[0], out);
  const int limit = romType ? RomTypeLimit(*romType) : kSoundAreaEnd;
  const PlacedTrack placed = PlaceTrackWhereItFits(index, args[2], limit);
  Show(placed.outcome, out, err);
  Show(SaveNsfAs(args[3]), out);
  out << "$" << Hex4(placed.address) << "\n";
}

}  // namespace veltrano::cli
