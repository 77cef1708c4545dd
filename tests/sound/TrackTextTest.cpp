/*
 * Tests the steps that prepare track text for assembly: preprocessing, cutting words and byte
 * fields off the front of a line, and the label tables. PreprocessTrackText rewrites the lines in
 * place and keeps definitions in the AssemblyTables it is given. NextToken and ReadByteField
 * shorten their string, so repeated calls walk through it. Label lookups hand out indices, and the
 * address is set when the label is defined.
 */
#include <gtest/gtest.h>

#include "sound/Errors.h"
#include "sound/internal/TrackText.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

Lines Prepared(Lines lines) {
  AssemblyTables tables("t.txt");
  PreprocessTrackText(lines, tables);
  return lines;
}

TEST(PreprocessTrackText, StripsCommentsAndJoinsWordsBySingleSpaces) {
  EXPECT_EQ(Prepared({"  #music  // header", "05\t01   80 8A", "Label1//x", "   ", "  // only",
                      "8A // note"}),
            (Lines{"#music", "05 01 80 8A", "Label1", "", "", "8A"}));
}

// A value is expanded when it is defined and not again when used: with B=A before A=3, B stays A.
// Names stand for whole words, so 40 letters match and 41 do not. In "A= 5" the value is empty,
// and "A = 5" with a blank before the sign leaves A undefined.
TEST(PreprocessTrackText, ExpandsDefinitionsAsTheyStandAtTheirLine) {
  const struct {
    Lines in;
    Lines out;
  } cases[] = {
      {{"A=5", "x A y"}, {"", "x 5 y"}},
      {{"A=5", "a=6", "x A y"}, {"", "", "x 6 y"}},
      {{"A=1", "A=2", "A"}, {"", "", "2"}},
      {{"A=1", "B=A", "A=3", "B"}, {"", "", "", "1"}},
      {{"B=A", "A=3", "B"}, {"", "", "A"}},
      {{"A = 5", "A"}, {"", "A"}},
      {{"A= 5", "x A y"}, {"", "x  y"}},
      {{"A= 5", "A"}, {"", " "}},
      {{"=5 A"}, {"=5 A"}},
      {{"#music=1", "#music"}, {"", "1"}},
      {{"V=07 0F", "V 8A"}, {"", "07 0F 8A"}},
      {{"ｱ=1", "ｱ"}, {"", "1"}},
      {{"v=07", "x V v y"}, {"", "x 07 07 y"}},  // a name in either case
      {{std::string(40, 'N') + "=1", std::string(40, 'n') + " " + std::string(41, 'N')},
       {"", "1 " + std::string(41, 'N')}},
  };
  for (const auto& c : cases) EXPECT_EQ(Prepared(c.in), c.out) << c.in.front();
}

TEST(PreprocessTrackText, DefinitionsBelongToOneFile) {
  Prepared({"A=5"});
  EXPECT_EQ(Prepared({"A"}), Lines{"A"});
}

// Definitions may make a file's text grow by 64 MiB: a value of 1 MiB + 1 bytes adds 1 MiB
// at each use, so 64 uses are taken and the 65th (line 67) is refused, as is the first
// doubling that passes the limit (line 26) when each definition doubles the one before.
TEST(PreprocessTrackText, DefinitionsMayNotMakeTheTextGrowWithoutEnd) {
  std::string value = "00";
  // 2 + 3 * 349525 = 1048577 bytes, one more than 1 MiB, because each use also removes the
  // one-byte name V.
  for (int i = 1; i < 349526; ++i) value += " 00";
  ASSERT_EQ(value.size(), (1u << 20) + 1);
  const auto uses = [&](size_t count) {
    Lines lines = {"#music", "V=" + value};
    lines.insert(lines.end(), count, "V");
    return lines;
  };
  Lines doubling = {"#music", "A=0 0"};
  doubling.insert(doubling.end(), 40, "A=A A");
  const struct {
    const char* what;
    Lines lines;
    int failingLine;  // 0: none
  } cases[] = {{"64 uses", uses(64), 0}, {"65 uses", uses(65), 67}, {"doubling", doubling, 26}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines lines = c.lines;
    AssemblyTables tables("big.txt");
    const std::string message = test::ThrownBy([&] { PreprocessTrackText(lines, tables); }).message;
    if (c.failingLine == 0)
      EXPECT_EQ(message, "");
    else
      EXPECT_EQ(message, "big.txt\r\n" + std::to_string(c.failingLine) +
                             "行目\r\n定義の展開でテキストが64MiBを超えて増えます");
  }
}

