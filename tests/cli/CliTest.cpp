#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "generators/TestNsf.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/Told.h"

namespace veltrano {
namespace {

using test::RunCli;
using test::TempDir;
using test::TestNsf;
using test::ThreeTrackNsf;
using test::Told;

TEST(Cli, TracksListsIndexAddressAndKind) {
  TempDir dir;
  ThreeTrackNsf().Save(dir / "x.nsf");
  const auto run = RunCli({"tracks", dir / "x.nsf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "tracks: 3\n00(0) $8A51 music\n01(1) $0000 null\n02(2) $8A60 se\n");
}

TEST(Cli, TracksRefusesAForeignFile) {
  TempDir dir;
  test::WriteFileText(dir / "x.nsf", "");
  const auto run = RunCli({"tracks", dir / "x.nsf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Told(
      run.err, "正常なファイルではありません: NSFの識別子(NESM 1A)がありません。ファイルが空です",
      {"", dir / "x.nsf"}));
  EXPECT_EQ(run.out, "");
}

TEST(Cli, ModDefsWritesNextToTheNsfOrToTheGivenFile) {
  TempDir dir;
  ThreeTrackNsf().Save(dir / "a.b.nsf");
  auto run = RunCli({"moddefs", dir / "a.b.nsf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dir / "a.b_moddef.txt\n");
  EXPECT_EQ(test::ReadFileText(dir / "a.b_moddef.txt"), "01 02 03 04 05 06 07 08\t\t// 00\r\n");
  run = RunCli({"moddefs", dir / "a.b.nsf", dir / "m.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(test::ReadFileText(dir / "m.txt"), "01 02 03 04 05 06 07 08\t\t// 00\r\n");
}

TEST(Cli, ModDefsRefusesABadCountAndWritesNothing) {
  TempDir dir;
  TestNsf nsf;
  nsf.Table(0x8A45, {0});
  nsf.Save(dir / "x.nsf");
  const auto run = RunCli({"moddefs", dir / "x.nsf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Told(run.err, "不正なデータです", {"", dir / "x.nsf", dir / "x_moddef.txt"}));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"x.nsf"});
}

TEST(Cli, AWrongCommandLineSaysWhatIsWrongAndStatus2) {
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{}, "missing command"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"tracks"}, "tracks: missing NSF"},
      {{"tracks", "a", "b"}, "tracks: extra operand 'b'"},
  };
  for (const auto& c : cases) {
    const auto run = RunCli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, test::WrongCommandLine(c.reason));
  }
  EXPECT_EQ(RunCli({"--help"}).status, 0);
  const auto version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("veltrano-cli ", 0), 0u);
}

TEST(Cli, AMissingFileIsAFailureNamingIt) {
  TempDir dir;
  const auto run = RunCli({"tracks", dir / "none.nsf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Told(run.err, "ファイルを開けません: No such file or directory", {dir / "none.nsf"}));
}

// The system's reason comes in the user's language, as the rest of the message does.
TEST(Cli, TheSystemsReasonFollowsTheUsersLocale) {
  locale_t japanese = ::newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr);
  if (japanese == nullptr) GTEST_SKIP() << "no ja_JP.UTF-8 locale (scripts/bootstrap makes one)";
  const std::string reason = ::strerror_l(ENOENT, japanese);
  ::freelocale(japanese);
  if (reason == "No such file or directory")
    GTEST_SKIP() << "no Japanese system messages (libc-l10n, which scripts/bootstrap installs)";
  TempDir dir;
  const auto run = test::RunCliInLocale("ja_JP.UTF-8", {"tracks", dir / "none.nsf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Told(run.err, "ファイルを開けません: そのようなファイルやディレクトリはありません",
                   {dir / "none.nsf"}));
}

}  // namespace
}  // namespace veltrano
