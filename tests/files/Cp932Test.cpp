#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "files/Cp932.h"

namespace veltrano {
namespace {

// The conversion as it was before ASCII runs bypassed iconv: every byte through iconv, a
// byte it refuses escaped (CP932 to UTF-8) or replaced (UTF-8 to CP932). The fast path
// must give the same bytes for every input.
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

std::string ReferenceUtf8ToCp932(std::string_view in) {
  const iconv_t handle = iconv_open("CP932", "UTF-8");
  std::string out;
  while (!RunIconv(handle, in, out)) {
    const auto byte = [&in](size_t i) { return static_cast<unsigned char>(in[i]); };
    const unsigned cp =
        in.size() >= 3 ? ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F) : 0;
    if (byte(0) == 0xEF && cp >= 0xF700 && cp < 0xF800) {
      out += static_cast<char>(((byte(1) & 0x03) << 6) | (byte(2) & 0x3F));
      in.remove_prefix(3);
      continue;
    }
    out += '?';
    const size_t length = byte(0) >= 0xF0 ? 4 : byte(0) >= 0xE0 ? 3 : byte(0) >= 0xC0 ? 2 : 1;
    in.remove_prefix(std::min(in.size(), length));
  }
  iconv_close(handle);
  return out;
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
    ASSERT_EQ(Utf8ToCp932(text), ReferenceUtf8ToCp932(text)) << ::testing::PrintToString(text);
    const std::string utf8 = ReferenceCp932ToUtf8(text);
    ASSERT_EQ(Utf8ToCp932(utf8), ReferenceUtf8ToCp932(utf8)) << ::testing::PrintToString(utf8);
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

}  // namespace
}  // namespace veltrano