// A leading blank gives an empty word and is dropped, but text of blanks alone is left as it is,
// so a loop that waits for the text to become empty would not end.
TEST(NextToken, TakesTheFrontWordAndTheBlanksBehindIt) {
  std::string text = "05  01\t80";
  EXPECT_EQ(NextToken(text), "05");
  EXPECT_EQ(text, "01\t80");
  text = " 5";
  EXPECT_EQ(NextToken(text), "");
  EXPECT_EQ(text, "5");
  text = "   ";
  EXPECT_EQ(NextToken(text), "");
  EXPECT_EQ(text, "   ");
  text = "";
  EXPECT_EQ(NextToken(text), "");
}

// A field is two characters, or one if the text ends there, so the final 2 reads as 02.
TEST(ReadByteField, TakesTwoCharactersAfterBlanks) {
  std::string text = "000503";
  EXPECT_EQ(ReadByteField(text), 0x00);
  EXPECT_EQ(ReadByteField(text), 0x05);
  EXPECT_EQ(ReadByteField(text), 0x03);
  text = " \t1f 2";
  EXPECT_EQ(ReadByteField(text), 0x1F);
  EXPECT_EQ(ReadByteField(text), 0x02);
}

// The blank in "5 03" is the second character of the field, which makes it fail. Characters are
// counted, not bytes, as あい shows.
TEST(ReadByteField, FailsWithTheConversionMessageOfTheField) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"5 03", "'$5 ' は整数ではありません"}, {"", "'$' は整数ではありません"},
      {"   ", "'$' は整数ではありません"},    {"あい", "'$あい' は整数ではありません"},
      {"xy", "'$xy' は整数ではありません"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(test::ThrownBy([&] { ReadByteField(text); }),
              (test::Thrown{"ConvertException", c.message}))
        << c.text;
  }
}

TEST(LabelTables, DefineOnceReferEarlierAndCompareExactly) {
  AssemblyTables tables("t.txt");
  // A name gets its index when it is first looked up or defined; until it is defined, its address
  // is 0.
  const int loop = tables.FindOrAddLabel("Loop", 1);
  EXPECT_EQ(tables.LabelEntry(loop).address, 0);
  tables.DefineLabel("loop", 0x9000, 3);
  tables.DefineLabel("Loop", 0x9004, 4);
  EXPECT_EQ(tables.LabelEntry(loop).address, 0x9004);
  EXPECT_EQ(tables.FindOrAddLabel("loop", 1), 1);
  EXPECT_EQ(test::ThrownBy([&] { tables.DefineLabel("Loop", 0x9008, 12); }),
            (test::Thrown{"DuplicationLabelDefineException",
                          "t.txt\r\n12行目\r\nラベル\"Loop\"が多重定義されています"}));
}

TEST(LabelTables, RefuseThe129thNameAndThe129thJump) {
  AssemblyTables tables("t.txt");
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(tables.FindOrAddLabel("L" + std::to_string(i), 1), i);
    tables.AddLabelFixup(i + 1);
  }
  // A known name is still found when the table is full; only a new one is refused.
  EXPECT_EQ(tables.FindOrAddLabel("L5", 1), 5);
  EXPECT_EQ(test::ThrownBy([&] { tables.FindOrAddLabel("L128", 1); }).message,
            "t.txt\r\nラベルが128個を越えています");
  EXPECT_EQ(test::ThrownBy([&] { tables.AddLabelFixup(200); }).message,
            "t.txt\r\nジャンプ命令が128個を越えています");
  // The refused jump was not counted.
  EXPECT_EQ(tables.LabelFixupCount(), 128);
  tables.Reset();
  EXPECT_EQ(tables.LabelFixupCount(), 0);
  EXPECT_EQ(tables.FindOrAddLabel("L128", 1), 0);
}

}  // namespace
}  // namespace veltrano
