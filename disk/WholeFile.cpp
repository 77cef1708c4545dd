#include "disk/WholeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <random>

#include "disk/Paths.h"
#include "disk/internal/PendingTemporary.h"
#include "sound/Errors.h"

namespace veltrano {

namespace {

constexpr const char* kCannotOpen = "ファイルを開けません";
constexpr const char* kCannotRead = "ファイルを読み込めません";
constexpr const char* kCannotCreate = "ファイルを作成できません";
constexpr const char* kCannotWrite = "ファイルに書き込めません";
constexpr const char* kEmptyPath = "ファイル名が空です";
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit for a path

// The durability of this thread's saves; DeferredDurability sets it for its lifetime.
Durability& ThreadDurability() {
  thread_local Durability durability = Durability::Immediate;
  return durability;
}

FileException FileError(const std::string& path, const char* what, int error) {
  return FileException(AtFile(path, std::string(what) + ": " + std::strerror(error)));
}

FileException FileError(const std::string& path, const char* what, const std::string& reason) {
  return FileException(AtFile(path, std::string(what) + ": " + reason));
}

void RefuseEmptyPath(const std::string& path) {
  if (path.empty()) throw FileException(kEmptyPath);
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
  // Closes now, so that a failing close can be told.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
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

size_t SizeCap(InputKind kind) {
  switch (kind) {
    case InputKind::Image: return kImageSizeCap;
    case InputKind::Text: return kTextSizeCap;
  }
  return kImageSizeCap;
}

// Why a file of this type is not read; nullptr for a regular file.
const char* NotRegularReason(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "通常のファイルではありません(デバイス)";
  if (S_ISFIFO(mode)) return "通常のファイルではありません(名前付きパイプ)";
  if (S_ISSOCK(mode)) return "通常のファイルではありません(ソケット)";
  return "通常のファイルではありません";
}

// Opens without waiting: a FIFO without a writer would block the open. The flag changes
// nothing for a regular file, so only a descriptor of another kind needs it cleared
// (ClearNonBlocking) before it reads or writes; that saves two calls per file.
int OpenWithoutBlocking(const std::string& path, int flags) {
  return ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool ClearNonBlocking(int fd) {
  const int status = ::fcntl(fd, F_GETFL);
  return status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
}

// The file that path finally names, with what the last lstat found there.
struct Resolved {
  std::string target;
  bool exists = false;
  struct stat info {};
};

// Follows symbolic links one by one without requiring that the last one exists: a dangling
// link's target is where the save creates the file.
Resolved FollowLinks(const std::string& path) {
  Resolved resolved{path};
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    resolved.exists = ::lstat(resolved.target.c_str(), &resolved.info) == 0;
    if (!resolved.exists || !S_ISLNK(resolved.info.st_mode)) return resolved;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(resolved.target.c_str(), link, sizeof link - 1);
    if (length < 0) throw FileError(path, kCannotCreate, errno);
    const std::string target(link, static_cast<size_t>(length));
    resolved.target = target.front() == '/' ? target : FolderOf(resolved.target) + "/" + target;
  }
  throw FileError(path, kCannotCreate, ELOOP);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Blocks the signals that end a save for the lifetime of the object: an in-place rewrite
// runs to its end, and the signal arrives after it.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void SyncFolder(const std::string& folder, const std::string& path) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
  if (fd.get() < 0 || (::fsync(fd.get()) != 0 && errno != EINVAL))
    throw FileError(path, kCannotWrite, errno);
}

// A file with several names: the same inode is rewritten, after the new content is complete
// in memory. Space is reserved first where the file system can, so that a full disk is found
// before the first old byte is overwritten.
void RewriteInPlace(int fd, const std::string& path, std::string_view bytes,
                    Durability durability) {
  if (!bytes.empty() &&
      ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    throw FileError(path, kCannotWrite, errno);
  const SignalsHeld held;
  if (::lseek(fd, 0, SEEK_SET) != 0 || !WriteAll(fd, bytes) ||
      ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 ||
      (durability == Durability::Immediate && ::fsync(fd) != 0))
    throw FileError(path, kCannotWrite, errno);
}

// A temporary copy that is not named after its target: this, then six random characters (as
// mkstemp fills its template), so that both kinds read alike in a folder.
constexpr const char* kRandomTemporaryPrefix = "/.veltrano-";

std::string RandomTemporaryName(const std::string& folder) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = folder + kRandomTemporaryPrefix;
  for (int i = 0; i < 6; ++i) name += kLetters[pick(generator)];
  return name;
}

// What the new file takes over from the one it replaces.
struct Keep {
  bool replaces;
  struct stat old;
};

void KeepOwnerAndMode(int fd, const Keep& keep) {
  if (!keep.replaces) return;
  // Only a privileged process can give a file away; the group alone may still be kept.
  if (::fchown(fd, keep.old.st_uid, keep.old.st_gid) != 0)
    static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), keep.old.st_gid));
}

