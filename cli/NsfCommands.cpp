#include <ostream>

#include "cli/CommandImpl.h"
#include "files/NsfFile.h"
#include "sound/Messages.h"
#include "sound/ModDefs.h"
#include "sound/Numbers.h"
#include "sound/TrackTable.h"

namespace veltrano::cli {

const char* KindWord(TrackKind kind) {
  switch (kind) {
    case TrackKind::Music: return "music";
    case TrackKind::SoundEffect: return "se";
    case TrackKind::Null: return "null";
  }
  return "";
}

void Tracks(const Args& args, std::ostream& out) {
  LoadNsf(args[0]);
  const std::vector<int> addresses = ScanTrackTable(NsfImage());
  out << "tracks: " << addresses.size() << "\n";
  for (size_t i = 0; i < addresses.size(); ++i) {
    const int index = static_cast<int>(i);
    out << Hex2(index) << "(" << index << ") $" << Hex4(addresses[i]) << " "
        << KindWord(GetTrackKind(NsfImage(), index)) << "\n";
  }
}

void ModDefs(const Args& args, std::ostream& out) {
  LoadNsf(args[0]);
  const std::string file =
      args.size() > 1 ? args[1] : PathWithoutExtension(args[0]) + kModDefFileSuffix;
  if (!DecodeModDefs(file, NsfImage())) throw Refusal{kMsgInvalidData};
  out << file << "\n";
}

}  // namespace veltrano::cli
