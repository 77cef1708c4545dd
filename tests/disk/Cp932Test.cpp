#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <random>

#include "disk/Cp932.h"
#include "sound/Errors.h"

namespace veltrano {
namespace {

// The conversion as it was before ASCII runs bypassed iconv: every byte through iconv, a
// byte it refuses escaped (CP932 to UTF-8) or refused (UTF-8 to CP932). The fast path
// must give the same bytes, and refuse the same texts, for every input.
bool RunIconv(iconv_t handle, std::string_view& in, std::string& out) {
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char buffer[64];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t rc = iconv(handle, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      in = std::string_view(inPtr, inLeft);
      return false;
    }
  }
  in = {};
  return true;
}

std::string ReferenceCp932ToUtf8(std::string_view in) {
  const iconv_t handle = iconv_open("UTF-8", "CP932");
  std::string out;
  while (!RunIconv(handle, in, out)) {
    const unsigned cp = 0xF700 + static_cast<unsigned char>(in.front());
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
    in.remove_prefix(1);
  }
  iconv_close(handle);
  return out;
}

// The CP932 bytes, or nullopt where a character cannot be written.
std::optional<std::string> ReferenceUtf8ToCp932(std::string_view in) {
  const iconv_t handle = iconv_open("CP932", "UTF-8");
  std::string out;
  while (!RunIconv(handle, in, out)) {
    const auto byte = [&in](size_t i) { return static_cast<unsigned char>(in[i]); };
    const unsigned cp =
        in.size() >= 3 ? ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F) : 0;
    const bool whole = in.size() >= 3 && (byte(1) & 0xC0) == 0x80 && (byte(2) & 0xC0) == 0x80;
    if (byte(0) == 0xEF && whole && cp >= 0xF700 && cp < 0xF800) {
      out += static_cast<char>(((byte(1) & 0x03) << 6) | (byte(2) & 0x3F));
      in.remove_prefix(3);
      continue;
    }
    iconv_close(handle);
    return std::nullopt;
  }
  iconv_close(handle);
  return out;
}

// What Utf8ToCp932 gives: the bytes, or nullopt when it refused the text.
std::optional<std::string> Written(std::string_view utf8) {
  try {
    return Utf8ToCp932(utf8);
  } catch (const FileException&) {
    return std::nullopt;
  }
}

// Texts of bytes drawn from a pool that favours the boundaries: ASCII that can be a
// trail byte, lead bytes, half-width katakana, bytes no encoding uses, UTF-8 leads and
// continuations, and the escape's lead EF.
std::string RandomText(std::mt19937& random, size_t length) {
  static constexpr unsigned char kPool[] = {0x00, 0x20, 0x41, 0x5C, 0x7E, 0x7F, 0x40, 0x80, 0x81,
                                            0x82, 0x9F, 0xA0, 0xA1, 0xB1, 0xDF, 0xE0, 0xE3, 0xEF,
                                            0xF0, 0xFC, 0xFD, 0xFF, 0xBC, 0x9D, 0x60, 0x0A};
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    const unsigned pick = random();
    text += static_cast<char>(pick % 4 == 0 ? pick >> 8 : kPool[(pick >> 8) % sizeof kPool]);
  }
  return text;
}

TEST(Cp932, ConvertsEveryInputAsTheWholeTextThroughIconvDoes) {
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(random, random() % 24);
    ASSERT_EQ(Cp932ToUtf8(text), ReferenceCp932ToUtf8(text)) << ::testing::PrintToString(text);
    ASSERT_EQ(Written(text), ReferenceUtf8ToCp932(text)) << ::testing::PrintToString(text);
    ASSERT_EQ(FindUnwritableCharacter(text).empty(), Written(text).has_value());
    // Whatever was read can be written back.
    const std::string utf8 = ReferenceCp932ToUtf8(text);
    ASSERT_TRUE(Written(utf8).has_value()) << ::testing::PrintToString(utf8);
    ASSERT_EQ(Written(utf8), ReferenceUtf8ToCp932(utf8)) << ::testing::PrintToString(utf8);
  }
}

TEST(Cp932, AsciiTrailBytesAndRunsAtEitherEnd) {
  const struct {
    std::string cp932;
    std::string utf8;
  } cases[] = {
      {"abc", "abc"},
      {"\x83\x68\x83\x8C\x83\x7E", "ドレミ"},  // trail bytes 68 and 7E are ASCII
      {"a\x83\x68"
       "b",
       "aドb"},
      {"\x81\x5C\\", "―\\"},         // 5C as a trail and as itself
      {"\x81 x", "\xEF\x9E\x81 x"},  // a lead without its trail
      {"x\x81", "x\xEF\x9E\x81"},    // a lead at the very end
      {"\xB1\xB2"
       "A",
       "ｱｲA"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
  }
}

TEST(Cp932, ACharacterItCannotHoldIsRefusedAndNamedNeverReplaced) {
  const struct {
    std::string utf8;
    std::string character;  // empty: written
  } cases[] = {
      {"M\xC3\xBCller/a.txt", "ü"},
      {"/tmp/\xED\x95\x9C/x", "한"},
      {"ok \xF0\x9F\x8E\xB5 no", "🎵"},
      {"ab\xFF", "\\xFF"},                // a byte that starts no character
      {"\xE3\x81", "\\xE3"},              // a character cut short
      {"\xC0\xAF", "\\xC0"},              // an overlong '/'
      {"\xED\xA0\x80", "\\xED"},          // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4"},      // beyond U+10FFFF
      {"\xF8\x88\x80\x80\x80", "\\xF8"},  // a five-byte form
      {"\xEF\x9F\xBF-\xEF\x9C\x80", ""},  // the escapes stand for bytes FF and 00
      {"\xEF\x9C"
       "A",
       "\\xEF"},  // an escape cut short, not byte 01 in place of the A
      {std::string("\xEF\x9C\0", 3), "\\xEF"},
      {"ドレミ～―", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindUnwritableCharacter(c.utf8), c.character) << c.utf8;
    if (c.character.empty()) {
      EXPECT_NO_THROW(Utf8ToCp932(c.utf8)) << c.utf8;
      continue;
    }
    try {
      Utf8ToCp932(c.utf8);
      ADD_FAILURE() << "written: " << c.utf8;
    } catch (const FileException& error) {
      EXPECT_EQ(error.message().text, "CP932で書けない文字 '" + c.character + "' が含まれています");
    }
  }
}

}  // namespace
}  // namespace veltrano
