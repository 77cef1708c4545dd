#include "sound/Numbers.h"

#include <cstdio>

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

std::uint32_t ParseHex(const std::string& text) {
  const auto fail = [&text]() { return ConvertException("'$" + text + "' は整数ではありません"); };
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

std::string HexMin(std::uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

}  // namespace veltrano
