#pragma once
// Text files are Shift-JIS as Windows writes it (CP932); text in memory is UTF-8.

#include <string>
#include <string_view>

namespace veltrano {

// A byte that is no CP932 character becomes the private-use character U+F700 + byte,
// so that any file reads without loss and such a byte never passes for syntax.
std::string Cp932ToUtf8(std::string_view cp932);
// The inverse. A character that CP932 cannot hold is never replaced: it throws
// FileException (UnwritableCharacterText). The escapes U+F700 + byte are written as their
// byte.
std::string Utf8ToCp932(std::string_view utf8);
// The first character of utf8 that Utf8ToCp932 would refuse, empty when there is none; a
// byte that starts no whole UTF-8 character is shown as \xNN.
std::string FindUnwritableCharacter(std::string_view utf8);
// "CP932で書けない文字 'c' が含まれています".
std::string UnwritableCharacterText(const std::string& character);

}  // namespace veltrano
