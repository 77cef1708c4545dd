#include "files/FolderIndex.h"

#include <dirent.h>
#include <sys/stat.h>

namespace veltrano {

namespace {

std::string FoldCase(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

}  // namespace

const FolderIndex::Names& FolderIndex::NamesOf(const std::string& folder) {
  const auto known = folders_.find(folder);
  if (known != folders_.end()) return known->second;
  Names& names = folders_[folder];
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    auto [it, added] = names.try_emplace(FoldCase(name), name);
    if (!added && name < it->second) it->second = name;
  }
  ::closedir(dir);
  return names;
}

std::string FolderIndex::Find(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return path;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const Names& names = NamesOf(folder);
  const auto match = names.find(FoldCase(name));
  if (match == names.end()) return path;
  return slash == std::string::npos ? match->second : folder + match->second;
}

}  // namespace veltrano
