#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "disk/internal/Cp932Backend.h"
#include "disk/internal/Utf8Character.h"

namespace veltrano {
namespace {

// The table that the build made from this machine's iconv, held against iconv itself: every
// byte and pair read, every code point written, and the broken input around them.

constexpr Cp932Backend kTable{TableCp932ToUtf8, TableUtf8ToCp932};
constexpr Cp932Backend kIconv{IconvCp932ToUtf8, IconvUtf8ToCp932};

std::string Hex(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto value = static_cast<unsigned char>(byte);
    text += text.empty() ? "" : " ";
    text += kDigits[value >> 4];
    text += kDigits[value & 0xF];
  }
  return text;
}

// A run conversion over a whole text, taken up again one byte after each place it stops, as
// the escapes do when reading (a write stops at the first, but going on finds them all): what
// it wrote and where it stopped.
struct Walk {
  std::string out;
  std::vector<size_t> stops;
  bool operator==(const Walk&) const = default;
};

Walk WalkOver(Cp932RunConversion convert, std::string_view text) {
  Walk walk;
  std::string_view rest = text;
  while (!convert(rest, walk.out)) {
    walk.stops.push_back(text.size() - rest.size());
    rest.remove_prefix(1);
  }
  return walk;
}

void PrintTo(const Walk& walk, std::ostream* os) {
  *os << "wrote " << Hex(walk.out) << ", stopped at";
  for (const size_t stop : walk.stops) *os << " " << stop;
}

// Both backends over the cases in texts of many at once, each case followed by two ASCII
// bytes: the first may end a pair, the second is a character of its own, so every case starts
// at a character. Where a text differs, the first case in it that differs alone is named.
void ExpectSameWalks(Cp932RunConversion Cp932Backend::*direction,
                     const std::vector<std::string>& cases) {
  // Each call of glibc's iconv converts the text ahead of where it stops into a buffer of its
  // own: a text of a few kilobytes keeps that short.
  constexpr size_t kCasesPerText = 256;
  for (size_t first = 0; first < cases.size(); first += kCasesPerText) {
    const auto begin = cases.begin() + first;
    const auto end = cases.begin() + std::min(cases.size(), first + kCasesPerText);
    std::string text;
    for (auto bytes = begin; bytes != end; ++bytes) text += *bytes + "\n\n";
    if (WalkOver(kTable.*direction, text) == WalkOver(kIconv.*direction, text)) continue;
    for (auto bytes = begin; bytes != end; ++bytes) {
      const Walk table = WalkOver(kTable.*direction, *bytes);
      const Walk iconv = WalkOver(kIconv.*direction, *bytes);
      ASSERT_EQ(table, iconv) << Hex(*bytes);
    }
    FAIL() << "each case alone converts as iconv does, but not " << Hex(text);
  }
}

std::string Bytes(std::initializer_list<unsigned> values) {
  std::string bytes;
  for (const unsigned value : values) bytes += static_cast<char>(value);
  return bytes;
}

std::string Utf8(char32_t codePoint) {
  std::string text;
  AppendUtf8(text, codePoint);
  return text;
}

TEST(Cp932Table, ReadsEveryByteAndPairAsIconvDoes) {
  std::vector<std::string> cases;
  for (unsigned lead = 0; lead < 0x100; ++lead) {
    cases.push_back(Bytes({lead}));
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      cases.push_back(Bytes({lead, trail}));
      // A trail that makes no pair with the lead is read again as a lead: of a pair with a
      // byte every lead takes, or with one of its own kind.
      cases.push_back(Bytes({lead, trail, 0x40}));
      cases.push_back(Bytes({lead, trail, 0x81}));
    }
  }
  ExpectSameWalks(&Cp932Backend::toUtf8, cases);
}

TEST(Cp932Table, ALeadAtTheEndOfTheTextIsWhereIconvStops) {
  for (unsigned lead = 0x80; lead < 0x100; ++lead) {
    for (const std::string& text : {Bytes({lead}), Bytes({0x41, lead}), Bytes({0x85, lead})}) {
      ASSERT_EQ(WalkOver(kTable.toUtf8, text), WalkOver(kIconv.toUtf8, text)) << Hex(text);
      ASSERT_EQ(Cp932ToUtf8With(kTable, text), Cp932ToUtf8With(kIconv, text)) << Hex(text);
    }
  }
}

TEST(Cp932Table, WritesEveryCodePointAsIconvDoes) {
  // Surrogates too, in the three bytes they would take: no character, for either.
  std::vector<std::string> cases;
  for (char32_t codePoint = 0; codePoint < 0x10000; ++codePoint) cases.push_back(Utf8(codePoint));
  ExpectSameWalks(&Cp932Backend::toCp932, cases);
}

