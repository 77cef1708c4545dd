#pragma once
// Names of folders read once and looked up without regard to case, so that a build that
// opens many listed names in one folder reads that folder once, not once per name.

#include <map>
#include <string>
#include <unordered_map>

namespace veltrano {

class FolderIndex {
 public:
  // As FindFileIgnoringCase: the path itself when it exists, else the entry of its folder
  // whose name matches it without regard to case (the first in byte order of several);
  // the path itself when there is none. A folder is read at its first such lookup.
  std::string Find(const std::string& path);

 private:
  // Case-folded name -> the first entry in byte order with that folding.
  using Names = std::unordered_map<std::string, std::string>;
  const Names& NamesOf(const std::string& folder);

  std::map<std::string, Names> folders_;
};

}  // namespace veltrano
