#include <gtest/gtest.h>

#include <filesystem>

#include "disk/TextFile.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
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
      {{"track00=t_se.txt"},
       "正しいリストファイルが読み込まれていません: "
       "定義ファイルの行(moddef=ファイル名)がありません",
       "list.txt"},
      {{"moddef=m.txt"},
       "正しいリストファイルが読み込まれていません: トラックの行(track00=ファイル名)がありません",
       "list.txt"},
      {[] {
         Lines many = {"moddef=m.txt"};
         for (int i = 0; i < 256; ++i) many.push_back("track00=t_se.txt");
         return many;
       }(),
       "トラック数が255を越えています", ""},
      {{"moddef=m.txt", "track00=bad.txt"},
       "終了命令(FF)が無いままトラックが終了しています",
       "bad.txt"},
      {{"moddef=m.txt", "track00=none.txt"}, "ファイルが見つかりません: ", "list.txt"},
      {{"moddef=m.txt", "track00=t_se.txt", "track01="}, "ファイル名が空です", "list.txt"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    MakeBase(dir);
    Lines list;
    for (const std::string& line : c.list) {
      const size_t equals = line.find('=');
      const std::string name = line.substr(equals + 1);
      list.push_back(line.substr(0, equals + 1) + (name.empty() ? "" : dir / name));
    }
    WriteTextLines(dir / "list.txt", list);
    const auto run = RunCli({"build", dir / "base.nsf", dir / "list.txt", dir / "out.nsf"});
    EXPECT_EQ(run.status, 1);
    const std::string text = c.text.back() == ' ' ? c.text + QuotedWord(dir / "none.txt") +
                                                        " (探した場所: " + dir / "none.txt" + ")"
                                                  : c.text;
    EXPECT_TRUE(c.file.empty() ? Told(run.err, text, {"", dir / "list.txt"})
                               : Told(run.err, text, {dir / c.file}));
    EXPECT_EQ(dir.Entries(),
              (std::vector<std::string>{"bad.txt", "base.nsf", "list.txt", "m.txt", "t_SE.txt"}));
  }
}

// A list names its files relative to where it was written; the build finds them from
// wherever it starts (a desktop menu starts it in "/"), and names the places it tried.
TEST(CliBuild, FindsRelativeNamesFromTheListsFolderAndNamesThePlacesTried) {
  TempDir dir;
  MakeBase(dir);
  std::filesystem::create_directory(dir / "proj");
  WriteTextLines(dir / "proj/m.txt", {"01 02 03 04 05 06 07 08"});
  WriteTextLines(dir / "proj/t_SE.txt", {"#se", "0B", "FF"});
  WriteTextLines(dir / "proj/n_se.txt", {"#se", "0C", "FF"});
  WriteTextLines(dir / "proj/list.txt",
                 {"moddef=proj/m.txt", "track00=t_se.txt", "track01=elsewhere/n_se.txt"});
  Bytes first;
  for (const std::string& start : {dir.path(), std::string("/")}) {
    const auto run =
        RunCli({"build", dir / "base.nsf", dir / "proj/list.txt", dir / "out.nsf"}, start);
    ASSERT_EQ(run.status, 0) << start << ": " << run.err;
    const Bytes out = test::ReadFileBytes(dir / "out.nsf");
    EXPECT_EQ(Bytes(out.begin() + 0xAC3, out.begin() + 0xAD3),
              (Bytes{0x8A, 0x4F, 0x8A, 0x51, 1, 2, 3, 4, 5, 6, 7, 8, 0x0B, 0xFF, 0x0C, 0xFF}))
        << start;
    if (!first.empty()) {
      EXPECT_EQ(out, first);
    }
    first = out;
  }

  WriteTextLines(dir / "proj/list.txt", {"moddef=proj/m.txt", "track00=gone.txt"});
  const auto run =
      RunCli({"build", dir / "base.nsf", "proj/list.txt", dir / "out2.nsf"}, dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "proj/list.txt:2: ファイルが見つかりません: gone.txt (探した場所: " +
                         dir / "gone.txt、" + dir / "proj/gone.txt)\n");
}

// What the build did as asked but may not be what was meant is told on standard error, and
// the build goes through.
TEST(CliBuild, WarnsAboutSkippedListLinesAndWordsAboveAByte) {
  TempDir dir;
  MakeBase(dir);
  WriteTextLines(dir / "music.txt", {"#music", "8A8C8F", "17", "17", "17", "17"});
  WriteTextLines(dir / "list.txt", {"moddef=" + dir / "m.txt", "trak07=" + dir / "t_se.txt",
                                    "track00=" + dir / "music.txt"});
  const auto run = RunCli({"build", dir / "base.nsf", dir / "list.txt", dir / "out.nsf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, dir / "list.txt" +
                         ":2: moddef=でもtrackXX=でもない行のため読み飛ばしました\n" +
                         dir / "music.txt" +
                         ":2: '$8A8C8F' は1バイトに収まらないため、下位の8Fを書き込みました\n");
  EXPECT_EQ(run.out, dir / "out.nsf" + "\n");
}

}  // namespace
}  // namespace veltrano