mode_t ModeOf(const Keep& keep) {
  return keep.replaces ? (keep.old.st_mode & 07777) : (0666 & ~CurrentUmask());
}

// The bytes written, and flushed to disk where the save is to be durable at once.
bool WriteDurably(int fd, std::string_view bytes, Durability durability) {
  return WriteAll(fd, bytes) && (durability == Durability::Deferred || ::fsync(fd) == 0);
}

// Fills the open temporary file; false with errno set on failure.
bool FillTemporary(int fd, std::string_view bytes, const Keep& keep, Durability durability,
                   const char** what) {
  KeepOwnerAndMode(fd, keep);
  *what = kCannotCreate;
  if (::fchmod(fd, ModeOf(keep)) != 0) return false;
  *what = kCannotWrite;
  return WriteDurably(fd, bytes, durability);
}

// Gives the unnamed file fd (O_TMPFILE) the name `name`; false with errno set.
bool LinkUnnamed(int fd, const std::string& name) {
  const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The name a replacing save gives its complete copy for the instant before the rename: one
// per target, so that a save of the same file later finds a copy that SIGKILL left in that
// instant. "" where the target's name is too long to take the additions.
std::string OwnTemporaryName(const std::string& target) {
  const std::string name = "." + NameOf(target) + ".veltrano";
  return name.size() > NAME_MAX ? "" : FolderOf(target) + "/" + name;
}

// Removes the copy under `name` if no save holds it: a save keeps its copy locked until
// the rename, and the lock ends with the process however it ends.
void RemoveIfAbandoned(const std::string& name) {
  Descriptor fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
  struct stat opened {
  }, named{};
  // Still the same file: the name may have been renamed away and taken anew meanwhile.
  if (::fstat(fd.get(), &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
      opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
    ::unlink(name.c_str());
}

// Names the complete unnamed file fd (O_TMPFILE), locked, for the rename over target: under
// the target's own temporary name, or a random one while another save holds that. Returns
// the name, or "" where a missing /proc does not allow it (nothing was left then).
std::string NameUnnamed(int fd, const std::string& target) {
  if (::flock(fd, LOCK_EX) != 0) return "";
  if (const std::string own = OwnTemporaryName(target); !own.empty()) {
    if (LinkUnnamed(fd, own)) return own;
    if (errno == EEXIST) {
      RemoveIfAbandoned(own);
      if (LinkUnnamed(fd, own)) return own;
    }
  }
  const std::string folder = FolderOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = RandomTemporaryName(folder);
    if (LinkUnnamed(fd, name)) return name;
    if (errno != EEXIST) break;
  }
  return "";
}

std::string WriteNamed(const std::string& folder, const std::string& path, std::string_view bytes,
                       const Keep& keep, Durability durability,
                       std::unique_ptr<PendingTemporary>& pending) {
  std::string name = folder + kRandomTemporaryPrefix + "XXXXXX";
  const SignalsHeld held;  // no signal between the creation and the registration
  Descriptor fd(::mkstemp(name.data()));
  if (fd.get() < 0) throw FileError(path, kCannotCreate, errno);
  pending = std::make_unique<PendingTemporary>(name);
  const char* what = kCannotWrite;
  if (!FillTemporary(fd.get(), bytes, keep, durability, &what) || !fd.Close()) {
    const int error = errno;
    ::unlink(name.c_str());
    throw FileError(path, what, error);
  }
  return name;
}

// A file that is not there yet is written unnamed and then linked under its name: it
// appears whole, with no temporary name and no rename. False where the file system offers
// no unnamed files or the name has been taken meanwhile: the caller replaces then.
bool CreateWhole(const std::string& target, const std::string& path, std::string_view bytes,
                 Durability durability) {
  const std::string folder = FolderOf(target);
  // The system gives the new file the mode an open with O_CREAT would give it.
  Descriptor fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (fd.get() < 0) return false;
  if (!WriteDurably(fd.get(), bytes, durability)) throw FileError(path, kCannotWrite, errno);
  if (!LinkUnnamed(fd.get(), target)) {
    if (errno == EEXIST || errno == ENOENT) return false;
    throw FileError(path, kCannotCreate, errno);
  }
  if (durability == Durability::Immediate) SyncFolder(folder, path);
  return true;
}

void RenameOver(const std::string& temp, const std::string& target, const std::string& path) {
  if (::rename(temp.c_str(), target.c_str()) == 0) return;
  const int error = errno;
  ::unlink(temp.c_str());
  throw FileError(path, kCannotCreate, error);
}

// An unnamed file gets a name only once complete, and from then until the rename signals
// wait: only SIGKILL can leave the name behind (see OwnTemporaryName). The file stays open
// until the rename, its lock marking it as in progress. False where the file system or a
// missing /proc allows no unnamed file (nothing was left then).
bool ReplaceViaUnnamed(const std::string& folder, const std::string& target,
                       const std::string& path, std::string_view bytes, const Keep& keep,
                       Durability durability) {
  Descriptor unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (unnamed.get() < 0) return false;
  const char* what = kCannotWrite;
  if (!FillTemporary(unnamed.get(), bytes, keep, durability, &what))
    throw FileError(path, what, errno);
  const SignalsHeld held;
  const std::string temp = NameUnnamed(unnamed.get(), target);
  if (temp.empty()) return false;
  RenameOver(temp, target, path);
  return true;
}

void ReplaceViaTemporary(const std::string& target, const std::string& path, std::string_view bytes,
                         const Keep& keep, Durability durability) {
  const std::string folder = FolderOf(target);
  if (!ReplaceViaUnnamed(folder, target, path, bytes, keep, durability)) {
    std::unique_ptr<PendingTemporary> pending;
    const std::string temp = WriteNamed(folder, path, bytes, keep, durability, pending);
    // The handler must not remove the name once the rename has freed it for another save.
    const SignalsHeld held;
    RenameOver(temp, target, path);
    pending.reset();
  }
  if (durability == Durability::Immediate) SyncFolder(folder, path);
}

// The reason an existing file cannot be opened for writing, worded as for a file that is
// there (write-protected, a read-only file system) or one that cannot be made.
const char* OpenFailure(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kCannotWrite;
    default: return kCannotCreate;
  }
}

}  // namespace

