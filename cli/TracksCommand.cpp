#include <ostream>

#include "cli/CommandImpl.h"
#include "files/NsfFile.h"
#include "files/Operations.h"
#include "sound/Numbers.h"
#include "sound/TrackKinds.h"
#include "sound/TrackTable.h"

namespace veltrano::cli {

void Tracks(const Args& args, std::ostream& out) {
  Show(OpenNsf(args[0]), out);
  const std::vector<int>& addresses = ListedTrackAddresses();
  out << "tracks: " << addresses.size() << "\n";
  for (size_t i = 0; i < addresses.size(); ++i) {
    const int index = static_cast<int>(i);
    out << Hex2(index) << "(" << index << ") $" << Hex4(addresses[i]) << " "
        << InfoOf(GetTrackKind(NsfImage(), index)).cliWord << "\n";
  }
}

}  // namespace veltrano::cli
