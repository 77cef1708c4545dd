#include "disk/Paths.h"

#include <limits.h>
#include <unistd.h>

#include "sound/Errors.h"

namespace veltrano {

std::string BaseNameOf(const std::string& path) {
  const std::string name = NameOf(path);
  return name.substr(0, name.rfind('.'));
}

std::string PathWithoutExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder would name the root folder.
  if (folder.empty()) throw FileException("フォルダ名が空です");
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AbsolutePathOf(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  const std::string relative = path.rfind("./", 0) == 0 ? path.substr(2) : path;
  char folder[PATH_MAX];
  if (::getcwd(folder, sizeof folder) == nullptr) return relative;
  return JoinPath(folder, relative);
}

}  // namespace veltrano