Bytes ReadBinaryFile(const std::string& path, InputKind kind) {
  RefuseEmptyPath(path);
  Descriptor fd(OpenWithoutBlocking(path, O_RDONLY));
  if (fd.get() < 0) {
    const int error = errno;
    // A socket cannot be opened at all; say what it is rather than "no such device".
    struct stat info {};
    if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
      throw FileError(path, kCannotRead, NotRegularReason(info.st_mode));
    throw FileError(path, kCannotOpen, error);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) throw FileError(path, kCannotRead, errno);
  if (const char* reason = NotRegularReason(info.st_mode))
    throw FileError(path, kCannotRead, reason);
  const size_t cap = SizeCap(kind);
  const std::string tooLarge = std::to_string(cap >> 20) + "MiBを超える大きさです";
  if (static_cast<unsigned long long>(info.st_size) > cap)
    throw FileError(path, kCannotRead, tooLarge);
  // The size is a hint only: a file may grow while it is read, and some report none. Reads
  // go on to the end the system reports, since some file systems return less than asked.
  Bytes bytes;
  size_t filled = 0;
  for (size_t ask = std::min<size_t>(static_cast<size_t>(info.st_size), cap) + 1;;) {
    bytes.resize(filled + ask);
    const ssize_t n = ::read(fd.get(), bytes.data() + filled, ask);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(path, kCannotRead, errno);
    if (n == 0) break;
    filled += static_cast<size_t>(n);
    if (filled > cap) throw FileError(path, kCannotRead, tooLarge);
    if (static_cast<size_t>(n) == ask)
      ask = std::max<size_t>(filled, 65536);
    else
      ask -= static_cast<size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

Durability DefaultDurability() { return ThreadDurability(); }

DeferredDurability::DeferredDurability() : previous_(ThreadDurability()) {
  ThreadDurability() = Durability::Deferred;
}

DeferredDurability::~DeferredDurability() { ThreadDurability() = previous_; }

void WriteFileReplacing(const std::string& path, std::string_view bytes, Durability durability) {
  RefuseEmptyPath(path);
  const Resolved resolved = FollowLinks(path);
  const std::string& target = resolved.target;
  if (resolved.exists && S_ISDIR(resolved.info.st_mode))
    throw FileError(path, kCannotCreate, EISDIR);
  if (!resolved.exists && CreateWhole(target, path, bytes, durability)) return;
  // Opening the existing file for writing asks the system what `>` would ask it.
  Descriptor existing(OpenWithoutBlocking(target, O_WRONLY));
  if (existing.get() < 0 && errno != ENOENT) throw FileError(path, OpenFailure(errno), errno);
  Keep keep{existing.get() >= 0, {}};
  if (keep.replaces && ::fstat(existing.get(), &keep.old) != 0)
    throw FileError(path, kCannotWrite, errno);
  if (keep.replaces && !S_ISREG(keep.old.st_mode)) {
    if (!ClearNonBlocking(existing.get()) || !WriteAll(existing.get(), bytes))
      throw FileError(path, kCannotWrite, errno);
    return;
  }
  if (keep.replaces && keep.old.st_nlink > 1)
    return RewriteInPlace(existing.get(), path, bytes, durability);
  ReplaceViaTemporary(target, path, bytes, keep, durability);
}

void MakeFolderDurable(const std::string& folder) {
  RefuseEmptyPath(folder);
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) throw FileError(folder, "フォルダを開けません", errno);
  if (::syncfs(fd.get()) != 0)
    throw FileError(folder, "フォルダの内容をディスクに書き込めません", errno);
}

}  // namespace veltrano
