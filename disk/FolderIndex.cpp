#include "disk/FolderIndex.h"

#include <dirent.h>
#include <sys/stat.h>

namespace veltrano {

namespace {

std::string FoldCase(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

const FolderIndex::Names* FolderIndex::IndexedNamesOf(const std::string& folder) const {
  const auto known = folders_.find(folder);
  return known == folders_.end() ? nullptr : &known->second;
}

const FolderIndex::Names& FolderIndex::ReadNamesOf(const std::string& folder) {
  Names& names = folders_[folder];
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    auto [it, added] = names.try_emplace(FoldCase(name), Spellings{name});
    if (added) continue;
    it->second.several = true;
    if (name < it->second.first) it->second.first = name;
  }
  ::closedir(dir);
  return names;
}

std::string FolderIndex::Find(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const Names* names = IndexedNamesOf(folder);
  // Until a name is missing, a folder is not read: a list spelled as its files are costs
  // one question per name.
  if (names == nullptr) {
    if (Exists(path)) return path;
    names = &ReadNamesOf(folder);
  }
  const auto match = names->find(FoldCase(name));
  // No entry folds to the name: the path is given back for the open to report.
  if (match == names->end() || match->second.first == name) return path;
  // The name's own spelling is among several: it is chosen when it is there.
  if (match->second.several && Exists(path)) return path;
  return slash == std::string::npos ? match->second.first : folder + match->second.first;
}

std::optional<std::string> FolderIndex::FindExisting(const std::string& path) {
  std::string found = Find(path);
  if (!Exists(found)) return std::nullopt;
  return found;
}

}  // namespace veltrano
