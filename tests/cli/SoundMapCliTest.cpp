#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "disk/TextFile.h"
#include "generators/TestNsf.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/Told.h"

namespace veltrano {
namespace {

const std::string kNotWritten = "veltrano-cli: 書き込みを取りやめました(--no-overwrite)\n";

using test::RunCli;
using test::TempDir;
using test::TestNsf;

// One definition, a music track, a gap, two entries for one sound effect, a track that
// does not walk.
TEST(CliMap, PrintsRangesGapsFailuresAndTotals) {
  TempDir dir;
  TestNsf nsf;
  nsf.Table(0x8A4B, {0x8A53, 0x8A70, 0x8A70, 0x8A80})
      .At(0x8A53,
          {0x00, 0x8A, 0x5C, 0x8A, 0x5E, 0x8A, 0x5F, 0x8A, 0x60, 0x20, 0x17, 0x17, 0x17, 0x17})
      .At(0x8A70, {0x0A, 0x00, 0x05, 0x01, 0x00, 0x80, 0xFF})
      .At(0x8A80, {0x0A, 0x04})
      .Save(dir / "x.nsf");
  const auto run = RunCli({"map", dir / "x.nsf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "start  end     size  owner\n"
            "$8A4B  $8A53      8  definitions\n"
            "$8A53  $8A61     14  track 00 music\n"
            "$8A61  $8A70     15  free\n"
            "$8A70  $8A77      7  track 01 se + track 02 se\n"
            "failed: track 03: ラベル位置検索中に$0B01で不明な制御命令を検出しました:04\n"
            "used 29 bytes, 7 of them shared; free 15 bytes in 1 gap(s); 1 failed\n"
            "data ends at $8A77: 1289 bytes left up to the image's end at $8F80\n"
            "ROM type 3 (ロックマン3): fits, 17801 bytes left up to $CFFF\n"
            "ROM type 4 (ロックマン4): fits, 21897 bytes left up to $DFFF\n"
            "ROM type 5 (ロックマン5): fits, 21897 bytes left up to $DFFF\n"
            "ROM type 6 (ロックマン6): fits, 21897 bytes left up to $DFFF\n"
            "ROM type 4x (ロックマン4拡張): fits, 28553 bytes left up to $F9FF\n");
}

// --rom TYPE shows that type's room alone: what it leaves, or by how much a track past its
// limit does not fit.
TEST(CliMap, ShowsOneRomTypesRoomWhenAsked) {
  TempDir dir;
  TestNsf nsf(0x80 + 0xD010 - 0x8000);
  nsf.Table(0x8A47, {0x8A47, 0xCFFF}).At(0x8A47, {0x0A, 0xFF}).At(0xCFFF, {0x0A, 0xFF});
  nsf.Save(dir / "x.nsf");
  const struct {
    std::vector<std::string> options;
    std::string last;  // the last line
  } cases[] = {
      {{"--rom", "3"}, "ROM type 3 (ロックマン3): does not fit by 1 bytes (limit $CFFF)\n"},
      {{"--rom", "4x"}, "ROM type 4x (ロックマン4拡張): fits, 10751 bytes left up to $F9FF\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"map", dir / "x.nsf"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.ends_with("\n" + c.last)) << run.out;
    EXPECT_EQ(run.out.find("ROM type", run.out.find("ROM type") + 1), std::string::npos);
  }
  EXPECT_EQ(RunCli({"map", dir / "x.nsf", "--rom", "7"}).status, 2);
  EXPECT_EQ(RunCli({"map", dir / "x.nsf", "--rom"}).err,
            test::WrongCommandLine("map: missing TYPE after --rom"));
}

TEST(CliMap, RefusesAFileOfAnotherLayout) {
  TempDir dir;
  TestNsf(0x200).Save(dir / "short.nsf");
  const auto run = RunCli({"map", dir / "short.nsf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(test::Told(run.err,
                         "正常なファイルではありません: トラック表に対してファイルが短すぎます",
                         {"", dir / "short.nsf"}));
  EXPECT_EQ(run.out, "");
}

TEST(CliWrite, WarnsBeforeOverwritingAndRefusesWithNoOverwrite) {
  TempDir dir;
  test::BackToBackNsf().Save(dir / "x.nsf");
  WriteTextLines(dir / "short.txt", {"#se", "0B", "FF"});
  WriteTextLines(dir / "long.txt", {"#se", "0B", "00 05 03", "00 80", "01 2C 10", "00 05 03",
                                    "00 80", "01 2C 10", "FF"});
  const Bytes longBytes = {0x0B, 0x00, 0x05, 0x03, 0x00, 0x80, 0x01, 0x2C, 0x10,
                           0x00, 0x05, 0x03, 0x00, 0x80, 0x01, 0x2C, 0x10, 0xFF};
  const struct {
    const char* address;
    const char* track;
    Bytes bytes;
    std::string warning;
  } cases[] = {
      {"8A67", "short.txt", {0x0B, 0xFF}, ""},  // track 1 shrunk in its own place
      {"8A59", "long.txt", longBytes, "トラック01の4バイトを上書きします"},
      {"8A55", "short.txt", {0x0B, 0xFF}, "モジュレーション定義の2バイトを上書きします"},
      {"8A70",
       "short.txt",
       {0x0B, 0xFF},
       "トラック01の1バイトを上書きします\nデータの終端$8A71を1バイト越えます"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    TestNsf expected = test::BackToBackNsf();
    expected.At(std::stoi(c.address, nullptr, 16), c.bytes);
    // The window's lines, each on a line of its own.
    const std::string warned = c.warning.empty() ? "" : "veltrano-cli: " + c.warning + "\n";

    const auto run = RunCli({"write", dir / "x.nsf", c.address, dir / c.track, dir / "out.nsf"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, warned);
    EXPECT_EQ(run.out, dir / "out.nsf\n");
    EXPECT_EQ(test::ReadFileBytes(dir / "out.nsf"), expected.image());
    std::remove((dir / "out.nsf").c_str());

    const auto refused = RunCli(
        {"write", dir / "x.nsf", c.address, dir / c.track, dir / "out.nsf", "--no-overwrite"});
    EXPECT_EQ(refused.status, c.warning.empty() ? 0 : 1);
    // A refusal says first that nothing was written, then what the write would have done.
    EXPECT_EQ(refused.err, c.warning.empty() ? "" : kNotWritten + c.warning + "\n");
    if (c.warning.empty()) {
      EXPECT_EQ(test::ReadFileBytes(dir / "out.nsf"), expected.image());
      std::remove((dir / "out.nsf").c_str());
    } else {
      EXPECT_EQ(refused.out, "");
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"long.txt", "short.txt", "x.nsf"}));
    }
  }
}

TEST(CliWrite, TakesTheOptionAnywhereButNoOtherFifthArgument) {
  TempDir dir;
  test::BackToBackNsf().Save(dir / "x.nsf");
  WriteTextLines(dir / "t.txt", {"#se", "0B", "FF"});
  const auto first =
      RunCli({"write", "--no-overwrite", dir / "x.nsf", "8A71", dir / "t.txt", dir / "o.nsf"});
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.err, kNotWritten + "データの終端$8A71を2バイト越えます\n");
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"write", dir / "x.nsf", "8A71", dir / "t.txt", dir / "o.nsf", "--overwrite"},
       "write: unknown option '--overwrite'"},
      {{"write", dir / "x.nsf", "8A71", dir / "t.txt", "--no-overwrite"}, "write: missing OUT"},
  };
  for (const auto& c : cases) {
    const auto run = RunCli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, test::WrongCommandLine(c.reason));
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"t.txt", "x.nsf"}));
}

}  // namespace
}  // namespace veltrano
