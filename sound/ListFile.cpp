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

}  // namespace

ListFile ParseListFile(const Lines& lines) {
  ListFile list;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals < kFirstKeyEnd) continue;
    if (StartsWith(line, kTrackKey)) {
      list.trackFiles.push_back(line.substr(equals + 1));
      if (list.trackFiles.size() == static_cast<size_t>(kMaxTracks) + 1)
        list.firstExtraLine = static_cast<int>(n) + 1;
    } else if (StartsWith(line, kModDefKey)) {
      list.modDefFile = line.substr(equals + 1);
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

bool IsUsableTrackList(const ListFile& list) {
  return !list.modDefFile.empty() && !list.trackFiles.empty() &&
         list.trackFiles.size() <= static_cast<size_t>(kMaxTracks);
}

}  // namespace veltrano
