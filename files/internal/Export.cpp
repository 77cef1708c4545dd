#include "files/internal/Export.h"

#include <algorithm>

#include "disk/Cp932.h"
#include "disk/TextFile.h"
#include "disk/WholeFile.h"
#include "files/internal/NsfFile.h"
#include "files/internal/TrackFiles.h"
#include "sound/Errors.h"
#include "sound/ListFile.h"
#include "sound/ModDefs.h"
#include "sound/Numbers.h"
#include "sound/TrackDecode.h"
#include "sound/TrackKinds.h"
#include "sound/TrackTable.h"

namespace veltrano {

namespace {

constexpr const char* kUnusedModDefsLine = "// 未使用のモジュレーション定義番号:";

std::string TrackPrefix() { return BaseNameOf(TheLoadedNsf().path) + "_Track"; }

// A path the list file cannot hold would be written with a character replaced, and the
// next build would look for a file that is not there; so the export refuses before it
// writes anything.
void CheckListablePath(const std::string& path) {
  const std::string character = FindUnwritableCharacter(path);
  if (!character.empty())
    throw FileException(
        AtFile(path, "リストファイルに書くこのパスに、" + UnwritableCharacterText(character)));
}

// Decodes and writes the first `tracks` tracks; returns the definitions they load.
ModDefUse WriteTracks(const Bytes& image, const std::vector<int>& addresses, int tracks,
                      const std::string& folder) {
  ModDefUse used;
  for (int i = 0; i < tracks; ++i) {
    const DecodedTrack track = DecodeTrackLines(addresses[i] - kSoundBase, SoundData(image));
    WriteDecodedTrack(track, JoinPath(folder, TrackBaseName(i)));
    used |= track.modDefsUsed;
  }
  return used;
}

}  // namespace

bool ExportAllTracks(const std::string& folder) {
  // Every file can be made again from the NSF: each is replaced atomically, and the folder
  // is made durable once at the end instead of once per file.
  const DeferredDurability deferred;
  const LoadedNsf& loaded = TheLoadedNsf();
  const Bytes& image = loaded.image;
  const std::string modDefFile = JoinPath(folder, BaseNameOf(loaded.path) + kModDefFileSuffix);
  const std::vector<int> addresses = ScanTrackTable(image);
  const int tracks = std::min(loaded.ListedCount(), static_cast<int>(addresses.size()));
  CheckListablePath(modDefFile);
  ListFile list;
  list.modDefFile = modDefFile;
  for (int i = 0; i < tracks; ++i) {
    const std::string listed =
        JoinPath(folder, TrackBaseName(i)) + InfoOf(GetTrackKind(image, i)).listSuffix;
    CheckListablePath(listed);
    list.trackFiles.push_back(listed);
  }
  Lines modDefLines;
  const bool modDefsMade = ModDefLines(image, modDefLines);
  // Written first, so that an export stopped by a track leaves the definitions it has.
  if (modDefsMade) WriteTextLines(modDefFile, modDefLines);
  const int modDefCount = ModDefCount(image);
  const ModDefUse used = WriteTracks(image, addresses, tracks, folder);
  WriteTextLines(ExportListFileName(folder), ListFileLines(list));
  // A refused table writes no definition file, and one left by an earlier export is not
  // this run's to change. The unused numbers are known only once every track has been
  // decoded; the lines are still in memory, so the file is written again whole rather than
  // read back.
  if (modDefsMade) {
    modDefLines.push_back(kUnusedModDefsLine + UnusedModDefList(used, modDefCount));
    WriteTextLines(modDefFile, modDefLines);
  }
  MakeFolderDurable(folder);
  return modDefsMade;
}

std::string ExportListFileName(const std::string& folder) {
  return JoinPath(folder, TrackPrefix() + "List.txt");
}

std::string TrackBaseName(int index) { return TrackPrefix() + Hex2(index); }

std::string UnusedModDefList(const ModDefUse& used, int count) {
  std::string text;
  for (int n = 0; n < std::min(count, kModDefNumbers); ++n)
    if (!used.test(static_cast<size_t>(n))) text += " " + Hex2(n);
  return text;
}

}  // namespace veltrano
