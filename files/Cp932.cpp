#include "files/Cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "sound/Utf8.h"

namespace veltrano {

namespace {

constexpr unsigned kEscapeBase = 0xF700;

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as it can; returns false at a sequence it cannot convert,
  // leaving `in` at that sequence.
  bool Run(std::string_view& in, std::string& out) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      const size_t rc = iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
        in = std::string_view(inPtr, inLeft);
        return false;
      }
    }
    in = {};
    return true;
  }

 private:
  iconv_t handle_;
};

void AppendUtf8(std::string& out, unsigned codePoint) {
  out += static_cast<char>(0xE0 | (codePoint >> 12));
  out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (codePoint & 0x3F));
}

bool IsEscape(std::string_view s) {
  if (s.size() < 3 || static_cast<unsigned char>(s[0]) != 0xEF) return false;
  const unsigned cp = ((static_cast<unsigned char>(s[0]) & 0x0F) << 12) |
                      ((static_cast<unsigned char>(s[1]) & 0x3F) << 6) |
                      (static_cast<unsigned char>(s[2]) & 0x3F);
  return cp >= kEscapeBase && cp < kEscapeBase + 0x100;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  Converter converter("UTF-8", "CP932");
  std::string out;
  while (!converter.Run(cp932, out)) {
    AppendUtf8(out, kEscapeBase + static_cast<unsigned char>(cp932.front()));
    cp932.remove_prefix(1);
  }
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  Converter converter("CP932", "UTF-8");
  std::string out;
  while (!converter.Run(utf8, out)) {
    if (IsEscape(utf8)) {
      out += static_cast<char>(((static_cast<unsigned char>(utf8[1]) & 0x03) << 6) |
                               (static_cast<unsigned char>(utf8[2]) & 0x3F));
      utf8.remove_prefix(3);
      continue;
    }
    out += '?';
    utf8.remove_prefix(
        std::min(utf8.size(), Utf8SequenceLength(static_cast<unsigned char>(utf8[0]))));
  }
  return out;
}

}  // namespace veltrano
