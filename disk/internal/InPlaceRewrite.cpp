#include "disk/internal/InPlaceRewrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "disk/Paths.h"
#include "disk/internal/Descriptor.h"
#include "disk/internal/SignalsHeld.h"

namespace veltrano {

namespace {

constexpr size_t kCopyNameCap = 200;  // of the file's name, leaving room for the suffix

// Where old contents wait while their files are rewritten; "" where no home is known.
std::string CopiesFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return std::string(cache) + "/veltrano/old-contents";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/veltrano/old-contents";
  return "";
}

// Creates the folder and those above it that are missing, private to the user.
bool MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

bool SyncFolder(const std::string& folder) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

// The old content on disk outside the file's folder for the time of the rewrite; none
// where the cache folder cannot take it.
class DurableCopy {
 public:
  DurableCopy(const std::string& name, std::string_view content) {
    const std::string folder = CopiesFolder();
    if (content.empty() || folder.empty() || !MakeFolders(folder)) return;
    std::string copy = folder + "/" + NameOf(name).substr(0, kCopyNameCap) + ".XXXXXX";
    Descriptor fd(::mkostemp(copy.data(), O_CLOEXEC));
    if (fd.get() < 0) return;
    if (WriteAll(fd.get(), content) && ::fsync(fd.get()) == 0 && fd.Close() && SyncFolder(folder))
      path_ = copy;
    else
      ::unlink(copy.c_str());
  }
  DurableCopy(const DurableCopy&) = delete;
  DurableCopy& operator=(const DurableCopy&) = delete;
  // Once the file holds a whole content on disk again.
  void Remove() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

 private:
  std::string path_;
};

int Lock(int fd) {
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

// The whole content of fd, read through a descriptor of its own: fd is open for writing only.
bool ReadContent(int fd, std::string* content) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  Descriptor reading(::open(self.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
  if (reading.get() < 0) return false;
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(reading.get(), block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    content->append(block, static_cast<size_t>(n));
  }
}

// Space is reserved first where the file system can, so that a full disk is mostly found
// before the first old byte is overwritten.
int Reserve(int fd, size_t size) {
  if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0 ||
      errno == EOPNOTSUPP || errno == ENOSYS)
    return 0;
  return errno;
}

bool Overwrite(int fd, std::string_view content) {
  return WriteAllAt(fd, content, 0) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 &&
         ::fsync(fd) == 0;
}

}  // namespace

int RewriteInPlace(int fd, const std::string& name, std::string_view bytes) {
  if (const int error = Lock(fd)) return error;
  std::string old;
  if (!ReadContent(fd, &old)) return errno;
  if (const int error = Reserve(fd, bytes.size())) return error;
  DurableCopy copy(name, old);
  const SignalsHeld held;
  if (Overwrite(fd, bytes)) {
    copy.Remove();
    return 0;
  }
  const int error = errno != 0 ? errno : EIO;
  if (Overwrite(fd, old)) copy.Remove();
  return error;
}

}  // namespace veltrano
