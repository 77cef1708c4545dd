#include "files/internal/Export.h"

#include <algorithm>
#include <exception>
#include <utility>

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

// Every file of an export with its lines, decoded before any is written, so that each file
// is written once: a file whose bytes stay the same is then left as it is.
struct ExportFiles {
  std::vector<std::pair<std::string, Lines>> files;  // in the order they are written
  bool modDefsMade = false;
  // The decoder's error at a track: the export writes the definitions (without the line of
  // unused numbers, known only from every track) and the tracks before it, then stops.
  std::exception_ptr stop;
};

ExportFiles CollectExport(const std::string& folder) {
  ExportFiles collected;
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
  collected.modDefsMade = ModDefLines(image, modDefLines);
  // First, so that an export stopped by a track leaves the definitions it has. A refused
  // table writes no definition file, and one left by an earlier export is not this run's
  // to change.
  if (collected.modDefsMade) collected.files.emplace_back(modDefFile, Lines{});
  ModDefUse used;
  for (int i = 0; i < tracks; ++i) {
    try {
      DecodedTrack track = DecodeTrackLines(addresses[i] - kSoundBase, SoundData(image));
      used |= track.modDefsUsed;
      collected.files.emplace_back(
          JoinPath(folder, TrackBaseName(i)) + InfoOf(track.kind).fileSuffix,
          std::move(track.lines));
    } catch (const Exception&) {
      collected.stop = std::current_exception();
      break;
    }
  }
  if (!collected.stop) {
    collected.files.emplace_back(ExportListFileName(folder), ListFileLines(list));
    modDefLines.push_back(kUnusedModDefsLine + UnusedModDefList(used, ModDefCount(image)));
  }
  if (collected.modDefsMade) collected.files.front().second = std::move(modDefLines);
  return collected;
}

}  // namespace

bool ExportAllTracks(const std::string& folder, KeptTextFiles& kept) {
  const ExportFiles collected = CollectExport(folder);
  {
    // Every file can be made again from the NSF: each is replaced atomically, and the
    // folder is made durable once at the end instead of once per file.
    const DeferredDurability deferred;
    for (const auto& [path, lines] : collected.files) kept.Write(path, lines);
  }
  MakeFolderDurable(folder);
  if (collected.stop) std::rethrow_exception(collected.stop);
  return collected.modDefsMade;
}

bool ExportAllTracks(const std::string& folder) {
  KeptTextFiles kept;
  return ExportAllTracks(folder, kept);
}

std::vector<std::string> ExportChanges(const std::string& folder) {
  std::vector<std::string> changed;
  for (const auto& [path, lines] : CollectExport(folder).files)
    if (TextFileDiffers(path, lines)) changed.push_back(path);
  return changed;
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
