// Files handled as a careful editor handles them: bounded reading of regular files only,
// saves that keep permissions, owners, links and hard links, and nothing left behind.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "disk/WholeFile.h"
#include "files/internal/Export.h"
#include "files/internal/NsfFile.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "support/AsUser.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::IsRoot;
using test::kNobody;
using test::TempDir;
using test::ThrownBy;

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

void MakeSparseFile(const std::string& path, size_t size) {
  test::WriteFileText(path, "");
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
}

// Runs action in a child as an unprivileged user (nobody when the tests run as root) and
// returns the message it threw ("" when none); nullopt when the child cannot become that
// user or cannot write the folder.
std::optional<std::string> AsUnprivileged(const std::string& folder,
                                          const std::function<void()>& action) {
  return test::MessageAsUser(
      IsRoot() ? kNobody : ::geteuid(), [&] { return ::access(folder.c_str(), W_OK | X_OK) == 0; },
      action);
}

// A folder every user may write, for saves made as nobody.
void OpenToEveryone(const TempDir& dir) { ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0); }

TEST(CarefulReading, RefusesWhatIsNoRegularFileAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir / "socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const struct {
    std::string path;
    const char* text;
  } cases[] = {
      {dir.path(), "ファイルを読み込めません: Is a directory"},
      {dir / "fifo", "ファイルを読み込めません: 通常のファイルではありません(名前付きパイプ)"},
      {socketPath, "ファイルを読み込めません: 通常のファイルではありません(ソケット)"},
      {"/dev/zero", "ファイルを読み込めません: 通常のファイルではありません(デバイス)"},
      {"/dev/null", "ファイルを読み込めません: 通常のファイルではありません(デバイス)"},
  };
  for (const auto& c : cases)
    for (InputKind kind : {InputKind::Image, InputKind::Text})
      EXPECT_EQ(ThrownBy([&] { ReadBinaryFile(c.path, kind); }).message, c.path + "\r\n" + c.text);
  ::close(sock);
}

TEST(CarefulReading, EachKindHasItsSizeCap) {
  TempDir dir;
  const struct {
    size_t size;
    InputKind kind;
    const char* text;  // "" when the file is read
  } cases[] = {
      {kImageSizeCap, InputKind::Image, ""},
      {kImageSizeCap + 1, InputKind::Image, "ファイルを読み込めません: 16MiBを超える大きさです"},
      {kImageSizeCap + 1, InputKind::Text, ""},
      {kTextSizeCap + 1, InputKind::Text, "ファイルを読み込めません: 64MiBを超える大きさです"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "big";
    MakeSparseFile(path, c.size);
    const std::string expected = *c.text ? path + "\r\n" + c.text : "";
    EXPECT_EQ(ThrownBy([&] { EXPECT_EQ(ReadBinaryFile(path, c.kind).size(), c.size); }).message,
              expected)
        << c.size;
  }
}

TEST(CarefulPaths, AnEmptyPathOrFolderIsRefusedBeforeAnyFileIsTouched) {
  const struct {
    const char* what;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"read", [] { ReadBinaryFile("", InputKind::Text); }, "ファイル名が空です"},
      {"save", [] { WriteFileReplacing("", std::string_view("x")); }, "ファイル名が空です"},
      {"sync", [] { MakeFolderDurable(""); }, "ファイル名が空です"},
      {"join", [] { JoinPath("", "a.txt"); }, "フォルダ名が空です"},
      {"export", [] { ExportAllTracks(""); }, "フォルダ名が空です"},
  };
  for (const auto& c : cases) {
    const test::Thrown thrown = ThrownBy(c.call);
    EXPECT_EQ(thrown.errorClass, "FileException") << c.what;
    EXPECT_EQ(thrown.message, c.message) << c.what;
  }
}

