#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <type_traits>

#include "disk/internal/Cp932Backend.h"
#include "disk/internal/Utf8Character.h"

namespace veltrano {

namespace {

// The entries as tools/Cp932TableGen.cpp writes them; bytes are one number, a pair as
// lead << 8 | trail (no lead is 00, so a number below 0x100 is one byte).
struct Cp932Reading {
  std::uint16_t bytes;
  char32_t codePoint;
};
struct Cp932Writing {
  char32_t codePoint;
  std::uint16_t bytes;
  std::uint8_t length;  // 0: iconv takes the character and writes nothing
};

#include "Cp932Table.inc"

// The searches need each key once, in increasing order: a table from another build
// (VELTRANO_CP932_TABLE) is held to it too. (The WebAssembly build's C++ library has no
// std::ranges algorithms.)
template <typename Entry, size_t size, typename Key>
constexpr bool Increasing(const Entry (&entries)[size], Key Entry::*field) {
  const auto notBefore = [field](const Entry& a, const Entry& b) { return a.*field >= b.*field; };
  return std::adjacent_find(std::begin(entries), std::end(entries), notBefore) == std::end(entries);
}
static_assert(Increasing(kCp932Readings, &Cp932Reading::bytes));
static_assert(Increasing(kCp932Writings, &Cp932Writing::codePoint));

template <typename Entry, size_t size, typename Key>
const Entry* Find(const Entry (&entries)[size], Key Entry::*field, std::type_identity_t<Key> key) {
  const auto before = [field](const Entry& entry, Key wanted) { return entry.*field < wanted; };
  const Entry* found = std::lower_bound(std::begin(entries), std::end(entries), key, before);
  return found != std::end(entries) && found->*field == key ? found : nullptr;
}

}  // namespace

// As iconv: a byte that reads as a character alone is one, else it leads a pair if the next
// byte makes one with it; where neither holds, iconv stops at that byte.
bool TableCp932ToUtf8(std::string_view& run, std::string& out) {
  while (!run.empty()) {
    const unsigned lead = static_cast<unsigned char>(run[0]);
    const Cp932Reading* reading = Find(kCp932Readings, &Cp932Reading::bytes, lead);
    size_t length = 1;
    if (!reading && run.size() > 1) {
      const unsigned pair = lead << 8 | static_cast<unsigned char>(run[1]);
      reading = Find(kCp932Readings, &Cp932Reading::bytes, pair);
      length = 2;
    }
    if (!reading) return false;
    AppendUtf8(out, reading->codePoint);
    run.remove_prefix(length);
  }
  return true;
}

bool TableUtf8ToCp932(std::string_view& run, std::string& out) {
  while (!run.empty()) {
    const std::optional<Utf8Character> character = ReadUtf8Character(run);
    if (!character) return false;
    const Cp932Writing* writing =
        Find(kCp932Writings, &Cp932Writing::codePoint, character->codePoint);
    if (!writing) return false;
    for (unsigned i = writing->length; i-- > 0;)
      out += static_cast<char>(writing->bytes >> (8 * i));
    run.remove_prefix(character->length);
  }
  return true;
}

}  // namespace veltrano
