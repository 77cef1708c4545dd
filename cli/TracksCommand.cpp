#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "sound/Numbers.h"
#include "sound/TrackKinds.h"

namespace veltrano::cli {

void Tracks(const Args& args, std::ostream& out) {
  Show(OpenNsf(args[0]), out);
  const std::vector<ListedTrack> tracks = ListedTracks();
  out << "tracks: " << tracks.size() << "\n";
  for (const ListedTrack& track : tracks)
    out << TrackIndexText(track.index) << " $" << Hex4(track.address) << " "
        << InfoOf(ListedTrackKind(track.index)).cliWord << "\n";
}

}  // namespace veltrano::cli