TEST(CarefulSaving, AFileTheUserMayNotWriteIsRefusedWithTheSystemsReason) {
  TempDir dir;
  OpenToEveryone(dir);
  const struct {
    const char* name;
    uid_t owner;  // nobody's file, or root's where the tests run as root
    mode_t mode;
  } cases[] = {
      {"read-only.nsf", kNobody, 0444},
      {"roots.nsf", 0, 0000},
  };
  for (const auto& c : cases) {
    if (c.owner == 0 && !IsRoot()) continue;
    const std::string path = dir / c.name;
    test::WriteFileText(path, "old");
    if (IsRoot()) {
      ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    const auto message =
        AsUnprivileged(dir.path(), [&] { WriteFileReplacing(path, std::string_view("new")); });
    if (!message) {
      GTEST_SKIP() << "no unprivileged user to save as";
    }
    EXPECT_EQ(*message, path + "\r\nファイルに書き込めません: Permission denied");
    EXPECT_EQ(test::ReadFileBytes(path), Bytes({'o', 'l', 'd'})) << c.name;
    EXPECT_EQ(StatOf(path).st_uid, IsRoot() ? c.owner : ::geteuid());
    EXPECT_EQ(StatOf(path).st_mode & 07777, c.mode);
  }
  std::vector<std::string> names;
  for (const auto& c : cases)
    if (c.owner != 0 || IsRoot()) names.push_back(c.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(dir.Entries(), names);
}

TEST(CarefulSaving, TheReplacedFileKeepsItsModeOwnerAndGroup) {
  TempDir dir;
  OpenToEveryone(dir);
  const std::string path = dir / "a.nsf";
  test::WriteFileText(path, "old contents");
  if (IsRoot()) {
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  const struct stat before = StatOf(path);
  WriteFileReplacing(path, std::string_view("new"));
  const struct stat after = StatOf(path);
  EXPECT_EQ(test::ReadFileText(path), "new");
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.nsf"});

  // Nobody saving nobody's file: the group stays too.
  const auto message =
      AsUnprivileged(dir.path(), [&] { WriteFileReplacing(path, std::string_view("newer")); });
  if (!message) {
    GTEST_SKIP() << "no unprivileged user to save as";
  }
  EXPECT_EQ(*message, "");
  EXPECT_EQ(test::ReadFileText(path), "newer");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0604u);
  EXPECT_EQ(StatOf(path).st_gid, before.st_gid);
}

// A new file gets the mode the user's umask gives any new file, as `>` would give it.
TEST(CarefulSaving, ANewFileHasTheModeTheUmaskGives) {
  TempDir dir;
  const struct {
    mode_t umask;
    Durability durability;
    mode_t mode;
  } cases[] = {
      {022, Durability::Immediate, 0644},
      {027, Durability::Deferred, 0640},
      {077, Durability::Immediate, 0600},
      {0, Durability::Deferred, 0666},
  };
  for (const auto& c : cases) {
    const std::string path = dir / ("new" + std::to_string(c.umask) + ".txt");
    const mode_t previous = ::umask(c.umask);
    WriteFileReplacing(path, std::string_view("bytes"), c.durability);
    ::umask(previous);
    EXPECT_EQ(StatOf(path).st_mode & 07777, c.mode) << c.umask;
    EXPECT_EQ(test::ReadFileText(path), "bytes");
  }
  EXPECT_EQ(dir.Entries().size(), std::size(cases));  // no temporary name left
}

TEST(CarefulSaving, AFileWithHardLinksStaysOneFile) {
  TempDir dir;
  test::WriteFileText(dir / "a.nsf", "old contents, longer than the new");
  ASSERT_EQ(::link((dir / "a.nsf").c_str(), (dir / "b.nsf").c_str()), 0);
  const ino_t inode = StatOf(dir / "a.nsf").st_ino;
  for (const char* bytes : {"new", "contents that grew past the old size"}) {
    WriteFileReplacing(dir / "a.nsf", std::string_view(bytes));
    EXPECT_EQ(test::ReadFileText(dir / "b.nsf"), bytes);
    EXPECT_EQ(StatOf(dir / "a.nsf").st_ino, inode);
    EXPECT_EQ(StatOf(dir / "b.nsf").st_nlink, 2u);
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.nsf", "b.nsf"}));
}

TEST(CarefulSaving, ASymbolicLinkKeepsPointingWhereItPointed) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  test::WriteFileText(dir / "sub/real.nsf", "old");
  const struct {
    const char* link;
    std::string pointsTo;
    std::string file;  // the file that gets the bytes
  } cases[] = {
      {"existing", dir / "sub/real.nsf", dir / "sub/real.nsf"},
      {"dangling", dir / "sub/new.nsf", dir / "sub/new.nsf"},
      {"relative", "sub/relative.nsf", dir / "sub/relative.nsf"},
      {"chain", "relative", dir / "sub/relative.nsf"},
  };
  for (const auto& c : cases) {
    std::filesystem::create_symlink(c.pointsTo, dir / c.link);
    WriteFileReplacing(dir / c.link, std::string_view(c.link));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / c.link)) << c.link;
    EXPECT_EQ(std::filesystem::read_symlink(dir / c.link), c.pointsTo) << c.link;
    EXPECT_EQ(test::ReadFileText(c.file), c.link);
  }
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{"chain", "dangling", "existing", "relative", "sub"}));

  std::filesystem::create_symlink("loop2", dir / "loop1");
  std::filesystem::create_symlink("loop1", dir / "loop2");
  EXPECT_EQ(ThrownBy([&] { WriteFileReplacing(dir / "loop1", std::string_view("x")); }).message,
            dir / "loop1" + "\r\nファイルを作成できません: Too many levels of symbolic links");
}

