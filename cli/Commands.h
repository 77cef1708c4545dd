#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace veltrano::cli {

// Runs one command line (arguments without the program name); returns the exit status:
// 0 done, 1 refused or failed (message on err), 2 wrong command line (usage on err).
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace veltrano::cli
