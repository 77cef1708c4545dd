// Saves that keep everything a careful editor keeps: owner, group, mode, ACL and extended
// attributes, and a file the user may write is saved even where it cannot be replaced.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <latch>
#include <optional>
#include <thread>

#include "disk/WholeFile.h"
#include "disk/internal/ExtendedAttributes.h"
#include "generators/TestNsf.h"
#include "support/AsUser.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {

// Names and values, for a failure that shows what differs.
void PrintTo(const ExtendedAttributes& attributes, std::ostream* out) {
  for (const auto& [name, value] : attributes.entries)
    *out << name << "=" << testing::PrintToString(value) << " ";
}

namespace {

using test::IsRoot;
using test::kNobody;
using test::TempDir;

constexpr uid_t kRoot = 0;

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

ExtendedAttributes AttributesOf(const std::string& path) {
  ExtendedAttributes attributes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  EXPECT_TRUE(ReadAttributes(fd, &attributes)) << path;
  ::close(fd);
  return attributes;
}

// The names in a folder, sorted; none for a missing folder.
std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(folder, missing))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What the rewrites in place left of the old contents: nothing once every save has ended.
std::vector<std::string> OldContents(const std::string& cache) {
  return EntriesOf(cache + "/veltrano/old-contents");
}

// Runs action in a child as `uid` (and its group), with `cache` as the user's cache folder,
// and returns the message it threw ("" when none); nullopt where the child cannot become
// that user.
std::optional<std::string> RunAs(uid_t uid, const std::string& cache,
                                 const std::function<void()>& action) {
  return test::MessageAsUser(
      uid, [&] { return ::setenv("XDG_CACHE_HOME", cache.c_str(), 1) == 0; }, action);
}

// An access ACL as the system stores it (version 2, then tag, permissions and id of each
// entry, little-endian): owner rw-, user nobody rw-, group r--, mask rw-, others ---.
std::string AclGivingNobodyWrite() {
  std::string blob;
  const auto put = [&blob](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) blob += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  constexpr uint32_t kNoId = 0xffffffff;
  const struct {
    uint16_t tag, permissions;
    uint32_t id;
  } entries[] = {
      {0x01, 6, kNoId}, {0x02, 6, kNobody}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 0, kNoId}};
  put(2, 4);
  for (const auto& e : entries) {
    put(e.tag, 2);
    put(e.permissions, 2);
    put(e.id, 4);
  }
  return blob;
}

// Why the folder's file system cannot hold what the ACL and attribute cases need; "" when
// it can.
std::string AttributesUnsupported(const std::string& folder) {
  const std::string probe = folder + "/probe";
  test::WriteFileText(probe, "");
  const std::string acl = AclGivingNobodyWrite();
  std::string reason;
  if (::setxattr(probe.c_str(), "user.veltrano.probe", "1", 1, 0) != 0)
    reason = std::string("no user attributes here: ") + std::strerror(errno);
  else if (::setxattr(probe.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    reason = std::string("no ACLs here: ") + std::strerror(errno);
  ::unlink(probe.c_str());
  return reason;
}

// One save situation: a file set up in a folder, saved by a user, with all it carries kept
// and the new bytes in it.
struct Situation {
  const char* name;
  mode_t folderMode;
  uid_t fileOwner;
  mode_t fileMode;
  std::function<void(const std::string& file)> extra;  // ACL, attributes
  uid_t savedBy;
  bool inPlace;  // the same file rewritten, as no replacement could keep everything
};

void ExpectSavedKeepingAll(const Situation& s) {
  SCOPED_TRACE(s.name);
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string folder = dir / "folder";
  const std::string cache = dir / "cache";
  const std::string path = folder + "/song.nsf";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(cache.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(cache.c_str(), 0777), 0);
  test::WriteFileText(path, "old contents, longer than the new");
  ASSERT_EQ(::chown(path.c_str(), s.fileOwner, s.fileOwner), 0);
  ASSERT_EQ(::chmod(path.c_str(), s.fileMode), 0);
  if (s.extra) s.extra(path);
  ASSERT_EQ(::chmod(folder.c_str(), s.folderMode), 0);
  const struct stat before = StatOf(path);
  const ExtendedAttributes attributes = AttributesOf(path);

  const auto message =
      RunAs(s.savedBy, cache, [&] { WriteFileReplacing(path, std::string_view("new")); });
  ASSERT_TRUE(message.has_value()) << "the child could not become " << s.savedBy;
  EXPECT_EQ(*message, "");
  EXPECT_EQ(test::ReadFileText(path), "new");
  const struct stat after = StatOf(path);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  EXPECT_EQ(AttributesOf(path), attributes);
  EXPECT_EQ(after.st_ino == before.st_ino, s.inPlace);
  EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"song.nsf"});
  EXPECT_EQ(OldContents(cache), std::vector<std::string>{});
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);  // for the removal of the folder
}

