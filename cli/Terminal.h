#pragma once
// Messages as a shell user reads them: one place, one line where the window has several.

#include <string>

#include "sound/Errors.h"

namespace veltrano::cli {

inline constexpr const char* kProgramName = "veltrano-cli";

// `FILE:LINE: TEXT` (the text's last line) for a line of a user's file, `FILE: TEXT` (the
// window's CR LF breaks as ": ") for a file, else `veltrano-cli: TEXT` with its further
// lines on lines of their own. Ends in LF; no CR anywhere.
std::string TerminalText(const Message& message);

}  // namespace veltrano::cli
