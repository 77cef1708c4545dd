#include <gtest/gtest.h>

#include <filesystem>

#include "disk/Cp932.h"
#include "generators/TestNsf.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/Told.h"

namespace veltrano {
namespace {

using test::ReadFileText;
using test::RunCli;
using test::TempDir;
using test::TestNsf;
using test::ThreeTrackNsf;
using test::Told;

// What the sound effect of ThreeTrackNsf decodes to, as the file holds it.
const std::string kSoundEffectText = Utf8ToCp932(
    "#se\r\n\r\n0A\t\t\t// 効果音上書き優先順位\r\n00 00 01\t\t// 出力チャンネル SQ1 \r\n"
    "01 00 10\t\t// モジュレーション定義00読み込み(01 02 03 04 05 06 07 08)\r\n"
    "FF\t\t\t// 終了\r\n");

TEST(CliDecode, WritesOneTrackIntoTheFolderAndPrintsItsPath) {
  TempDir dir;
  ThreeTrackNsf().Save(dir / "a.b.nsf");
  const auto run = RunCli({"decode", dir / "a.b.nsf", "2", dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, dir / "a.b_Track02_SE.txt\n");
  EXPECT_EQ(ReadFileText(dir / "a.b_Track02_SE.txt"), kSoundEffectText);
}

TEST(CliDecode, WritesIntoTheCurrentFolderWithoutAFolder) {
  TempDir dir, work;
  ThreeTrackNsf().Save(dir / "a.nsf");
  const struct {
    const char* index;
    const char* out;
  } cases[] = {{"0", "a_Track00_music.txt\n"},
               {"01", "a_Track01_null.txt\n"},
               {"0x0", "a_Track00_music.txt\n"},
               {"0X001", "a_Track01_null.txt\n"}};
  for (const auto& c : cases) {
    const auto run = RunCli({"decode", dir / "a.nsf", c.index}, work.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
  }
  EXPECT_EQ(work.Entries(),
            (std::vector<std::string>{"a_Track00_music.txt", "a_Track01_null.txt"}));
  const std::string music = ReadFileText(work / "a_Track00_music.txt");
  EXPECT_NE(music.find("\r\n\r\nLabel0:\r\n8A \t\t\t// "), std::string::npos);
  EXPECT_NE(music.find("\r\n0E 03 Label0\t\t// Label0"), std::string::npos);
  EXPECT_EQ(ReadFileText(work / "a_Track01_null.txt"), "#null\r\n");
}

TEST(CliDecode, RefusesATrackNumberAsTheCommandLineOrTheListDemands) {
  TempDir dir;
  ThreeTrackNsf().Save(dir / "a.nsf");
  const struct {
    const char* index;
    int status;
    std::string err;
  } cases[] = {
      {"3", 1, "veltrano-cli: トラック番号が不正です\n"},
      {"0x3", 1, "veltrano-cli: トラック番号が不正です\n"},
      {"99999999999999999999", 1, "veltrano-cli: トラック番号が不正です\n"},
      {"0x10000000000000000", 1, "veltrano-cli: トラック番号が不正です\n"},
      {"1a", 2, test::WrongCommandLine("decode: INDEX '1a' is neither decimal nor hex with 0x")},
      {"0x", 2, test::WrongCommandLine("decode: INDEX '0x' is neither decimal nor hex with 0x")},
      {"0xg", 2, test::WrongCommandLine("decode: INDEX '0xg' is neither decimal nor hex with 0x")},
      {"1.0", 2, test::WrongCommandLine("decode: INDEX '1.0' is neither decimal nor hex with 0x")},
      {"-1", 2, test::WrongCommandLine("decode: unknown option '-1'")},
      {"", 2, test::WrongCommandLine("decode: empty INDEX")},
  };
  for (const auto& c : cases) {
    const auto run = RunCli({"decode", dir / "a.nsf", c.index, dir.path()});
    EXPECT_EQ(run.status, c.status) << c.index;
    EXPECT_EQ(run.err, c.err) << c.index;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.nsf"});
}

TEST(CliDecode, ReportsAnUndefinedCommandAndWritesNothing) {
  TempDir dir;
  TestNsf nsf = ThreeTrackNsf();
  nsf.At(0x8A75, {0x19});
  nsf.Save(dir / "a.nsf");
  const auto run = RunCli({"decode", dir / "a.nsf", "0", dir.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      Told(run.err, "ラベル位置検索中に$0AF5で未定義命令を検出しました:19", {"", dir / "a.nsf"}));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.nsf"});
}

TEST(CliExport, WritesEverythingAndPrintsTheListThenDone) {
  TempDir dir, out;
  ThreeTrackNsf().Save(dir / "a.nsf");
  const auto run = RunCli({"export", dir / "a.nsf", out.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, out / "a_TrackList.txt\n完了\n");
  EXPECT_EQ(out.Entries(),
            (std::vector<std::string>{"a_Track00_music.txt", "a_Track01_null.txt",
                                      "a_Track02_SE.txt", "a_TrackList.txt", "a_moddef.txt"}));
  EXPECT_EQ(ReadFileText(out / "a_Track02_SE.txt"), kSoundEffectText);
  EXPECT_EQ(ReadFileText(out / "a_moddef.txt"),
            "01 02 03 04 05 06 07 08\t\t// 00\r\n// \x96\xA2\x8E\x67\x97\x70\x82\xCC\x83\x82\x83"
            "\x57\x83\x85\x83\x8C\x81\x5B\x83\x56\x83\x87\x83\x93\x92\xE8\x8B\x60\x94\xD4\x8D\x86:"
            "\r\n");
  EXPECT_EQ(ReadFileText(out / "a_TrackList.txt"),
            "moddef=" + (out / "a_moddef.txt") + "\r\ntrack00=" + (out / "a_Track00_music.txt") +
                "\r\ntrack01=" + (out / "a_Track01_null.txt") +
                "\r\ntrack02=" + (out / "a_Track02_se.txt") + "\r\n");
}

TEST(CliExport, TellsARefusedTableAfterWritingTheTracksAndTheList) {
  TempDir dir, out;
  TestNsf nsf = ThreeTrackNsf();
  nsf.Table(0x8A49, {0, 0x8A60});
  nsf.Save(dir / "a.nsf");
  const auto run = RunCli({"export", dir / "a.nsf", out.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, out / "a_TrackList.txt\n");
  EXPECT_TRUE(Told(run.err, "不正なデータです", {"", dir / "a.nsf"}));
  EXPECT_EQ(out.Entries(), (std::vector<std::string>{"a_Track00_null.txt", "a_Track01_SE.txt",
                                                     "a_TrackList.txt"}));
}

TEST(CliExport, RefusesAnNsfWithoutListedTracksOrAMissingFolder) {
  TempDir dir;
  TestNsf nsf;
  nsf.Table(0x8A43, {});
  nsf.Save(dir / "a.nsf");
  auto run = RunCli({"export", dir / "a.nsf", dir.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "veltrano-cli: 出力するトラックがありません\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.nsf"});

  ThreeTrackNsf().Save(dir / "a.nsf");
  run = RunCli({"export", dir / "a.nsf", dir / "none"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind(dir / "none/a_moddef.txt: ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\r'), std::string::npos);
  EXPECT_EQ(RunCli({"export", dir / "a.nsf"}).status, 2);
  EXPECT_EQ(RunCli({"decode", dir / "a.nsf"}).status, 2);
}

// Decoding again over an edited file keeps the edit as NAME~ and says so; decoding over
// an unedited one changes nothing and says nothing. The export does the same per file.
TEST(CliDecode, KeepsAnEditedFileAsNameTildeAndSaysSo) {
  TempDir dir;
  ThreeTrackNsf().Save(dir / "a.nsf");
  const std::string track = dir / "a_Track02_SE.txt";
  ASSERT_EQ(RunCli({"decode", dir / "a.nsf", "2", dir.path()}).status, 0);
  const auto again = RunCli({"decode", dir / "a.nsf", "2", dir.path()});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "");
  EXPECT_FALSE(std::filesystem::exists(track + "~"));

  test::WriteFileText(track, "#se\r\n// my edit\r\n");
  const auto over = RunCli({"decode", dir / "a.nsf", "2", dir.path()});
  EXPECT_EQ(over.status, 0);
  EXPECT_EQ(over.err, track + ": 書き換える前の内容をa_Track02_SE.txt~に残しました\n");
  EXPECT_EQ(ReadFileText(track + "~"), "#se\r\n// my edit\r\n");
  EXPECT_EQ(ReadFileText(track), kSoundEffectText);

  test::WriteFileText(track, "#se\r\n// edited again\r\n");
  test::WriteFileText(dir / "a_TrackList.txt", "moddef=mine.txt\r\n");
  const auto exported = RunCli({"export", dir / "a.nsf", dir.path()});
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.err, track + ": 書き換える前の内容をa_Track02_SE.txt~に残しました\n" +
                              dir / "a_TrackList.txt" +
                              ": 書き換える前の内容をa_TrackList.txt~に残しました\n");
  EXPECT_EQ(ReadFileText(track + "~"), "#se\r\n// edited again\r\n");
}

}  // namespace
}  // namespace veltrano
