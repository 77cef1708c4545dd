#include "files/BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "files/Paths.h"
#include "sound/Errors.h"

namespace veltrano {

namespace {

FileException FileError(const std::string& path, const char* what, int error) {
  return FileException(WithFileName(path, std::string(what) + ": " + std::strerror(error)));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The file a path finally names, so that a link is kept and its target replaced.
std::string ResolveLinks(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

void WriteInPlace(const std::string& path, std::string_view bytes) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (fd.get() < 0) throw FileError(path, "ファイルを作成できません", errno);
  if (!WriteAll(fd.get(), bytes)) throw FileError(path, "ファイルに書き込めません", errno);
}

}  // namespace

Bytes ReadBinaryFile(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw FileError(path, "ファイルを開けません", errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw FileError(path, "ファイルを読み込めません", errno);
  if (S_ISDIR(info.st_mode)) throw FileError(path, "ファイルを読み込めません", EISDIR);
  Bytes bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(path, "ファイルを読み込めません", errno);
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

void WriteFileReplacing(const std::string& path, std::string_view bytes) {
  const std::string target = ResolveLinks(path);
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) throw FileError(path, "ファイルを作成できません", EISDIR);
  if (exists && !S_ISREG(info.st_mode)) return WriteInPlace(target, bytes);

  std::string temp = FolderOf(target) + "/.veltrano-XXXXXX";
  Descriptor fd(::mkstemp(temp.data()));
  if (fd.get() < 0) throw FileError(path, "ファイルを作成できません", errno);
  const auto fail = [&](const char* what) {
    const int error = errno;
    ::close(fd.release());
    ::unlink(temp.c_str());
    return FileError(path, what, error);
  };
  const mode_t mode = exists ? (info.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd.get(), mode) != 0) throw fail("ファイルを作成できません");
  if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) throw fail("ファイルに書き込めません");
  if (::close(fd.release()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw FileError(path, "ファイルに書き込めません", error);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw FileError(path, "ファイルを作成できません", error);
  }
}

}  // namespace veltrano
