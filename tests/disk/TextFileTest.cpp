#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "disk/Cp932.h"
#include "disk/TextFile.h"
#include "files/TrackList.h"
#include "files/internal/TrackFiles.h"
#include "generators/TestNsf.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::TempDir;

TEST(SplitTextLines, BreaksAtCrLfLfOrCrAndStopsAtNul) {
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\r\r", {"", ""}},
      {"\n\r", {"", ""}},
      {std::string("a\r\nb\0c\r\nd", 10), {"a", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text;
}

// A NUL once ended the text silently: a list lost its later tracks, a definition table its
// later records. Now the file is refused at the NUL's line, whatever breaks came before it.
TEST(TextFile, ANulByteIsRefusedAtItsLine) {
  using namespace std::string_literals;
  TempDir dir;
  const struct {
    std::string bytes;
    int line;
  } cases[] = {
      {"\0"s, 1},
      {"moddef=m.txt\r\ntrack00=a.txt\0\r\ntrack01=b.txt\r\n"s, 2},
      {"#se\r\n\r\n0A\r\n\0FF\r\n"s, 4},
      {"a\nb\rc\r\0"s, 4},
      {"\xEF\xBB\xBF#music\n\0"s, 2},
      {"\x8f\x49\x97\xb9\r\n\0"s, 2},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "t.txt";
    test::WriteFileText(path, c.bytes);
    EXPECT_EQ(test::ThrownBy([&] { ReadTextLines(path); }),
              (test::Thrown{"Exception", path + "\r\n" + std::to_string(c.line) +
                                             "行目\r\nNUL文字(バイト00)が含まれています"}))
        << c.line;
  }
}

TEST(Cp932, WaveDashIsTheFullWidthTildeOfWindows) {
  EXPECT_EQ(Utf8ToCp932("命令12～15"),
            "\x96\xbd\x97\xdf"
            "12\x81\x60"
            "15");
  EXPECT_EQ(Cp932ToUtf8("\x81\x60"), "～");
}

TEST(Cp932, KeepsBytesThatAreNoCharacterThroughARoundTrip) {
  const std::string raw =
      "A\x80\xA0\xFD"
      "B\x81";  // no CP932 characters, and a lone lead byte
  const std::string text = Cp932ToUtf8(raw);
  EXPECT_EQ(text.find_first_of(" \t/:="), std::string::npos);
  EXPECT_EQ(Utf8ToCp932(text), raw);
}

TEST(TextFile, WritesCp932WithCrLfAfterEveryLineAndReadsItBack) {
  TempDir dir;
  const Lines lines = {"#music", "", "17\t\t\t// 終了命令"};
  WriteTextLines(dir / "t.txt", lines);
  EXPECT_EQ(test::ReadFileText(dir / "t.txt"),
            "#music\r\n\r\n17\t\t\t// \x8f\x49\x97\xb9\x96\xbd\x97\xdf\r\n");
  EXPECT_EQ(ReadTextLines(dir / "t.txt"), lines);
}

TEST(TextFile, AByteOrderMarkMakesTheFileUtf8) {
  TempDir dir;
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {mark + "#music\r\n17\t// 終了命令\r\n", {"#music", "17\t// 終了命令"}},
      {mark + "moddef=定義.txt\n", {"moddef=定義.txt"}},
      {mark, {}},
      // Without the mark the same bytes are CP932, and a mark later on is no mark.
      {"\x8f\x49\x97\xb9\r\n", {"終了"}},
      {"a" + mark, {Cp932ToUtf8("a" + mark)}},
  };
  for (const auto& c : cases) {
    test::WriteFileText(dir / "t.txt", c.bytes);
    EXPECT_EQ(ReadTextLines(dir / "t.txt"), c.lines) << c.bytes;
  }
}

TEST(TextFile, TrackAndListFilesOfAUtf8EditorAreRead) {
  TempDir dir;
  test::WriteFileText(dir / "t_null.txt", "\xEF\xBB\xBF#null\r\n");
  Bytes buffer(kSoundWindowSize);
  EXPECT_EQ(EncodeTrack(dir / "t_null.txt", 0, buffer), 0);
  test::WriteFileText(dir / "list.txt", "\xEF\xBB\xBFmoddef=定義.txt\r\ntrack00=曲_null.txt\r\n");
  const TrackList list = ReadTrackList(dir / "list.txt");
  EXPECT_EQ(list.modDefFile, "定義.txt");
  EXPECT_EQ(list.trackFiles, std::vector<std::string>{"曲_null.txt"});
}

TEST(TextFile, NoLinesMakeAnEmptyFile) {
  TempDir dir;
  WriteTextLines(dir / "empty.txt", {});
  EXPECT_EQ(test::ReadFileText(dir / "empty.txt"), "");
  EXPECT_TRUE(ReadTextLines(dir / "empty.txt").empty());
}

TEST(TextFile, ALineCp932CannotHoldWritesNothingAndNamesFileAndLine) {
  TempDir dir;
  WriteTextLines(dir / "kept.txt", {"old"});
  const test::Thrown thrown = test::ThrownBy([&] {
    WriteTextLines(dir / "kept.txt", {"moddef=a.txt", "track00=M\xC3\xBCller/b.txt"});
  });
  EXPECT_EQ(thrown,
            (test::Thrown{"FileException", dir / "kept.txt" + "\r\n2行目\r\n" +
                                               "CP932で書けない文字 'ü' が含まれています"}));
  EXPECT_EQ(test::ReadFileText(dir / "kept.txt"), "old\r\n");
  EXPECT_THROW(WriteTextLines(dir / "new.txt", {"\xED\x95\x9C"}), FileException);
  EXPECT_FALSE(std::filesystem::exists(dir / "new.txt"));
}

// An edited file is never lost to a write: what differs is kept as NAME~ first, what is
// the same is not touched, and a second write in one action keeps the user's version.
TEST(KeptTextFiles, KeepsWhatDiffersAsNameTildeAndLeavesTheSameAlone) {
  const struct {
    const char* what;
    std::vector<std::string> before;  // the file's text, then NAME~'s; "" for none
    std::vector<Lines> writes;        // by one action
    const char* after;
    const char* backup;  // NAME~ after; "" for none
    bool told;           // a backup made by the action
  } cases[] = {
      {"new file", {"", ""}, {{"new"}}, "new\r\n", "", false},
      {"same bytes", {"same\r\n", ""}, {{"same"}}, "same\r\n", "", false},
      {"edited", {"edited\r\n", ""}, {{"new"}}, "new\r\n", "edited\r\n", true},
      {"older backup replaced",
       {"edited\r\n", "older\r\n"},
       {{"new"}},
       "new\r\n",
       "edited\r\n",
       true},
      {"same bytes keep an older backup",
       {"x\r\n", "older\r\n"},
       {{"x"}},
       "x\r\n",
       "older\r\n",
       false},
      {"written twice",
       {"edited\r\n", ""},
       {{"first"}, {"second"}},
       "second\r\n",
       "edited\r\n",
       true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir / "t_music.txt";
    if (!c.before[0].empty()) test::WriteFileText(path, c.before[0]);
    if (!c.before[1].empty()) test::WriteFileText(path + "~", c.before[1]);
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    KeptTextFiles kept;
    for (const Lines& lines : c.writes) kept.Write(path, lines);
    EXPECT_EQ(test::ReadFileText(path), c.after) << c.what;
    EXPECT_EQ(std::filesystem::exists(path + "~"), *c.backup != 0) << c.what;
    if (*c.backup) {
      EXPECT_EQ(test::ReadFileText(path + "~"), c.backup) << c.what;
    }
    EXPECT_EQ(kept.backups(),
              c.told ? std::vector<std::string>{path + "~"} : std::vector<std::string>{})
        << c.what;
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    if (existed && c.before[0] == c.after) {
      EXPECT_EQ(after.st_ino, before.st_ino) << c.what << ": an unchanged file is not replaced";
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.what;
    }
  }
}

}  // namespace
}  // namespace veltrano
