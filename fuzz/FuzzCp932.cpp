// The CP932 table that the WebAssembly core converts with, held against glibc's iconv on
// arbitrary bytes: read as CP932 and as UTF-8, both backends give the same text, and refuse
// the same character. The tests walk every byte, pair and code point one by one; this
// walks what follows them (runs broken in the middle, escapes among pairs).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "disk/internal/Cp932Backend.h"

namespace {

using namespace veltrano;

constexpr Cp932Backend kIconv{IconvCp932ToUtf8, IconvUtf8ToCp932};
constexpr Cp932Backend kTable{TableCp932ToUtf8, TableUtf8ToCp932};

void Require(bool same, const char* what) {
  if (same) return;
  std::fprintf(stderr, "the table and iconv differ: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Require(Cp932ToUtf8With(kTable, bytes) == Cp932ToUtf8With(kIconv, bytes), "reading CP932");
  std::string byTable;
  std::string byIconv;
  const std::string refusedByTable = ConvertToCp932With(kTable, bytes, byTable);
  const std::string refusedByIconv = ConvertToCp932With(kIconv, bytes, byIconv);
  Require(refusedByTable == refusedByIconv, "the character refused");
  Require(byTable == byIconv, "writing CP932");
  return 0;
}
