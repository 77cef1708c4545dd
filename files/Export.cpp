#include "files/Export.h"

#include <algorithm>
#include <array>

#include "files/BinaryFile.h"
#include "files/NsfFile.h"
#include "files/TextFile.h"
#include "sound/ModDefs.h"
#include "sound/Numbers.h"
#include "sound/TrackDecode.h"
#include "sound/TrackTable.h"

namespace veltrano {

namespace {

constexpr const char* kUnusedModDefsLine = "// 未使用のモジュレーション定義番号:";

// The list names a sound-effect file "_se.txt" though the decoder writes "_SE.txt";
// the build opens list names without regard to case.
const char* ListSuffix(TrackKind kind) {
  switch (kind) {
    case TrackKind::Music: return "_music.txt";
    case TrackKind::SoundEffect: return "_se.txt";
    case TrackKind::Null: return "_null.txt";
  }
  return "";
}

std::string TrackPrefix() { return BaseNameOf(LoadedNsfPath()) + "_Track"; }

void AppendUnusedModDefs(const std::string& modDefFile, int count) {
  Lines lines = ReadTextLines(modDefFile);
  lines.push_back(kUnusedModDefsLine + UnusedModDefList(count));
  WriteTextLines(modDefFile, lines);
}

}  // namespace

bool ExportAllTracks(const std::string& folder) {
  // Every file can be made again from the NSF: each is replaced atomically, and the folder
  // is made durable once at the end instead of once per file.
  const DeferredDurability deferred;
  const Bytes& image = NsfImage();
  const std::string modDefFile = JoinPath(folder, BaseNameOf(LoadedNsfPath()) + kModDefFileSuffix);
  const bool modDefsWritten = DecodeModDefs(modDefFile, image);
  Lines list = {"moddef=" + modDefFile};
  const int modDefCount = ModDefCount(image);
  ClearModDefUsedFlags();
  const std::vector<int> addresses = ScanTrackTable(image);
  const int tracks = std::min(ListedTrackCount(), static_cast<int>(addresses.size()));
  for (int i = 0; i < tracks; ++i) {
    const std::string baseName = JoinPath(folder, TrackBaseName(i));
    DecodeTrack(addresses[i] - kSoundBase, baseName, SoundData(image));
    list.push_back("track" + Hex2(i) + "=" + baseName + ListSuffix(GetTrackKind(image, i)));
  }
  WriteTextLines(ExportListFileName(folder), list);
  // A refused table wrote no definition file, and one left by an earlier export is not
  // this run's to change.
  if (modDefsWritten) AppendUnusedModDefs(modDefFile, modDefCount);
  MakeFolderDurable(folder);
  return modDefsWritten;
}

std::string ExportListFileName(const std::string& folder) {
  return JoinPath(folder, TrackPrefix() + "List.txt");
}

std::string TrackBaseName(int index) { return TrackPrefix() + Hex2(index); }

std::string UnusedModDefList(int count) {
  std::string text;
  for (int n = 0; n < std::min(count, kModDefNumbers); ++n)
    if (!IsModDefUsed(n)) text += " " + Hex2(n);
  return text;
}

}  // namespace veltrano
