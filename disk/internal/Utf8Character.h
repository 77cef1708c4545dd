#pragma once
// Whole UTF-8 characters as glibc's iconv reads them: no overlong form, no surrogate, nothing
// above U+10FFFF.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace veltrano {

struct Utf8Character {
  char32_t codePoint;
  std::size_t length;  // bytes
};

// The character at the front of text; nullopt when its first bytes are no whole character.
std::optional<Utf8Character> ReadUtf8Character(std::string_view text);

void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace veltrano
