#pragma once
// Names of folders read once and looked up without regard to case, so that a build that
// opens many listed names in one folder reads that folder once, not once per name.

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace veltrano {

class FolderIndex {
 public:
  // As FindFileIgnoringCase: the path itself when it exists, else the entry of its folder
  // whose name matches it without regard to case (the first in byte order of several);
  // the path itself when there is none. A folder is read at its first such lookup; after
  // that its names answer without asking the system again.
  std::string Find(const std::string& path);
  // As Find, but nothing when neither the path nor an entry of its name is there.
  std::optional<std::string> FindExisting(const std::string& path);

 private:
  struct Spellings {
    std::string first;     // in byte order
    bool several = false;  // another entry folds to the same name
  };
  // Case-folded name -> the entries with that folding.
  using Names = std::unordered_map<std::string, Spellings>;
  const Names* IndexedNamesOf(const std::string& folder) const;
  const Names& ReadNamesOf(const std::string& folder);

  std::map<std::string, Names> folders_;
};

}  // namespace veltrano
