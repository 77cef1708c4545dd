#pragma once
// What `veltrano` was asked on its command line. The answers that need no window (help,
// version) are given before any display is looked for; the file count is checked on the
// arguments Qt leaves once it has taken its own options.

#include <string>
#include <vector>

namespace veltrano {

// The whole answer to --help or --version for standard output, or empty when the arguments
// (without the program's name) ask for neither.
std::string StartAnswer(const std::vector<std::string>& arguments);
// The usage error for standard error when more than one file is named, else empty.
std::string StartFileError(const std::vector<std::string>& arguments);

}  // namespace veltrano