bool FolderOffersUnnamedFiles(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return ::access("/proc/self/fd", F_OK) == 0;
}

// Saves of 1 MiB, alternately all 'a' and all 'b', in a child that `signal` ends after
// `delay`, in dir; returns the folder's entries afterwards and whether the target is whole.
std::pair<std::vector<std::string>, bool> InterruptedSaves(const TempDir& dir, int signal,
                                                           std::chrono::microseconds delay) {
  const std::string path = dir / "game.nes";
  constexpr size_t kSize = 1 << 20;
  test::WriteFileText(path, std::string(kSize, 'a'));
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (char fill = 'b';; fill = fill == 'a' ? 'b' : 'a')
      WriteFileReplacing(path, std::string(kSize, fill));
  }
  // The first whole save shows that the child saves; the signal then meets a later one.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (test::ReadFileText(path).substr(0, 1) != "b" && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(delay);
  ::kill(pid, signal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
  const std::string text = test::ReadFileText(path);
  const bool whole = text.size() == kSize && text.find_first_not_of(text[0]) == std::string::npos;
  return {dir.Entries(), whole};
}

TEST(CarefulSaving, AnInterruptedSaveLeavesOnlyTheWholeTarget) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    for (int trial = 0; trial < 5; ++trial) {
      const TempDir dir;
      const auto [entries, whole] =
          InterruptedSaves(dir, signal, std::chrono::milliseconds(3 * trial));
      EXPECT_EQ(entries, std::vector<std::string>{"game.nes"}) << signal << " " << trial;
      EXPECT_TRUE(whole) << signal << " " << trial;
    }
}

// SIGKILL reaches no handler: the unnamed temporary file vanishes with the process, except
// in the two calls between giving it its name and renaming it over the target, where one
// whole copy may stay. The target itself is never torn, and its next save removes the copy.
TEST(CarefulSaving, AKilledSaveLeavesTheTargetWholeAndItsNextSaveLeavesNothingElse) {
  TempDir probe;
  if (!FolderOffersUnnamedFiles(probe.path())) GTEST_SKIP() << "no unnamed temporary files here";
  int leftovers = 0;
  for (int trial = 0; trial < 5; ++trial) {
    const TempDir dir;
    const auto [entries, whole] =
        InterruptedSaves(dir, SIGKILL, std::chrono::milliseconds(3 * trial));
    EXPECT_TRUE(whole) << trial;
    leftovers += static_cast<int>(entries.size()) - 1;
    WriteFileReplacing(dir / "game.nes", std::string_view("next"));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.nes"}) << trial;
  }
  EXPECT_LE(leftovers, 1);
}

// A save names its complete copy ".NAME.veltrano" for the rename and holds a lock on it
// until then: a copy nobody holds is what a killed save left, one that is held belongs to a
// save in progress, which the second save leaves alone.
TEST(CarefulSaving, TheTargetsTemporaryNameIsTakenOverOnlyFromAKilledSave) {
  TempDir probe;
  if (!FolderOffersUnnamedFiles(probe.path())) GTEST_SKIP() << "no unnamed temporary files here";
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "abandoned");
    TempDir dir;
    const std::string target = dir / "game.nes";
    const std::string copy = dir / ".game.nes.veltrano";
    test::WriteFileText(target, "old");
    test::WriteFileText(copy, "copy");
    const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    if (held) {
      ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    }
    WriteFileReplacing(target, std::string_view("new"));
    ::close(fd);
    EXPECT_EQ(test::ReadFileText(target), "new");
    if (held) {
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{".game.nes.veltrano", "game.nes"}));
      EXPECT_EQ(test::ReadFileText(copy), "copy");
    } else {
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.nes"});
    }
  }
}

TEST(CarefulSaving, DeferredSavesReplaceAsWholeAndOneSyncMakesThemDurable) {
  TempDir dir;
  EXPECT_EQ(DefaultDurability(), Durability::Immediate);
  {
    const DeferredDurability deferred;
    EXPECT_EQ(DefaultDurability(), Durability::Deferred);
    for (const char* name : {"a.txt", "b.txt"})
      WriteFileReplacing(dir / name, std::string_view(name));
    MakeFolderDurable(dir.path());
  }
  EXPECT_EQ(DefaultDurability(), Durability::Immediate);
  EXPECT_EQ(test::ReadFileText(dir / "b.txt"), "b.txt");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(ThrownBy([&] { MakeFolderDurable(dir / "none"); }).message,
            dir / "none" + "\r\nフォルダを開けません: No such file or directory");
}

}  // namespace
}  // namespace veltrano
