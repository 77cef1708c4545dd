// Writes CP932 as this machine's glibc iconv converts it into a C++ include file, for a build
// whose C library has no CP932 (the WebAssembly core): disk/internal/TableCp932.cpp reads it.
//
//   veltrano-cp932-table-gen OUTPUT
//
// The two directions are asked separately, since they are no inverses: several byte pairs
// read as one character, of which iconv writes one, and iconv writes some characters that no
// bytes read as (U+00A5 as 5C). Whatever iconv does that the table could not repeat (a
// sequence of three bytes, one of two characters) stops the generator, so a table that is
// written is one that converts as iconv does.

#include <gnu/libc-version.h>
#include <iconv.h>

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// glibc calls UCS-4 the code points as they are: surrogates too, which CP932 then refuses.
constexpr char kCodePoints[] = "UCS-4LE";
constexpr char32_t kLastCodePoint = 0x10FFFF;

// What iconv made of the front of an input: the bytes it took, those it wrote, and errno when
// it stopped before the end of the input (0 when it did not).
struct Step {
  size_t taken = 0;
  std::string written;
  int error = 0;
};

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in with room for `room` bytes of output, so that a small room stops iconv after
  // the first character (E2BIG).
  Step First(std::string_view in, size_t room) {
    char buffer[16];
    assert(room <= sizeof buffer);
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = buffer;
    size_t outLeft = room;
    const size_t rc = iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
    return {in.size() - inLeft, std::string(buffer, outPtr),
            rc == static_cast<size_t>(-1) ? errno : 0};
  }

 private:
  iconv_t handle_;
};

char32_t CodePointAt(const std::string& written) {
  std::uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(written[i]);
  return value;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

[[noreturn]] void Refuse(const std::string& what) {
  throw std::runtime_error("iconv converts " + what + " in a way the table cannot hold");
}

// A character and a sequence of bytes: one number, a pair as lead << 8 | trail, and its
// length (a reading's is known by the number: no lead is 00).
struct Entry {
  unsigned bytes;
  unsigned length;
  char32_t codePoint;
};

// Every byte alone, and every byte followed by every byte: one character of one byte, one of
// two, or nothing.
std::vector<Entry> Readings() {
  Converter converter(kCodePoints, "CP932");
  std::vector<Entry> singles;
  std::vector<Entry> pairs;
  for (unsigned lead = 0; lead < 0x100; ++lead) {
    const Step alone = converter.First(std::string(1, static_cast<char>(lead)), 4);
    const bool single = alone.taken == 1 && alone.written.size() == 4;
    if (single) singles.push_back({lead, 1, CodePointAt(alone.written)});
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      const std::string in{static_cast<char>(lead), static_cast<char>(trail)};
      const Step step = converter.First(in, 4);
      const bool none = step.taken == 0 && step.error == EILSEQ;
      if (single ? step.taken == 1 : none) continue;
      if (single || lead == 0 || step.taken != 2 || step.written.size() != 4)
        Refuse("bytes " + Hex(lead, 2) + " " + Hex(trail, 2));
      pairs.push_back({lead << 8 | trail, 2, CodePointAt(step.written)});
    }
  }
  singles.insert(singles.end(), pairs.begin(), pairs.end());
  return singles;
}

// Every code point, as iconv writes it: one byte, two, none (glibc drops the tag characters
// U+E0000-U+E007F), or not at all.
std::vector<Entry> Writings() {
  Converter converter("CP932", kCodePoints);
  std::vector<Entry> entries;
  for (char32_t codePoint = 0; codePoint <= kLastCodePoint; ++codePoint) {
    char in[4];
    for (size_t i = 0; i < 4; ++i) in[i] = static_cast<char>(codePoint >> (8 * i));
    const Step step = converter.First(std::string_view(in, 4), 16);
    if (step.taken == 0 && step.error == EILSEQ) continue;
    const std::string& bytes = step.written;
    const bool pair = bytes.size() == 2 && bytes[0] != 0;
    if (step.taken != 4 || step.error != 0 || (bytes.size() > 1 && !pair))
      Refuse("U+" + Hex(codePoint, 4).substr(2));
    unsigned value = 0;
    for (const char byte : bytes) value = value << 8 | static_cast<unsigned char>(byte);
    entries.push_back({value, static_cast<unsigned>(bytes.size()), codePoint});
  }
  return entries;
}

// disk/Cp932.cpp copies ASCII runs without asking the backend: both directions hold each
// ASCII byte as itself, first in the table.
void CheckAscii(const std::vector<Entry>& readings, const std::vector<Entry>& writings) {
  for (unsigned byte = 0; byte < 0x80; ++byte) {
    const auto same = [byte](const std::vector<Entry>& entries) {
      return entries.size() > byte && entries[byte].bytes == byte && entries[byte].length == 1 &&
             entries[byte].codePoint == byte;
    };
    if (!same(readings) || !same(writings)) Refuse("ASCII " + Hex(byte, 2));
  }
}

// The initializer of the array `name`, one entry as `show` gives it, eight to a line.
template <typename Show>
std::string Array(const char* type, const char* name, const std::vector<Entry>& entries,
                  Show show) {
  std::string text = std::string("inline constexpr ") + type + " " + name + "[] = {";
  for (size_t i = 0; i < entries.size(); ++i)
    text += (i % 8 == 0 ? "\n    " : " ") + show(entries[i]);
  return text + "\n};\n";
}

std::string Table() {
  const std::vector<Entry> readings = Readings();
  const std::vector<Entry> writings = Writings();
  CheckAscii(readings, writings);
  return "// CP932 as glibc " + std::string(gnu_get_libc_version()) +
         " converts it, made by tools/Cp932TableGen.cpp; not to be edited.\n"
         "// Bytes are one number: a byte as itself, a pair as lead << 8 | trail.\n\n"
         "// Each sequence and the character iconv reads it as, by bytes.\n" +
         Array("Cp932Reading", "kCp932Readings", readings,
               [](const Entry& entry) {
                 return "{" + Hex(entry.bytes, 4) + ", " + Hex(entry.codePoint, 4) + "},";
               }) +
         "\n// Each character iconv writes and the bytes it writes for it, by character.\n" +
         Array("Cp932Writing", "kCp932Writings", writings, [](const Entry& entry) {
           return "{" + Hex(entry.codePoint, 4) + ", " + Hex(entry.bytes, 4) + ", " +
                  std::to_string(entry.length) + "},";
         });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: veltrano-cp932-table-gen OUTPUT\n";
    return 2;
  }
  try {
    const std::string table = Table();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << table;
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "veltrano-cp932-table-gen: " << error.what() << "\n";
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
