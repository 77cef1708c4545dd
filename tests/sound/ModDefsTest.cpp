#include <gtest/gtest.h>

#include "disk/TextFile.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "sound/ModDefs.h"
#include "sound/TrackTable.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::TempDir;
using test::TestNsf;
using test::Thrown;
using test::ThrownBy;

TEST(ModDefText, ShowsTheEightBytesOfTheDefinition) {
  const TestNsf nsf = test::WithDefinitionsNsf(2);
  EXPECT_EQ(ModDefText(1, SoundData(nsf.image())), "10 11 12 13 14 15 16 17");
}

TEST(ModDefText, RefusesADefinitionOutsideTheImage) {
  TestNsf nsf(0x1000);
  nsf.Table(0x8A45, {0x8A45});
  EXPECT_NO_THROW(ModDefText((0x1000 - 0x80 - 0xA45) / 8 - 1, SoundData(nsf.image())));
  EXPECT_EQ(ThrownBy([&] { ModDefText(0xFF, SoundData(nsf.image())); }).message,
            "モジュレーション定義FFがNSFファイルの範囲外にあります");
}

TEST(EncodeModDefs, ReadsEightTwoCharacterFieldsPerLineWithBytes) {
  const struct {
    Lines lines;
    Bytes bytes;
  } cases[] = {
      {{"0001020304050607"}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {{"00 01 02 03 04 05 06 07 08 09"}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {{"", "// comment", "0a 0b 0c 0d 0e 0f 01 02 // 07"}, {0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 1, 2}},
      {{"ff ff ff ff ff ff ff ff\t\t// 05", "10 11 12 13 14 15 16 17"},
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
        0x17}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Bytes buffer(64, 0);
    EXPECT_EQ(EncodeModDefLines(c.lines, "m.txt", 4, buffer), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(Bytes(buffer.begin() + 4, buffer.begin() + 4 + c.bytes.size()), c.bytes);
  }
}

TEST(EncodeModDefs, StopsAtTheFirstByteThatIsNoNumber) {
  const struct {
    Lines lines;
    const char* message;
  } cases[] = {
      {{"00 01 02 03 04 05 06"}, "m.txt\r\n1行目\r\n'$' は整数ではありません"},
      {{"00 01 02 03 04 05 06 0G"}, "m.txt\r\n1行目\r\n'$0G' は整数ではありません"},
      {{"0 1 2 3 4 5 6 7"}, "m.txt\r\n1行目\r\n'$0 ' は整数ではありません"},
      {{"  // blanks before a comment are no empty line"},
       "m.txt\r\n1行目\r\n'$' は整数ではありません"},
      // Empty and comment lines count: the line is the file's, not the record's.
      {{"00 01 02 03 04 05 06 07", "", "// x", "10 11 12 13 14 15 16 1Z"},
       "m.txt\r\n4行目\r\n'$1Z' は整数ではありません"},
  };
  for (const auto& c : cases) {
    Bytes buffer(64, 0);
    EXPECT_EQ(ThrownBy([&] { EncodeModDefLines(c.lines, "m.txt", 0, buffer); }),
              (Thrown{"ConvertException", c.message}))
        << c.lines.front();
  }
}

TEST(EncodeModDefs, RefusesARecordThatWouldNotFitTheBuffer) {
  Bytes buffer(20, 0);
  const Lines lines = {"0001020304050607", "1011121314151617"};
  EXPECT_EQ(ThrownBy([&] { EncodeModDefLines(lines, "m.txt", 5, buffer); }).message,
            "m.txt\r\n書き込み中にNSFファイルのサイズをオーバーしました");
  EXPECT_EQ(buffer[12], 0x07);
  EXPECT_EQ(std::count(buffer.begin() + 13, buffer.end(), 0), 7);
}

TEST(AppendModDefLoad, NamesTheDefinitionWithItsBytesAndRecordsItsUseAlone) {
  const TestNsf nsf = test::WithDefinitionsNsf(2);
  std::string line = "08 01\t";
  ModDefUse used;
  AppendModDefLoad(line, 0x01, SoundData(nsf.image()), used);
  EXPECT_EQ(line, "08 01\t// モジュレーション定義01読み込み(10 11 12 13 14 15 16 17)");
  EXPECT_TRUE(used.test(0x01));
  EXPECT_EQ(used.count(), 1u);
  EXPECT_FALSE(ModDefUse().any());
}

}  // namespace
}  // namespace veltrano
