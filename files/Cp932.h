#pragma once
// Text files are Shift-JIS as Windows writes it (CP932); text in memory is UTF-8.

#include <string>
#include <string_view>

namespace veltrano {

// A byte that is no CP932 character becomes the private-use character U+F700 + byte,
// so that any file reads without loss and such a byte never passes for syntax.
std::string Cp932ToUtf8(std::string_view cp932);
// The inverse; a character that CP932 cannot hold becomes "?".
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace veltrano
