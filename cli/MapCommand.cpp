#include <iomanip>
#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "sound/Numbers.h"
#include "sound/SoundAreaMap.h"
#include "sound/TrackKinds.h"

namespace veltrano::cli {

namespace {

std::string OwnerName(int owner) {
  if (owner == kDefinitionsOwner) return "definitions";
  return "track " + Hex2(owner) + " " + InfoOf(ListedTrackKind(owner)).cliWord;
}

// "free" for a gap; the owners joined by " + " where tracks share bytes.
std::string OwnersText(const AreaRange& range) {
  if (range.owners.empty()) return "free";
  std::string text;
  for (const int owner : range.owners) text += (text.empty() ? "" : " + ") + OwnerName(owner);
  return text;
}

std::string FailedName(int owner) {
  return owner == kDefinitionsOwner ? "definitions" : "track " + Hex2(owner);
}

void PrintTotals(const SoundAreaMap& map, std::ostream& out) {
  const SoundAreaMap::Totals totals = map.totals();
  out << "used " << totals.used << " bytes, " << totals.shared << " of them shared; free "
      << totals.free << " bytes in " << map.gaps.size() << " gap(s); " << map.failed.size()
      << " failed\n";
  out << "data ends at $" << Hex4(map.dataEnd) << ": " << map.bytesLeft()
      << " bytes left up to $FFFF (image ends at $" << Hex4(map.imageEnd) << ")\n";
}

}  // namespace

// One line per range, its end exclusive, so that a range ends where the next one starts
// when nothing lies between them.
void Map(const Args& args, std::ostream& out) {
  Show(OpenNsf(args[0]), out);
  const SoundAreaMap map = LoadedSoundMap();
  out << "start  end     size  owner\n";
  for (const AreaRange& row : map.Rows())
    out << "$" << Hex4(row.start) << "  $" << std::left << std::setw(5) << Hex4(row.end)
        << std::right << std::setw(6) << row.size() << "  " << OwnersText(row) << "\n";
  for (const FailedOwner& failed : map.failed)
    out << "failed: " << FailedName(failed.owner) << ": " << failed.message << "\n";
  PrintTotals(map, out);
}

}  // namespace veltrano::cli
