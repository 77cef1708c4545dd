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

void MakeBase(const TempDir& dir) {
  TestNsf nsf(0x1000);
  nsf.Table(0x8A45, {0x8A45}).At(0x8A45, {0x0A, 0xFF});
  nsf.Save(dir / "base.nsf");
  WriteTextLines(dir / "m.txt", {"01 02 03 04 05 06 07 08"});
  WriteTextLines(dir / "t_SE.txt", {"#se", "0B", "FF"});
  WriteTextLines(dir / "bad.txt", {"#se", "0B"});
}

TEST(CliBuild, BuildsFromAListAndSavesTheResult) {
  TempDir dir;
  MakeBase(dir);
  WriteTextLines(dir / "list.txt", {"moddef=" + dir / "m.txt", "track00=" + dir / "t_se.txt"});
  const auto run = RunCli({"build", dir / "base.nsf", dir / "list.txt", dir / "out.nsf"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes out = test::ReadFileBytes(dir / "out.nsf");
  ASSERT_EQ(out.size(), 0x1000u);
  EXPECT_EQ(Bytes(out.begin() + 0xAC3, out.begin() + 0xAD0),
            (Bytes{0x8A, 0x4D, 1, 2, 3, 4, 5, 6, 7, 8, 0x0B, 0xFF, 0}));
  EXPECT_EQ(out[6], 1);
}

TEST(CliBuild, RefusalsWriteNoOutput) {
  const struct {
    Lines list;
    std::string text;
    std::string file;  // in the folder; empty when the message names no file
  } cases[] = {
      {{"track00=t_se.txt"}, "正しいリストファイルが読み込まれていません", ""},
      {{"moddef=m.txt"}, "正しいリストファイルが読み込まれていません", ""},
      {[] {
         Lines many = {"moddef=m.txt"};
         for (int i = 0; i < 256; ++i) many.push_back("track00=t_se.txt");
         return many;
       }(),
       "トラック数が255を越えています", ""},
      {{"moddef=m.txt", "track00=bad.txt"},
       "終了命令(FF)が無いままトラックが終了しています",
       "bad.txt"},
      {{"moddef=m.txt", "track00=none.txt"},
       "ファイルを開けません: No such file or directory",
       "none.txt"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    MakeBase(dir);
    Lines list;
    for (const std::string& line : c.list) {
      const size_t equals = line.find('=');
      list.push_back(line.substr(0, equals + 1) + dir / line.substr(equals + 1));
    }
    WriteTextLines(dir / "list.txt", list);
    const auto run = RunCli({"build", dir / "base.nsf", dir / "list.txt", dir / "out.nsf"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(c.file.empty() ? Told(run.err, c.text, {"", dir / "list.txt"})
                               : Told(run.err, c.text, {dir / c.file}));
    EXPECT_EQ(dir.Entries(),
              (std::vector<std::string>{"bad.txt", "base.nsf", "list.txt", "m.txt", "t_SE.txt"}));
  }
}

}  // namespace
}  // namespace veltrano