// CP932 holds nothing beyond the BMP, and glibc takes the tag characters there without
// writing them; the rest, a sample of each plane, is refused.
TEST(Cp932Table, WritesTheCodePointsBeyondTheBmpAsIconvDoes) {
  std::vector<std::string> cases;
  for (char32_t codePoint = 0xE0000; codePoint < 0xE0100; ++codePoint)
    cases.push_back(Utf8(codePoint));
  for (char32_t codePoint = 0x10000; codePoint <= 0x10FFFF; codePoint += 17)
    cases.push_back(Utf8(codePoint));
  cases.push_back(Utf8(0x10FFFF));
  ExpectSameWalks(&Cp932Backend::toCp932, cases);
}

TEST(Cp932Table, RefusesTheBrokenUtf8ThatIconvRefuses) {
  std::vector<std::string> cases;
  // Every second byte: stray bytes, sequences cut short, overlong pairs (C0, C1).
  for (unsigned lead = 0x80; lead < 0x100; ++lead) {
    for (unsigned second = 0; second < 0x100; ++second) cases.push_back(Bytes({lead, second}));
  }
  // Every form of three bytes and of four, overlong ones (E0 80-9F, F0 80-8F) and those beyond
  // U+10FFFF (F4 90 and above, F5-F7) among them, and each of four cut short by a byte.
  for (unsigned lead = 0xE0; lead < 0xF8; ++lead) {
    for (unsigned second = 0x80; second < 0xC0; ++second) {
      for (unsigned third = 0x80; third < 0xC0; ++third) {
        cases.push_back(Bytes({lead, second, third}));
        if (lead >= 0xF0) cases.push_back(Bytes({lead, second, third, 0xBF}));
      }
    }
  }
  // The forms of five and six bytes that UTF-8 once had.
  for (unsigned lead = 0xF8; lead < 0x100; ++lead)
    cases.push_back(Bytes({lead, 0x88, 0x80, 0x80, 0x80, 0x80}));
  ExpectSameWalks(&Cp932Backend::toCp932, cases);
}

// Several byte pairs read as one character, and iconv writes only one of them: NEC's row 13
// and NEC's selection of IBM's characters against JIS and IBM's own rows.
TEST(Cp932Table, ACharacterOfTwoPairsIsWrittenAsTheOneIconvChooses) {
  const struct {
    std::string cp932;
    std::string utf8;
    std::string written;
  } cases[] = {
      {"\x87\x90", "≒", "\x81\xE0"},  {"\x81\xE0", "≒", "\x81\xE0"},
      {"\xEE\xF9", "￢", "\x81\xCA"}, {"\xFA\x54", "￢", "\x81\xCA"},
      {"\x87\x9A", "∵", "\x81\xE6"},  {"\xFA\x5B", "∵", "\x81\xE6"},
      {"\x87\x9C", "∪", "\x81\xBE"},  {"\xED\x40", "纊", "\xFA\x5C"},
      {"\xFA\x4A", "Ⅰ", "\x87\x54"},  {"\xEE\xEF", "ⅰ", "\xFA\x40"},
      {"\xFA\x58", "㈱", "\x87\x8A"}, {"\xEE\xFC", "＂", "\xFA\x57"},
      {"\x87\x40", "①", "\x87\x40"},  {"\xFC\x4B", "黑", "\xFC\x4B"},
  };
  for (const Cp932Backend& backend : {kTable, kIconv}) {
    for (const auto& c : cases) {
      EXPECT_EQ(Cp932ToUtf8With(backend, c.cp932), c.utf8) << Hex(c.cp932);
      std::string written;
      EXPECT_EQ(ConvertToCp932With(backend, c.utf8, written), "") << c.utf8;
      EXPECT_EQ(written, c.written) << c.utf8;
    }
  }
}

// What no bytes read as and iconv writes all the same.
TEST(Cp932Table, CharactersThatNoBytesReadAsAreWrittenAsIconvWritesThem) {
  const struct {
    std::string utf8;
    std::string written;
  } cases[] = {
      {"¥", "\x5C"},
      {"‾", "\x7E"},
      {"〜", "\x81\x60"},  // U+301C beside U+FF5E
      {"—", "\x81\x5C"},   // U+2014 beside U+2015
      {"a\xF3\xA0\x80\x81\xF3\xA0\x81\xBF"
       "b",
       "ab"},  // glibc drops the tag characters
  };
  for (const Cp932Backend& backend : {kTable, kIconv}) {
    for (const auto& c : cases) {
      std::string written;
      EXPECT_EQ(ConvertToCp932With(backend, c.utf8, written), "") << c.utf8;
      EXPECT_EQ(written, c.written) << c.utf8;
    }
  }
}

}  // namespace
}  // namespace veltrano