void SetAttribute(const std::string& file, const char* name, const std::string& value) {
  ASSERT_EQ(::setxattr(file.c_str(), name, value.data(), value.size(), 0), 0) << name;
}

void GiveNobodyWrite(const std::string& file) {
  SetAttribute(file, "system.posix_acl_access", AclGivingNobodyWrite());
}

TEST(CarefulSave, TheAclAndAttributesOfTheFileAreKeptExactly) {
  TempDir probe;
  if (const std::string reason = AttributesUnsupported(probe.path()); !reason.empty())
    GTEST_SKIP() << reason;
  const auto userAttribute = [](const std::string& file) {
    SetAttribute(file, "user.origin", "composed by hand");
  };
  const auto both = [&](const std::string& file) {
    GiveNobodyWrite(file);
    userAttribute(file);
  };
  const uid_t me = ::geteuid();
  const Situation situations[] = {
      // 640 with the ACL's mask rw- shows as 660; the mask stays the ACL's, not the mode's.
      {"ACL, saved by the owner", 0755, me, 0640, GiveNobodyWrite, me, false},
      {"user attribute, saved by the owner", 0755, me, 0644, userAttribute, me, false},
      {"ACL and attribute, read-only folder", 0555, me, 0640, both, me, !IsRoot()},
      {"ACL, saved by the user it names", 0777, me, 0640, both, kNobody, true},
  };
  for (const Situation& s : situations) {
    if (s.savedBy != me && !IsRoot()) continue;
    ExpectSavedKeepingAll(s);
  }
}

TEST(CarefulSave, AFileTheUserMayWriteIsSavedKeepingItsOwner) {
  if (!IsRoot()) GTEST_SKIP() << "saving as a second user needs root to become one";
  TempDir probe;
  const bool attributes = AttributesUnsupported(probe.path()).empty();
  // Only a privileged process may set a security attribute, so nobody's copy could not.
  const auto security = [](const std::string& file) {
    SetAttribute(file, "security.veltrano", "label");
  };
  const Situation situations[] = {
      {"another owner's writable file", 0777, kRoot, 0666, nullptr, kNobody, true},
      {"another owner's file in a sticky folder", 01777, kRoot, 0666, nullptr, kNobody, true},
      {"a writable file in a read-only folder", 0555, kRoot, 0666, nullptr, kNobody, true},
      {"an own file in a read-only folder", 0555, kNobody, 0644, nullptr, kNobody, true},
      {"an own file in a sticky folder", 01777, kNobody, 0600, nullptr, kNobody, false},
      {"an own file with an attribute the user cannot set", 0777, kNobody, 0644, security, kNobody,
       true},
  };
  for (const Situation& s : situations) {
    if (s.extra && !attributes) continue;
    ExpectSavedKeepingAll(s);
  }
}

