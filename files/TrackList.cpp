#include "files/TrackList.h"

#include "files/FolderIndex.h"
#include "files/TextFile.h"
#include "sound/Messages.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

namespace {

// The first "=" must stand at character 6 or later for a line to count.
constexpr size_t kFirstKeyEnd = 5;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

TrackList ParseTrackList(const std::vector<std::string>& lines) {
  TrackList list;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals < kFirstKeyEnd) continue;
    if (StartsWith(line, "track")) {
      list.trackFiles.push_back(line.substr(equals + 1));
      if (list.trackFiles.size() == static_cast<size_t>(kMaxTracks) + 1)
        list.firstExtraLine = static_cast<int>(n) + 1;
    } else if (StartsWith(line, "moddef")) {
      list.modDefFile = line.substr(equals + 1);
    }
  }
  return list;
}

TrackList ReadTrackList(const std::string& path) {
  TrackList list = ParseTrackList(ReadTextLines(path));
  list.path = path;
  return list;
}

Message TrackListMessage(const TrackList& list, const std::string& text) {
  if (text == kMsgTooManyTracks) return AtFileLine(list.path, list.firstExtraLine, text);
  return AtFile(list.path, text);
}

bool IsUsableTrackList(const TrackList& list) {
  return !list.modDefFile.empty() && !list.trackFiles.empty() &&
         list.trackFiles.size() <= static_cast<size_t>(kMaxTracks);
}

std::string FindFileIgnoringCase(const std::string& path) { return FolderIndex().Find(path); }

}  // namespace veltrano
