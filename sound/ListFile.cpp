#include "sound/ListFile.h"

#include <cassert>

#include "sound/Numbers.h"

namespace veltrano {

namespace {

constexpr const char* kTrackKey = "track";
constexpr const char* kModDefKey = "moddef";

// The first "=" must stand at character 6 or later for a line to count.
constexpr size_t kFirstKeyEnd = 5;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Blank, or a comment as the track files write them: nothing a user meant as a list entry.
bool IsBlankOrComment(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line.compare(first, 2, "//") == 0;
}

}  // namespace

ListFile ParseListFile(const Lines& lines) {
  ListFile list;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const int lineNumber = static_cast<int>(n) + 1;
    const size_t equals = line.find('=');
    const bool keyed = equals != std::string::npos && equals >= kFirstKeyEnd;
    if (keyed && StartsWith(line, kTrackKey)) {
      list.trackFiles.push_back(line.substr(equals + 1));
      list.trackLines.push_back(lineNumber);
      if (list.trackFiles.size() == static_cast<size_t>(kMaxTracks) + 1)
        list.firstExtraLine = lineNumber;
    } else if (keyed && StartsWith(line, kModDefKey)) {
      list.modDefFile = line.substr(equals + 1);
      list.modDefLine = lineNumber;
    } else if (!IsBlankOrComment(line)) {
      list.unknownLines.push_back(lineNumber);
    }
  }
  return list;
}

Lines ListFileLines(const ListFile& list) {
  // Past 255 the number would grow a third digit, and no build takes such a list.
  assert(list.trackFiles.size() <= static_cast<size_t>(kMaxTracks));
  Lines lines = {std::string(kModDefKey) + "=" + list.modDefFile};
  for (size_t i = 0; i < list.trackFiles.size(); ++i)
    lines.push_back(kTrackKey + Hex2(static_cast<int>(i)) + "=" + list.trackFiles[i]);
  return lines;
}

bool IsUsableTrackList(const ListFile& list) { return MissingFromTrackList(list).empty(); }

std::string MissingFromTrackList(const ListFile& list) {
  std::string missing;
  const auto add = [&missing](const char* text) {
    missing += (missing.empty() ? "" : "、") + std::string(text);
  };
  if (list.modDefLine == 0 && list.modDefFile.empty())
    add("定義ファイルの行(moddef=ファイル名)がありません");
  else if (list.modDefFile.empty())
    add("定義ファイルの名前(moddef=の後)が空です");
  if (list.trackFiles.empty()) add("トラックの行(track00=ファイル名)がありません");
  if (list.trackFiles.size() > static_cast<size_t>(kMaxTracks)) add("トラックが255を越えています");
  return missing;
}

}  // namespace veltrano
