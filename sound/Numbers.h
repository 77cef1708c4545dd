#pragma once
// Numbers as users type them and text files hold them: hexadecimal, no prefix.

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrano {

// Reads "$" followed by text as the platform's integer parse does: one to eight
// significant hex digits in either case, nothing else. Throws ConvertException
// "'$text' は整数ではありません". Values of 2^31 and above are returned unsigned.
std::uint32_t ParseHex(std::string_view text);

// Upper-case hex, zero-padded to at least `digits` digits.
std::string HexMin(std::uint32_t value, int digits);
// The same digits appended to text: a decoder builds each line in one string.
void AppendHex(std::string& text, std::uint32_t value, int digits);
inline std::string Hex2(int value) { return HexMin(static_cast<std::uint32_t>(value), 2); }
inline std::string Hex4(int value) { return HexMin(static_cast<std::uint32_t>(value), 4); }
// A track number as the track list shows it: "0A(10)".
inline std::string TrackIndexText(int index) {
  return Hex2(index) + "(" + std::to_string(index) + ")";
}

}  // namespace veltrano
