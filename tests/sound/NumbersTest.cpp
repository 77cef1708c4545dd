#include <gtest/gtest.h>

#include "sound/Errors.h"
#include "sound/Numbers.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

TEST(ParseHex, ReadsHexWordsAsTheIntegerParseOfDollarAndText) {
  const struct {
    const char* text;
    std::uint32_t value;
  } cases[] = {
      {"0", 0},
      {"1f", 0x1F},
      {"1F", 0x1F},
      {"008A", 0x8A},
      {"8a", 0x8A},
      {"100", 0x100},
      {"FFFFFFFF", 0xFFFFFFFFu},
      {"000000001", 1},
      {"80000000", 0x80000000u},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHex(c.text), c.value) << c.text;
}

TEST(ParseHex, RefusesAnythingElseWithTheConversionMessage) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "'$' は整数ではありません"},       {"0x12", "'$0x12' は整数ではありません"},
      {"$12", "'$$12' は整数ではありません"}, {"-1", "'$-1' は整数ではありません"},
      {" 1", "'$ 1' は整数ではありません"},   {"1 ", "'$1 ' は整数ではありません"},
      {"G", "'$G' は整数ではありません"},     {"100000000", "'$100000000' は整数ではありません"},
      {"あ", "'$あ' は整数ではありません"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::ThrownBy([&] { ParseHex(c.text); }),
              (test::Thrown{"ConvertException", c.message}))
        << c.text;
  }
}

// A word of megabytes (a pasted line, a file read as text) is quoted as far as a person
// reads it: 64 characters, then "…"; characters, not bytes, so a Japanese word is cut whole.
TEST(ParseHex, QuotesALongWordCut) {
  std::string kana;
  for (int i = 0; i < 64; ++i) kana += "あ";
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {std::string(64, 'G'), std::string(64, 'G')},
      {std::string(65, 'G'), std::string(64, 'G') + "…"},
      {std::string(8 << 20, 'G'), std::string(64, 'G') + "…"},
      {kana, kana},
      {kana + "い", kana + "…"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::ThrownBy([&] { ParseHex(c.text); }),
              (test::Thrown{"ConvertException", "'$" + c.quoted + "' は整数ではありません"}))
        << c.text.size();
  }
}

TEST(Hex, WritesUpperCaseWithAMinimumOfDigits) {
  EXPECT_EQ(Hex2(0x0A), "0A");
  EXPECT_EQ(Hex2(0xFF), "FF");
  EXPECT_EQ(Hex4(0x8A40), "8A40");
  EXPECT_EQ(Hex4(0), "0000");
  EXPECT_EQ(Hex4(0x1080), "1080");
  EXPECT_EQ(HexMin(0x12345, 4), "12345");
}

}  // namespace
}  // namespace veltrano
