#include "disk/WholeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

#include "disk/Paths.h"
#include "disk/internal/Descriptor.h"
#include "disk/internal/ExtendedAttributes.h"
#include "disk/internal/InPlaceRewrite.h"
#include "disk/internal/PendingTemporary.h"
#include "disk/internal/SignalsHeld.h"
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

std::string SelfPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether the system follows no link that another user planted in a shared folder
// (fs.protected_symlinks); taken as set where the setting cannot be read.
bool LinksProtected() {
  Descriptor fd(::open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC));
  char setting = '1';
  if (fd.get() >= 0 && ::read(fd.get(), &setting, 1) != 1) setting = '1';
  return setting != '0';
}

// The system's rule for the link `link` that lstat described as `info`: in a sticky folder
// everyone may write, a link is followed only when it is the process's own user's or the
// folder owner's.
bool FollowingRefused(const std::string& link, const struct stat& info) {
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return shared && info.st_uid != ::geteuid() && info.st_uid != folder.st_uid && LinksProtected();
}

// Follows symbolic links one by one to a name that is missing: a dangling link's target is
// where the save creates the file. The kernel follows the links of a file that is there;
// these it cannot, so its protection of shared folders is applied here.
std::string FollowDanglingLinks(const std::string& path) {
  std::string name = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return name;
    if (FollowingRefused(name, info)) throw FileError(path, kCannotCreate, EACCES);
    char link[PATH_MAX];
    const ssize_t length = ::readlink(name.c_str(), link, sizeof link - 1);
    if (length <= 0) throw FileError(path, kCannotCreate, length < 0 ? errno : ENOENT);
    const std::string target(link, static_cast<size_t>(length));
    name = target.front() == '/' ? target : FolderOf(name) + "/" + target;
  }
  throw FileError(path, kCannotCreate, ELOOP);
}

// The file a save writes: its name once links are followed and, where it is there, a
// descriptor of it as a path (O_PATH) with what fstat found.
struct Target {
  std::string name;
  Descriptor at;
  struct stat info {};
  bool Exists() const { return at.get() >= 0; }
};

bool SameFile(const std::string& name, const struct stat& info) {
  struct stat named {};
  return ::lstat(name.c_str(), &named) == 0 && named.st_dev == info.st_dev &&
         named.st_ino == info.st_ino;
}

// The name of the file the kernel opened for path: path itself unless it is a link, else
// the name the kernel reached, as /proc tells it.
std::string NameOfOpened(const std::string& path, const Target& target) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) == 0 && !S_ISLNK(named.st_mode)) return path;
  char link[PATH_MAX];
  const ssize_t length = ::readlink(SelfPath(target.at.get()).c_str(), link, sizeof link - 1);
  if (length > 0 && link[0] == '/') {
    const std::string name(link, static_cast<size_t>(length));
    if (SameFile(name, target.info)) return name;
  }
  // No /proc, or the file was renamed meanwhile.
  return FollowDanglingLinks(path);
}

// Opens path as a path, the kernel following its links (and refusing those its protection
// of shared folders refuses), to see what is there before anything is opened for writing.
Target Locate(const std::string& path) {
  Target target{path, Descriptor(::open(path.c_str(), O_PATH | O_CLOEXEC)), {}};
  if (!target.Exists()) {
    if (errno != ENOENT) throw FileError(path, kCannotCreate, errno);
    target.name = FollowDanglingLinks(path);
    return target;
  }
  if (::fstat(target.at.get(), &target.info) != 0) throw FileError(path, kCannotCreate, errno);
  if (S_ISREG(target.info.st_mode)) target.name = NameOfOpened(path, target);
  return target;
}

// The located file opened for writing, which asks the system what `>` would ask it: through
// /proc, so that it is the same file, or by path where /proc is missing.
int OpenForWriting(const Target& target, const std::string& path) {
  const int fd = OpenWithoutBlocking(SelfPath(target.at.get()), O_WRONLY);
  const int error = errno;
  if (fd >= 0 || error != ENOENT || ::access("/proc/self/fd", F_OK) == 0) {
    errno = error;
    return fd;
  }
  return OpenWithoutBlocking(path, O_WRONLY);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
bool SyncFolder(const std::string& folder) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.get() >= 0 && (::fsync(fd.get()) == 0 || errno == EINVAL);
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
  bool replaces = false;
  struct stat old {};
  ExtendedAttributes attributes;
};