TEST(CarefulSave, ATemporaryCopyAKillLeftIsRemovedByTheNextSaveOfThatName) {
  const struct {
    const char* name;
    bool targetExists;
    bool hardLinked;  // rewritten in place
  } cases[] = {
      {"missing target", false, false},
      {"replaced target", true, false},
      {"target rewritten in place", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir / "game.nes";
    test::WriteFileText(dir / ".game.nes.veltrano", "copy");
    std::vector<std::string> entries{"game.nes"};
    if (c.targetExists) test::WriteFileText(target, "old");
    if (c.hardLinked) {
      ASSERT_EQ(::link(target.c_str(), (dir / "other.nes").c_str()), 0);
      entries.push_back("other.nes");
    }
    WriteFileReplacing(target, std::string_view("new"));
    EXPECT_EQ(test::ReadFileText(target), "new");
    EXPECT_EQ(dir.Entries(), entries);
  }
}

TEST(CarefulSave, StandardOutputThatIsAPipeIsWrittenThrough) {
  const test::ChildRun run = test::RunInChild([](int out) {
    if (::dup2(out, STDOUT_FILENO) < 0) ::_exit(2);
    const bool saved = test::ThrownBy([] {
                         WriteFileReplacing("/dev/stdout", std::string_view("through"));
                       }).message.empty();
    ::_exit(saved ? 0 : 1);
  });
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_EQ(run.output, "through");
}

bool LinksProtected() {
  std::string setting = "1";
  if (std::filesystem::exists("/proc/sys/fs/protected_symlinks"))
    setting = test::ReadFileText("/proc/sys/fs/protected_symlinks");
  return setting.substr(0, 1) != "0";
}

// A link another user planted in a shared sticky folder is not followed, as the system
// follows none such (fs.protected_symlinks): neither to a file that is there nor to one the
// save would create.
TEST(CarefulSave, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
  if (!IsRoot()) GTEST_SKIP() << "planting a link as another user needs root";
  if (!LinksProtected()) GTEST_SKIP() << "links in shared folders are followed here";
  TempDir dir;
  const std::string shared = dir / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  test::WriteFileText(dir / "existing.nsf", "old");
  for (const char* target : {"existing.nsf", "created.nsf"}) {
    SCOPED_TRACE(target);
    const std::string link = shared + "/" + target;
    ASSERT_EQ(::symlink((dir / target).c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(test::ThrownBy([&] { WriteFileReplacing(link, std::string_view("new")); }).message,
              link + "\r\nファイルを作成できません: Permission denied");
  }
  EXPECT_EQ(test::ReadFileText(dir / "existing.nsf"), "old");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"existing.nsf", "shared"}));
}

// The user's cache folder, pointed at a test folder for the lifetime of the object.
class CacheFolder {
 public:
  explicit CacheFolder(const std::string& folder) {
    if (const char* previous = std::getenv("XDG_CACHE_HOME")) previous_ = previous;
    ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  }
  ~CacheFolder() {
    if (previous_)
      ::setenv("XDG_CACHE_HOME", previous_->c_str(), 1);
    else
      ::unsetenv("XDG_CACHE_HOME");
  }
  CacheFolder(const CacheFolder&) = delete;
  CacheFolder& operator=(const CacheFolder&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Each save rewrites the one file under an exclusive lock, so that what the two leave is
// always one of the two contents whole, never a mix or the longer one cut short.
TEST(CarefulSave, TwoSavesOfAHardLinkedFileAtOnceNeverInterleave) {
  TempDir dir;
  const CacheFolder cache(dir / "cache");
  const std::string first = dir / "a.nsf";
  const std::string second = dir / "b.nsf";
  const std::string shorter(512 << 10, 's');
  const std::string longer(1 << 20, 'L');
  test::WriteFileText(first, "old");
  ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
  for (int round = 0; round < 50; ++round) {
    std::latch start(2);
    const auto save = [&start](const std::string& path, const std::string& bytes) {
      start.arrive_and_wait();
      WriteFileReplacing(path, std::string_view(bytes));
    };
    std::thread other(save, second, shorter);
    save(first, longer);
    other.join();
    const std::string text = test::ReadFileText(first);
    ASSERT_TRUE(text == shorter || text == longer)
        << "round " << round << ": " << text.size() << " bytes";
  }
  EXPECT_EQ(OldContents(dir / "cache"), std::vector<std::string>{});
}

// A full disk met halfway through a rewrite in place, as a file size limit in a child: the
// old content is put back whole, and its copy in the cache folder is not needed any more.
TEST(CarefulSave, ARewriteInPlaceThatFailsPutsTheOldContentBack) {
  TempDir dir;
  const std::string path = dir / "a.nsf";
  const std::string old(4096, 'o');
  test::WriteFileText(path, old);
  ASSERT_EQ(::link(path.c_str(), (dir / "b.nsf").c_str()), 0);
  const auto message = RunAs(::geteuid(), dir / "cache", [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8192, 8192};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    WriteFileReplacing(path, std::string(65536, 'n'));
  });
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, path + "\r\nファイルに書き込めません: File too large");
  EXPECT_EQ(test::ReadFileText(dir / "b.nsf"), old);
  EXPECT_EQ(OldContents(dir / "cache"), std::vector<std::string>{});
}

}  // namespace
}  // namespace veltrano
