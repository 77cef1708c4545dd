/*
 * Decodes the character at the front of a view, leaving it to the caller to advance by the
 * returned length, and appends the encoding of one code point to a string.
 */
#include "disk/internal/Utf8Character.h"

#include <cassert>

#include "sound/Utf8.h"

namespace veltrano {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t codePoint) { return codePoint >= 0xD800 && codePoint < 0xE000; }

}  // namespace

std::optional<Utf8Character> ReadUtf8Character(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return Utf8Character{lead, 1};
  const size_t length = Utf8SequenceLength(lead);
  // The size is checked before the loop below, which reads length bytes.
  if (length == 1 || lead >= 0xF8 || text.size() < length) return std::nullopt;
  // For E3 81 82 the mask is 0x0F, leaving 3; the loop then makes 0xC1 and 0x3042.
  char32_t codePoint = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    codePoint = codePoint << 6 | (byte & 0x3F);
  }
  // The least code point that needs each length: a smaller one is an overlong form.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 gives 0 from two bytes, below 0x80, so it is refused.
  if (codePoint < kLeast[length] || IsSurrogate(codePoint) || codePoint > kLastCodePoint)
    return std::nullopt;
  return Utf8Character{codePoint, length};
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  assert(codePoint <= kLastCodePoint);
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
    return;
  }
  const size_t length = codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
  constexpr unsigned kLeads[] = {0, 0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLeads[length] | (codePoint >> (6 * (length - 1))));
  // Highest six bits first: U+3042 has lead E3, then shifts of 6 and 0 give 81 and 82.
  for (size_t i = length - 1; i-- > 0;)
    out += static_cast<char>(0x80 | ((codePoint >> (6 * i)) & 0x3F));
}

}  // namespace veltrano
