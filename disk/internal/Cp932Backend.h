#pragma once
// The character conversion behind disk/Cp932.h. disk/Cp932.cpp does what is the same for any
// way of converting (ASCII runs, escapes, refusals) and hands the rest, run by run, to a
// backend: glibc's iconv on the desktop, or, where the C library has no CP932 (the WebAssembly
// core, built with VELTRANO_CP932_FROM_TABLE), the table that the build made from iconv.

#include <string>
#include <string_view>

namespace veltrano {

// Converts run, which starts at a character, into out as far as it can: true when it took the
// whole run, else false with run left at the first sequence it cannot convert (what came
// before that sequence is in out).
using Cp932RunConversion = bool (*)(std::string_view& run, std::string& out);

struct Cp932Backend {
  Cp932RunConversion toUtf8;
  Cp932RunConversion toCp932;
};

bool TableCp932ToUtf8(std::string_view& run, std::string& out);
bool TableUtf8ToCp932(std::string_view& run, std::string& out);

// Not in the library of a build with VELTRANO_CP932_FROM_TABLE.
bool IconvCp932ToUtf8(std::string_view& run, std::string& out);
bool IconvUtf8ToCp932(std::string_view& run, std::string& out);

// Cp932ToUtf8 on the given backend.
std::string Cp932ToUtf8With(const Cp932Backend& backend, std::string_view cp932);
// Converts utf8 into out up to the first character CP932 cannot hold, on the given backend;
// returns that character as the refusal names it, empty when the whole text converted.
std::string ConvertToCp932With(const Cp932Backend& backend, std::string_view utf8,
                               std::string& out);

}  // namespace veltrano
