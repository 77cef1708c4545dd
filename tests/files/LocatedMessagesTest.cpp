#include <gtest/gtest.h>

#include <functional>

#include "disk/TextFile.h"
#include "files/Operations.h"
#include "files/internal/NsfFile.h"
#include "files/internal/TrackFiles.h"
#include "generators/TestNsf.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::TempDir;
using test::TestNsf;

// Every message about a file the user wrote starts with that file, then the line where one
// is known, then the words as they always were. Each row is a file as the user saved it.
TEST(LocatedMessages, ErrorsReadingAUsersFileNameTheFileAndTheLine) {
  const struct {
    Lines lines;
    bool definitions;   // read as a definitions file, else as a track file
    const char* place;  // what follows the path: the line, or nothing
    const char* errorClass;
    const char* words;
  } cases[] = {
      {{"#music", "// theme", "", "ZZ"},
       false,
       "4行目",
       "ConvertException",
       "'$ZZ' は整数ではありません"},
      {{"#music", "V=1", "", "05"}, false, "4行目", "ConvertException", "'$' は整数ではありません"},
      {{"#music", "16 L", "L:", "L:"},
       false,
       "4行目",
       "DuplicationLabelDefineException",
       "ラベル\"L\"が多重定義されています"},
      {{"#music", "16"}, false, "2行目", "Exception", "ジャンプ先のラベルがありません"},
      {{"#music", "16 X", "17", "17", "17", "17"},
       false,
       "2行目",
       "UndeclaredLabelException",
       "ラベル\"X\"は宣言されていません"},
      {{"#music", "17"},
       false,
       "",
       "NoEndInstructionException",
       "終了命令(17)が無いままトラックが終了しています"},
      {{"#se", "", "0A", "00 01 01", "99"},
       false,
       "5行目",
       "Exception",
       "不正な出力命令を検出しました:99"},
      {{"#se", "0A", "00 01 01", "Here:"},
       false,
       "4行目",
       "Exception",
       "ラベルの位置が不正です:Here"},
      {{"#se", "0A", "07 00"}, false, "3行目", "Exception", "不正な制御命令を検出しました:07"},
      {{"#se", "0Q"}, false, "2行目", "ConvertException", "'$0Q' は整数ではありません"},
      {{"#se", "0A"},
       false,
       "",
       "NoEndInstructionException",
       "終了命令(FF)が無いままトラックが終了しています"},
      {{"#null"}, false, "", "none", ""},
      {{"00 01 02 03 04 05 06 07", "// 01", "10 11 12 13 14 15 16"},
       true,
       "3行目",
       "ConvertException",
       "'$' は整数ではありません"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = dir / "user.txt";
    WriteTextLines(file, c.lines);
    Bytes buffer(0x400, 0);
    const test::Thrown thrown = test::ThrownBy([&] {
      if (c.definitions)
        EncodeModDefs(file, 0, buffer);
      else
        EncodeTrack(file, 0, buffer);
    });
    std::string expected;
    if (thrown.errorClass != "none") expected = file + "\r\n";
    if (*c.place != '\0') expected += std::string(c.place) + "\r\n";
    expected += c.words;
    if (std::string(c.errorClass) == "none") expected.clear();
    EXPECT_EQ(thrown, (test::Thrown{c.errorClass, expected})) << c.lines.back();
  }
}

// Refusals name the file they are about and say why on the line after the usual words.
TEST(LocatedMessages, RefusalsNameTheFileAndSayWhy) {
  TempDir dir;
  TestNsf(0x1000).Table(0x8A45, {0x8A45}).Save(dir / "base.nsf");
  TestNsf(kModDefAddressOffset + 1).Save(dir / "short.nsf");
  TestNsf(0x1000).Table(0x8A47, {0x8A47, 0x9000}).Save(dir / "outside.nsf");
  std::string many = "moddef=m.txt\r\n// tracks\r\n";
  for (int i = 0; i < 256; ++i) many += "track00=t.txt\r\n";
  test::WriteFileText(dir / "many.txt", many);
  test::WriteFileText(dir / "nomoddef.txt", "track00=t.txt\r\n");
  test::WriteFileText(dir / "small.nes", std::string(0x100, '\0'));

  const struct {
    const char* what;
    std::function<Outcome()> action;
    std::string expected;
  } cases[] = {
      {"short NSF", [&] { return OpenNsf(dir / "short.nsf"); },
       dir / "short.nsf" +
           "\r\n正常なファイルではありません\r\nトラック表に対してファイルが短すぎます"},
      {"track outside", [&] { return OpenNsf(dir / "outside.nsf"); },
       dir / "outside.nsf" +
           "\r\n正常なファイルではありません\r\nトラック01の位置$9000がファイルの外にあります"},
      {"256 tracks", [&] { return OpenTrackList(dir / "many.txt").outcome; },
       dir / "many.txt" + "\r\n258行目\r\nトラック数が255を越えています"},
      {"no moddef line", [&] { return BuildFromList(OpenTrackList(dir / "nomoddef.txt").list); },
       dir / "nomoddef.txt" + "\r\n正しいリストファイルが読み込まれていません\r\n定義ファイルの行("
                              "moddef=ファイル名)がありません"},
      {"small ROM",
       [&] {
         EXPECT_FALSE(OpenNsf(dir / "base.nsf").Refused());
         return OpenRomAndCopy(dir / "small.nes", 1);
       },
       dir / "small.nes" +
           "\r\nROMのファイルサイズが不正です\r\n必要な大きさ: 524304バイト、このファイル: "
           "256バイト"},
      {"address below", [&] { return CheckWriteAddress("7000"); },
       "アドレスが不正です\r\n8000から8F7Fまでの16進数で指定して下さい"},
      {"address past the image", [&] { return CheckWriteAddress("8F80"); },
       "アドレスが不正です\r\n8000から8F7Fまでの16進数で指定して下さい"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = c.action();
    EXPECT_EQ(outcome.refusal.Composed(), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace veltrano
