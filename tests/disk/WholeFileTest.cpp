#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "disk/WholeFile.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::TempDir;

// The message of the FileException the action throws; empty when it throws nothing.
std::string MessageOf(const std::function<void()>& action) {
  const test::Thrown thrown = test::ThrownBy(action);
  EXPECT_TRUE(thrown.errorClass == "FileException" || thrown.errorClass == "none") << thrown;
  return thrown.message;
}

TEST(WriteFileReplacing, ReplacesTheWholeFileKeepingItsModeAndLeavesNoTemporary) {
  TempDir dir;
  test::WriteFileText(dir / "a.nsf", "old contents that are longer");
  ::chmod((dir / "a.nsf").c_str(), 0640);
  WriteFileReplacing(dir / "a.nsf", std::string_view("new"));
  EXPECT_EQ(test::ReadFileText(dir / "a.nsf"), "new");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "a.nsf").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.nsf"});
}

TEST(WriteFileReplacing, WritesThroughALinkAndKeepsTheLink) {
  TempDir dir;
  test::WriteFileText(dir / "real.nsf", "old");
  std::filesystem::create_symlink(dir / "real.nsf", dir / "link.nsf");
  WriteFileReplacing(dir / "link.nsf", std::string_view("new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.nsf"));
  EXPECT_EQ(test::ReadFileText(dir / "real.nsf"), "new");
}

TEST(WriteFileReplacing, FailsNamingThePathAndLeavesNothingBehind) {
  TempDir dir;
  test::WriteFileText(dir / "file", "x");
  for (const std::string& path : {dir / "missing/out.nsf", dir / "file/out.nsf"}) {
    const std::string message = MessageOf([&] { WriteFileReplacing(path, std::string_view("y")); });
    EXPECT_EQ(message.rfind(path + "\r\nファイルを作成できません: ", 0), 0u) << message;
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"file"});
  EXPECT_EQ(test::ReadFileText(dir / "file"), "x");
}

TEST(WriteFileReplacing, ADeviceThatIsFullFailsWithAClearMessage) {
  const std::string message =
      MessageOf([] { WriteFileReplacing("/dev/full", std::string_view("bytes")); });
  EXPECT_EQ(message, "/dev/full\r\nファイルに書き込めません: No space left on device");
  struct stat info {};
  ASSERT_EQ(::stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(ReadBinaryFile, FailsNamingThePathForAMissingFileOrAFolder) {
  TempDir dir;
  EXPECT_EQ(MessageOf([&] { ReadBinaryFile(dir / "none.nsf", InputKind::Image); }),
            (dir / "none.nsf") + "\r\nファイルを開けません: No such file or directory");
  EXPECT_EQ(MessageOf([&] { ReadBinaryFile(dir.path(), InputKind::Image); }),
            dir.path() + "\r\nファイルを読み込めません: Is a directory");
}

}  // namespace
}  // namespace veltrano
