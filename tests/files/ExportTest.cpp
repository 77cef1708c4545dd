#include <gtest/gtest.h>

#include <filesystem>

#include "disk/TextFile.h"
#include "files/Operations.h"
#include "files/internal/Export.h"
#include "files/internal/NsfFile.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "sound/ModDefs.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::ReadFileText;
using test::TempDir;
using test::TestNsf;

// Eleven tracks: 00 music loading definition 1, 02 a sound effect loading definition 3,
// 0A a sound effect, the others null; four definitions.
TestNsf ElevenTracks() {
  TestNsf nsf;
  nsf.Table(0x8A59, {0x8A79, 0, 0x8B10, 0, 0, 0, 0, 0, 0, 0, 0x8B20});
  for (int i = 0; i < 32; ++i) nsf.At(0x8A59 + i, {i});
  nsf.At(0x8A79, {0x00, 0x8B, 0x00, 0, 0, 0, 0, 0, 0}).At(0x8B00, {0x08, 0x01, 0x17});
  nsf.At(0x8B10, {0x0A, 0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0xFF});
  nsf.At(0x8B20, {0x0A, 0xFF});
  return nsf;
}

void Load(const TestNsf& nsf, const TempDir& dir, const std::string& name) {
  nsf.Save(dir / name);
  LoadNsf(dir / name);
}

TEST(ExportAllTracks, WritesEveryTrackTheDefinitionsAndTheList) {
  TempDir source, out;
  Load(ElevenTracks(), source, "mysound.old.nsf");
  // A folder given with its separator gets no second one.
  ASSERT_TRUE(ExportAllTracks(out.path() + "/"));
  std::vector<std::string> names = {"mysound.old_Track00_music.txt", "mysound.old_Track01_null.txt",
                                    "mysound.old_Track02_SE.txt"};
  for (int i = 3; i <= 9; ++i)
    names.push_back("mysound.old_Track0" + std::to_string(i) + "_null.txt");
  names.insert(names.end(), {"mysound.old_Track0A_SE.txt", "mysound.old_TrackList.txt",
                             "mysound.old_moddef.txt"});
  EXPECT_EQ(out.Entries(), names);

  std::string list = "moddef=" + (out / "mysound.old_moddef.txt") + "\r\n" +  //
                     "track00=" + (out / "mysound.old_Track00_music.txt") + "\r\n" +
                     "track01=" + (out / "mysound.old_Track01_null.txt") + "\r\n" +
                     "track02=" + (out / "mysound.old_Track02_se.txt") + "\r\n";
  for (int i = 3; i <= 9; ++i)
    list += "track0" + std::to_string(i) + "=" +
            (out / ("mysound.old_Track0" + std::to_string(i) + "_null.txt")) + "\r\n";
  list += "track0A=" + (out / "mysound.old_Track0A_se.txt") + "\r\n";
  EXPECT_EQ(ReadFileText(out / "mysound.old_TrackList.txt"), list);
  EXPECT_EQ(ExportListFileName(out.path()), out / "mysound.old_TrackList.txt");

  EXPECT_EQ(ReadTextLines(out / "mysound.old_moddef.txt"),
            (Lines{"00 01 02 03 04 05 06 07\t\t// 00", "08 09 0A 0B 0C 0D 0E 0F\t\t// 01",
                   "10 11 12 13 14 15 16 17\t\t// 02", "18 19 1A 1B 1C 1D 1E 1F\t\t// 03",
                   "// 未使用のモジュレーション定義番号: 00 02"}));
  EXPECT_EQ(ReadFileText(out / "mysound.old_Track0A_SE.txt"),
            TextFileBytes({"#se", "", "0A\t\t\t// 効果音上書き優先順位", "FF\t\t\t// 終了"}));
}

TEST(ExportAllTracks, CountsTheUsesOfItsOwnDecodingAlone) {
  TempDir source, earlier, out;
  Load(ElevenTracks(), source, "x.nsf");
  ASSERT_TRUE(ExportAllTracks(earlier.path()));
  ASSERT_TRUE(ExportAllTracks(out.path()));
  EXPECT_EQ(ReadTextLines(out / "x_moddef.txt").back(),
            "// 未使用のモジュレーション定義番号: 00 02");
}

TEST(UnusedModDefList, ListsTheClearFlagsBelowTheCount) {
  ModDefUse used;
  used.set(0x00);
  used.set(0x02);
  EXPECT_EQ(UnusedModDefList(used, 4), " 01 03");
  EXPECT_EQ(UnusedModDefList(used, 1), "");
  EXPECT_EQ(UnusedModDefList(used, 0), "");
  EXPECT_EQ(UnusedModDefList(used, -3), "");
  for (int n = 0; n < 0xFF; ++n) used.set(static_cast<size_t>(n));
  EXPECT_EQ(UnusedModDefList(used, 0xFF), "");
  EXPECT_EQ(UnusedModDefList(used, 300), " FF");
}

