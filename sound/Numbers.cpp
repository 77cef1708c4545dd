#include "sound/Numbers.h"

#include <algorithm>
#include <cassert>

#include "sound/Errors.h"

namespace veltrano {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::uint32_t ParseHex(std::string_view text) {
  const auto fail = [&text]() {
    return ConvertException("'$" + QuotedWord(text) + "' は整数ではありません");
  };
  if (text.empty()) throw fail();
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) throw fail();
    value = value * 16 + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFu) throw fail();
  }
  return static_cast<std::uint32_t>(value);
}

// Decoding formats every byte it writes, so the digits come from a table, built from the
// right in one buffer.
void AppendHex(std::string& text, std::uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  constexpr int kMaxDigits = 8;
  assert(digits <= kMaxDigits);
  char buffer[kMaxDigits];
  int count = 0;
  do {
    buffer[kMaxDigits - 1 - count++] = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (count < digits) buffer[kMaxDigits - 1 - count++] = '0';
  text.append(buffer + kMaxDigits - count, static_cast<size_t>(count));
}

std::string HexMin(std::uint32_t value, int digits) {
  std::string text;
  AppendHex(text, value, digits);
  return text;
}

}  // namespace veltrano
