#include "files/TrackList.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "files/TextFile.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

namespace {

// The first "=" must stand at character 6 or later for a line to count.
constexpr size_t kFirstKeyEnd = 5;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

}  // namespace

TrackList ParseTrackList(const std::vector<std::string>& lines) {
  TrackList list;
  for (const std::string& line : lines) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals < kFirstKeyEnd) continue;
    if (StartsWith(line, "track"))
      list.trackFiles.push_back(line.substr(equals + 1));
    else if (StartsWith(line, "moddef"))
      list.modDefFile = line.substr(equals + 1);
  }
  return list;
}

TrackList ReadTrackList(const std::string& path) { return ParseTrackList(ReadTextLines(path)); }

bool IsUsableTrackList(const TrackList& list) {
  return !list.modDefFile.empty() && !list.trackFiles.empty() &&
         list.trackFiles.size() <= static_cast<size_t>(kMaxTracks);
}

std::string FindFileIgnoringCase(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return path;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return path;
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir))
    if (SameIgnoringCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
  ::closedir(dir);
  if (matches.empty()) return path;
  std::sort(matches.begin(), matches.end());
  return slash == std::string::npos ? matches.front() : folder + matches.front();
}

}  // namespace veltrano
