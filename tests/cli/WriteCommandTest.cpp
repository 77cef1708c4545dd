#include <gtest/gtest.h>

#include "disk/TextFile.h"
#include "generators/TestNsf.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/Told.h"

namespace veltrano {
namespace {

using test::RunCli;
using test::TempDir;
using test::TestNsf;
using test::Told;

// A sound effect at $8A08.
TestNsf OneEffect() {
  TestNsf nsf;
  nsf.Table(0x8A00, {0x8A08}).At(0x8A00, {1, 2, 3, 4, 5, 6, 7, 8}).At(0x8A08, {0x0A, 0xFF});
  return nsf;
}

TEST(CliWrite, AssemblesTheTrackAtTheAddressAndSavesTheWholeImage) {
  TempDir dir;
  OneEffect().Save(dir / "x.nsf");
  WriteTextLines(dir / "t.txt", {"#se", "", "0B\t\t\t// 効果音上書き優先順位",
                                 "Label0:", "01 07 Label0 02 01", "00 40", "FF"});
  const auto run = RunCli({"write", dir / "x.nsf", "8a08", dir / "t.txt", dir / "out.nsf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dir / "out.nsf\n");
  // The only track grows past the end of the data: told, and written all the same.
  EXPECT_EQ(run.err, "veltrano-cli: データの終端$8A0Aを8バイト越えます\n");
  TestNsf expected = OneEffect();
  expected.At(0x8A08, {0x0B, 0x01, 0x07, 0x8A, 0x09, 0x02, 0x01, 0x00, 0x40, 0xFF});
  EXPECT_EQ(test::ReadFileBytes(dir / "out.nsf"), expected.image());
  EXPECT_EQ(test::ReadFileBytes(dir / "x.nsf"), OneEffect().image());
}

TEST(CliWrite, AFailedWriteTellsWhyAndLeavesNoOutputFile) {
  TempDir dir;
  OneEffect().Save(dir / "x.nsf");
  WriteTextLines(dir / "se.txt", {"#se", "0A", "FF"});
  WriteTextLines(dir / "nohead.txt", {"", "#se", "0A", "FF"});
  WriteTextLines(dir / "dup.txt", {"#music", "L:", "", "L:"});
  test::WriteFileText(dir / "empty.txt", "");
  const std::string se = dir / "se.txt";
  // The place a message is about: "" for none (the program's name).
  const std::string badAddress = "アドレスが不正です\n8000から8F7Fまでの16進数で指定して下さい";
  const struct {
    std::string address;
    std::string track;
    std::string place;
    std::string text;
  } cases[] = {
      {"7FFF", se, "", badAddress},
      {"$8A08", se, "", badAddress},
      {"8F80", se, "", badAddress},
      {"8A08", dir / "nohead.txt", dir / "nohead.txt",
       "1行目が#music・#se・#nullのいずれでもありません"},
      {"8A08", dir / "empty.txt", dir / "empty.txt",
       "1行目が#music・#se・#nullのいずれでもありません"},
      {"8A08", dir / "dup.txt", dir / "dup.txt", "ラベル\"L\"が多重定義されています"},
      {"8F7F", dir / "dup.txt", dir / "dup.txt", "ラベル\"L\"が多重定義されています"},
      {"8F7F", se, se, "書き込み中にNSFファイルのサイズをオーバーしました"},
  };
  for (const auto& c : cases) {
    const auto run = RunCli({"write", dir / "x.nsf", c.address, c.track, dir / "out.nsf"});
    EXPECT_EQ(run.status, 1) << c.address << " " << c.track;
    EXPECT_TRUE(Told(run.err, c.text, {c.place}));
    EXPECT_EQ(run.out, "");
  }
  // A message about one line of the user's file is the one line an editor jumps to.
  for (const char* address : {"8A08", "8F7F"}) {
    const auto run = RunCli({"write", dir / "x.nsf", address, dir / "dup.txt", dir / "out.nsf"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, dir / "dup.txt:4: ラベル\"L\"が多重定義されています\n");
  }
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{"dup.txt", "empty.txt", "nohead.txt", "se.txt", "x.nsf"}));

  // An OUT that is already there stays as it was.
  test::WriteFileText(dir / "out.nsf", "old");
  EXPECT_EQ(RunCli({"write", dir / "x.nsf", "8A08", dir / "nohead.txt", dir / "out.nsf"}).status,
            1);
  EXPECT_EQ(test::ReadFileText(dir / "out.nsf"), "old");
}

TEST(CliWrite, ANullTrackSavesTheImageUnchanged) {
  TempDir dir;
  OneEffect().Save(dir / "x.nsf");
  WriteTextLines(dir / "n.txt", {"#null"});
  const auto run = RunCli({"write", dir / "x.nsf", "8A08", dir / "n.txt", dir / "out.nsf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(test::ReadFileBytes(dir / "out.nsf"), OneEffect().image());
}

TEST(CliWrite, TakesExactlyFourArguments) {
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"write", "a.nsf", "8000", "t.txt"}, "write: missing OUT"},
      {{"write", "a.nsf", "8000", "t.txt", "o", "p"}, "write: extra operand 'p'"},
      {{"write", "a.nsf", "", "t.txt", "o"}, "write: empty ADDRESS"},
  };
  for (const auto& c : cases) {
    const auto run = RunCli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, test::WrongCommandLine(c.reason));
  }
}

}  // namespace
}  // namespace veltrano
