#include <iomanip>
#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "sound/Numbers.h"
#include "sound/RomLayout.h"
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
      << " bytes left up to the image's end at $" << Hex4(map.imageEnd) << "\n";
}

// "ROM type 3 (ロックマン3): fits, N bytes left up to $CFFF", or how many bytes it would cut.
void PrintRomBudget(const SoundAreaMap& map, int type, std::ostream& out) {
  const RomBudget budget = RomBudgetOf(map, type);
  out << "ROM type " << RomTypeTable[static_cast<size_t>(type)].cliName << " ("
      << RomTypeGameName(type) << "): ";
  const std::string last = "$" + Hex4(budget.limit - 1);
  if (budget.fits())
    out << "fits, " << budget.left << " bytes left up to " << last << "\n";
  else
    out << "does not fit by " << budget.over << " bytes (limit " << last << ")\n";
}

}  // namespace

// One line per range, its end exclusive, so that a range ends where the next one starts
// when nothing lies between them.
void Map(const Args& args, std::optional<int> romType, std::ostream& out) {
  Show(OpenNsf(args[0]), out);
  const SoundAreaMap map = LoadedSoundMap();
  out << "start  end     size  owner\n";
  for (const AreaRange& row : map.Rows())
    out << "$" << Hex4(row.start) << "  $" << std::left << std::setw(5) << Hex4(row.end)
        << std::right << std::setw(6) << row.size() << "  " << OwnersText(row) << "\n";
  for (const FailedOwner& failed : map.failed)
    out << "failed: " << FailedName(failed.owner) << ": " << failed.message << "\n";
  PrintTotals(map, out);
  for (int type = 0; type < kRomTypes; ++type)
    if (!romType || *romType == type) PrintRomBudget(map, type, out);
}

}  // namespace veltrano::cli