// Why a replacement stopped, for the message. `refused`: the system would not let the copy
// carry what the old file carries or take its place (the process is not the owner, a
// foreign file in a sticky folder, a folder the user may not write, an attribute that
// cannot be set); a rewrite in place keeps all then.
struct Failure {
  const char* what;
  int error;
  bool refused;
};

// The failure of a step that a lack of rights can stop, as errno tells it.
Failure Refusal(const char* what) {
  const int error = errno;
  return {what, error, error == EPERM || error == EACCES || error == ENOTSUP};
}

mode_t ModeOf(const Keep& keep) {
  return keep.replaces ? (keep.old.st_mode & 07777) : (0666 & ~CurrentUmask());
}

// Everything Keep asks for is on fd: writing may drop set-id bits, and the system may
// take an attribute other than it was given.
bool Kept(int fd, const Keep& keep) {
  struct stat now {};
  ExtendedAttributes attributes;
  return ::fstat(fd, &now) == 0 && now.st_uid == keep.old.st_uid && now.st_gid == keep.old.st_gid &&
         (now.st_mode & 07777) == (keep.old.st_mode & 07777) && ReadAttributes(fd, &attributes) &&
         attributes == keep.attributes;
}

// Fills the open temporary file: owner first (a change of owner clears set-id bits), then
// the mode, then the attributes (the ACL sets the group bits of the mode), then the bytes.
std::optional<Failure> FillTemporary(int fd, std::string_view bytes, const Keep& keep,
                                     Durability durability) {
  if (keep.replaces && ::fchown(fd, keep.old.st_uid, keep.old.st_gid) != 0)
    return Refusal(kCannotCreate);
  if (::fchmod(fd, ModeOf(keep)) != 0) return Refusal(kCannotCreate);
  if (keep.replaces && !WriteAttributes(fd, keep.attributes)) return Refusal(kCannotCreate);
  if (!WriteAll(fd, bytes)) return Failure{kCannotWrite, errno, false};
  if (keep.replaces && !Kept(fd, keep)) return Failure{kCannotCreate, EPERM, true};
  if (durability == Durability::Immediate && ::fsync(fd) != 0)
    return Failure{kCannotWrite, errno, false};
  return std::nullopt;
}

// The bytes written, and flushed to disk where the save is to be durable at once.
bool WriteDurably(int fd, std::string_view bytes, Durability durability) {
  return WriteAll(fd, bytes) && (durability == Durability::Deferred || ::fsync(fd) == 0);
}