TEST(ExportAllTracks, LeavesAnEarlierDefinitionFileAloneWhenTheTableIsRefused) {
  TempDir source, out;
  TestNsf nsf = ElevenTracks();
  nsf.Table(0x8A59, {0, 0x8B20});  // track 0 null: a negative definition count
  Load(nsf, source, "x.nsf");
  test::WriteFileText(out / "x_moddef.txt", "from an earlier export\r\n");
  EXPECT_FALSE(ExportAllTracks(out.path()));
  EXPECT_EQ(ReadFileText(out / "x_moddef.txt"), "from an earlier export\r\n");
  EXPECT_EQ(out.Entries(), (std::vector<std::string>{"x_Track00_null.txt", "x_Track01_SE.txt",
                                                     "x_TrackList.txt", "x_moddef.txt"}));
  EXPECT_EQ(ReadFileText(out / "x_TrackList.txt"),
            "moddef=" + (out / "x_moddef.txt") + "\r\ntrack00=" + (out / "x_Track00_null.txt") +
                "\r\ntrack01=" + (out / "x_Track01_se.txt") + "\r\n");
}

TEST(ExportAllTracks, StopsAtATrackThatFailsWithoutTheListOrTheUnusedLine) {
  TempDir source, out;
  TestNsf nsf = ElevenTracks();
  nsf.At(0x8B10, {0x0A, 0x05});
  Load(nsf, source, "x.nsf");
  EXPECT_EQ(test::ThrownBy([&] { ExportAllTracks(out.path()); }),
            (test::Thrown{"NSFUnDefinedInstructionException",
                          "ラベル位置検索中に$0B91で不明な制御命令を検出しました:05"}));
  EXPECT_EQ(out.Entries(), (std::vector<std::string>{"x_Track00_music.txt", "x_Track01_null.txt",
                                                     "x_moddef.txt"}));
  EXPECT_EQ(ReadTextLines(out / "x_moddef.txt").size(), 4u);
}

std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

// A path the list file cannot hold, from the folder or from the NSF's name, is refused
// before any file is written: nothing in the folder changes.
TEST(ExportAllTracks, RefusesPathsCp932CannotHoldAndWritesNothing) {
  const struct {
    std::string subfolder;
    std::string nsfName;
    std::string refusedName;  // the path refused, relative to the folder
    std::string character;
  } cases[] = {
      {"M\xC3\xBCller", "x.nsf", "x_moddef.txt", "ü"},
      {"\xED\x95\x9C", "x.nsf", "x_moddef.txt", "한"},
      {"sound", "M\xC3\xBCller.nsf", "M\xC3\xBCller_moddef.txt", "ü"},
  };
  for (const auto& c : cases) {
    TempDir source, out;
    Load(ElevenTracks(), source, c.nsfName);
    const std::string folder = out / c.subfolder;
    std::filesystem::create_directory(folder);
    test::WriteFileText(folder + "/x_moddef.txt", "from an earlier export\r\n");
    EXPECT_EQ(test::ThrownBy([&] { ExportAllTracks(folder); }),
              (test::Thrown{"FileException",
                            folder + "/" + c.refusedName +
                                "\r\nリストファイルに書くこのパスに、CP932で書けない文字 '" +
                                c.character + "' が含まれています"}))
        << c.subfolder;
    EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"x_moddef.txt"}) << c.subfolder;
    EXPECT_EQ(ReadFileText(folder + "/x_moddef.txt"), "from an earlier export\r\n");
  }
}

// What the window asks about before an export: exactly the files that would change.
TEST(ExportChanges, NamesTheExistingFilesAnExportWouldGiveOtherBytes) {
  TempDir source, out;
  Load(ElevenTracks(), source, "s.nsf");
  EXPECT_EQ(ExportAllWouldChange(out.path()), std::vector<std::string>{});
  ASSERT_TRUE(ExportAllTracks(out.path()));
  EXPECT_EQ(ExportAllWouldChange(out.path()), std::vector<std::string>{});
  test::WriteFileText(out / "s_Track02_SE.txt", "#se\r\n// mine\r\n");
  test::WriteFileText(out / "s_moddef.txt", "");
  EXPECT_EQ(ExportAllWouldChange(out.path()),
            (std::vector<std::string>{out / "s_moddef.txt", out / "s_Track02_SE.txt"}));
  EXPECT_EQ(ExportTrackWouldChange(2, out.path()),
            std::vector<std::string>{out / "s_Track02_SE.txt"});
  EXPECT_EQ(ExportTrackWouldChange(0, out.path()), std::vector<std::string>{});
  EXPECT_EQ(ExportTrackWouldChange(11, out.path()), std::vector<std::string>{});
  EXPECT_EQ(ExportModDefsWouldChange(out / "s_moddef.txt"),
            std::vector<std::string>{out / "s_moddef.txt"});
  EXPECT_EQ(ExportModDefsWouldChange(out / "new_moddef.txt"), std::vector<std::string>{});
}

}  // namespace
}  // namespace veltrano
