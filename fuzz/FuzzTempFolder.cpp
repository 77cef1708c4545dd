#include "FuzzTempFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace veltrano::fuzz {

namespace {

std::string Parent() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  struct stat info {};
  if (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode)) return "/dev/shm";
  return "/tmp";
}

class Folder {
 public:
  Folder() {
    std::string pattern = Parent() + "/veltrano-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern + "/";
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& TempFolder() {
  // A static object's destructor runs at exit(), which is how libFuzzer ends a timed run.
  static const Folder folder;
  return folder.path();
}

}  // namespace veltrano::fuzz