// Gives the unnamed file fd (O_TMPFILE) the name `name`; false with errno set.
bool LinkUnnamed(int fd, const std::string& name) {
  return ::linkat(AT_FDCWD, SelfPath(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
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

// Every save of a regular file cleans up after a save of it that SIGKILL ended.
void RemoveLeftover(const std::string& target) {
  if (const std::string own = OwnTemporaryName(target); !own.empty()) RemoveIfAbandoned(own);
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

// Fills a named temporary file in folder and returns its name, or "" with *failure set
// (nothing is left then).
std::string WriteNamed(const std::string& folder, std::string_view bytes, const Keep& keep,
                       Durability durability, std::unique_ptr<PendingTemporary>& pending,
                       std::optional<Failure>* failure) {
  std::string name = folder + kRandomTemporaryPrefix + "XXXXXX";
  const SignalsHeld held;  // no signal between the creation and the registration
  Descriptor fd(::mkstemp(name.data()));
  if (fd.get() < 0) {
    *failure = Refusal(kCannotCreate);
    return "";
  }
  pending = std::make_unique<PendingTemporary>(name);
  *failure = FillTemporary(fd.get(), bytes, keep, durability);
  if (!*failure && !fd.Close()) *failure = Failure{kCannotWrite, errno, false};
  if (!*failure) return name;
  ::unlink(name.c_str());
  return "";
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
  if (durability == Durability::Immediate && !SyncFolder(folder))
    throw FileError(path, kCannotWrite, errno);
  return true;
}

std::optional<Failure> RenameOver(const std::string& temp, const std::string& target) {
  if (::rename(temp.c_str(), target.c_str()) == 0) return std::nullopt;
  const Failure failure = Refusal(kCannotCreate);
  ::unlink(temp.c_str());
  return failure;
}

// An unnamed file gets a name only once complete, and from then until the rename signals
// wait: only SIGKILL can leave the name behind (see OwnTemporaryName). The file stays open
// until the rename, its lock marking it as in progress. False where the file system or a
// missing /proc allows no unnamed file (nothing was left then); else *failure tells how the
// replacement ended.
bool ReplaceViaUnnamed(const std::string& folder, const std::string& target, std::string_view bytes,
                       const Keep& keep, Durability durability, std::optional<Failure>* failure) {
  Descriptor unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (unnamed.get() < 0) return false;
  *failure = FillTemporary(unnamed.get(), bytes, keep, durability);
  if (*failure) return true;
  const SignalsHeld held;
  const std::string temp = NameUnnamed(unnamed.get(), target);
  if (temp.empty()) return false;
  *failure = RenameOver(temp, target);
  return true;
}

std::optional<Failure> ReplaceViaNamed(const std::string& folder, const std::string& target,
                                       std::string_view bytes, const Keep& keep,
                                       Durability durability) {
  std::unique_ptr<PendingTemporary> pending;
  std::optional<Failure> failure;
  const std::string temp = WriteNamed(folder, bytes, keep, durability, pending, &failure);
  if (temp.empty()) return failure;
  // The handler must not remove the name once the rename has freed it for another save.
  const SignalsHeld held;
  failure = RenameOver(temp, target);
  pending.reset();
  return failure;
}

// A complete copy in the target's folder is renamed over the target: nothing of the old file
// is touched until the copy carries everything Keep asks for.
std::optional<Failure> ReplaceViaTemporary(const std::string& target, std::string_view bytes,
                                           const Keep& keep, Durability durability) {
  const std::string folder = FolderOf(target);
  std::optional<Failure> failure;
  if (!ReplaceViaUnnamed(folder, target, bytes, keep, durability, &failure))
    failure = ReplaceViaNamed(folder, target, bytes, keep, durability);
  if (!failure && durability == Durability::Immediate && !SyncFolder(folder))
    failure = Failure{kCannotWrite, errno, false};
  return failure;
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

// A device, FIFO or pipe takes the bytes as they come.
void WriteThrough(int fd, const std::string& path, std::string_view bytes) {
  if (!ClearNonBlocking(fd) || !WriteAll(fd, bytes)) throw FileError(path, kCannotWrite, errno);
}

// Replaces the regular file where the copy can keep its owner, group, mode and attributes;
// where it cannot, or the file has several names that must stay one file, rewrites it in
// place. The choice is made before the old file is touched.
void SaveOverRegular(int fd, const Target& target, const std::string& path, std::string_view bytes,
                     Durability durability) {
  RemoveLeftover(target.name);
  Keep keep{true, {}, {}};
  if (::fstat(fd, &keep.old) != 0) throw FileError(path, kCannotWrite, errno);
  if (keep.old.st_nlink == 1 && ReadAttributes(fd, &keep.attributes)) {
    const std::optional<Failure> failure =
        ReplaceViaTemporary(target.name, bytes, keep, durability);
    if (!failure) return;
    if (!failure->refused) throw FileError(path, failure->what, failure->error);
  }
  if (const int error = RewriteInPlace(fd, target.name, bytes))
    throw FileError(path, kCannotWrite, error);
}

void SaveOver(const Target& target, const std::string& path, std::string_view bytes,
              Durability durability) {
  if (S_ISDIR(target.info.st_mode)) throw FileError(path, kCannotCreate, EISDIR);
  Descriptor existing(OpenForWriting(target, path));
  if (existing.get() < 0) throw FileError(path, OpenFailure(errno), errno);
  if (!S_ISREG(target.info.st_mode)) return WriteThrough(existing.get(), path, bytes);
  SaveOverRegular(existing.get(), target, path, bytes, durability);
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
  Target target = Locate(path);
  if (!target.Exists()) {
    RemoveLeftover(target.name);
    if (CreateWhole(target.name, path, bytes, durability)) return;
    // The name was taken meanwhile, or the file system offers no unnamed files.
    target = Locate(path);
  }
  if (target.Exists()) return SaveOver(target, path, bytes, durability);
  if (const auto failure = ReplaceViaTemporary(target.name, bytes, Keep{}, durability))
    throw FileError(path, failure->what, failure->error);
}

void MakeFolderDurable(const std::string& folder) {
  RefuseEmptyPath(folder);
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0) throw FileError(folder, "フォルダを開けません", errno);
  if (::syncfs(fd.get()) != 0)
    throw FileError(folder, "フォルダの内容をディスクに書き込めません", errno);
}

}  // namespace veltrano
