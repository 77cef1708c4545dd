#include "disk/Cp932.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "disk/internal/Cp932Backend.h"
#include "disk/internal/Utf8Character.h"
#include "sound/Errors.h"

namespace veltrano {

namespace {

constexpr char32_t kEscapeBase = 0xF700;

#ifdef VELTRANO_CP932_FROM_TABLE
constexpr Cp932Backend kBackend{TableCp932ToUtf8, TableUtf8ToCp932};
#else
constexpr Cp932Backend kBackend{IconvCp932ToUtf8, IconvUtf8ToCp932};
#endif

// The byte that the escape at the front of s stands for. Only a whole character is one: EF 9C
// followed by an ASCII byte is a character cut short, and the ASCII byte is the next one.
std::optional<unsigned char> EscapedByte(std::string_view s) {
  const std::optional<Utf8Character> character = ReadUtf8Character(s);
  if (!character || character->codePoint < kEscapeBase) return std::nullopt;
  if (character->codePoint >= kEscapeBase + 0x100) return std::nullopt;
  return static_cast<unsigned char>(character->codePoint - kEscapeBase);
}

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

size_t AsciiRunLength(std::string_view s) {
  size_t n = 0;
  // Eight bytes at a time first: text is mostly ASCII, and a byte with its top bit set ends
  // the run.
  for (std::uint64_t word = 0; n + sizeof word <= s.size(); n += sizeof word) {
    std::memcpy(&word, s.data() + n, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (n < s.size() && IsAscii(s[n])) ++n;
  return n;
}

size_t AsciiRunStart(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && !IsAscii(s[n])) ++n;
  return n;
}

// The character at the front of text as the message shows it: its UTF-8 bytes, or \xNN
// for a byte that starts no whole UTF-8 character (a message must stay UTF-8, so an overlong
// form or a surrogate is no character either).
std::string ShownCharacter(std::string_view text) {
  if (const std::optional<Utf8Character> character = ReadUtf8Character(text))
    return std::string(text.substr(0, character->length));
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(text[0]);
  return std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
}

}  // namespace

// Both encodings hold 00-7F as themselves, and glibc converts them so, so ASCII runs are
// copied straight through and the backend sees only the rest.
std::string Cp932ToUtf8With(const Cp932Backend& backend, std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size());
  while (!cp932.empty()) {
    const size_t ascii = AsciiRunLength(cp932);
    out.append(cp932.substr(0, ascii));
    cp932.remove_prefix(ascii);
    if (cp932.empty()) break;
    // A trail byte may be ASCII, so a part ends only after an ASCII byte that an ASCII
    // byte (or the end) follows: there a character surely starts.
    size_t end = 1;
    while (end < cp932.size() && !(IsAscii(cp932[end - 1]) && IsAscii(cp932[end]))) ++end;
    std::string_view part = cp932.substr(0, end);
    const bool whole = backend.toUtf8(part, out);
    cp932.remove_prefix(end - part.size());
    if (whole) continue;
    AppendUtf8(out, kEscapeBase + static_cast<unsigned char>(cp932.front()));
    cp932.remove_prefix(1);
  }
  return out;
}

std::string ConvertToCp932With(const Cp932Backend& backend, std::string_view utf8,
                               std::string& out) {
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const size_t ascii = AsciiRunLength(utf8);
    out.append(utf8.substr(0, ascii));
    utf8.remove_prefix(ascii);
    if (utf8.empty()) break;
    // No byte of a UTF-8 sequence is ASCII, so a part ends at the first one.
    const size_t end = std::min(utf8.size(), AsciiRunStart(utf8));
    std::string_view part = utf8.substr(0, end);
    const bool whole = backend.toCp932(part, out);
    utf8.remove_prefix(end - part.size());
    if (whole) continue;
    if (const std::optional<unsigned char> byte = EscapedByte(utf8)) {
      out += static_cast<char>(*byte);
      utf8.remove_prefix(3);
      continue;
    }
    return ShownCharacter(utf8);
  }
  return {};
}

std::string Cp932ToUtf8(std::string_view cp932) { return Cp932ToUtf8With(kBackend, cp932); }

std::string FindUnwritableCharacter(std::string_view utf8) {
  std::string scratch;
  return ConvertToCp932With(kBackend, utf8, scratch);
}

std::string UnwritableCharacterText(const std::string& character) {
  return "CP932で書けない文字 '" + character + "' が含まれています";
}

std::string Utf8ToCp932(std::string_view utf8) {
  std::string out;
  const std::string unwritable = ConvertToCp932With(kBackend, utf8, out);
  if (!unwritable.empty()) throw FileException(UnwritableCharacterText(unwritable));
  return out;
}

}  // namespace veltrano
