#pragma once

#include <string>
#include <vector>

namespace veltrano::test {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built veltrano-cli with these arguments (no shell), in `folder` if given.
CliRun RunCli(const std::vector<std::string>& args, const std::string& folder = "");
// The same with standard output on the open descriptor `out` (run.out stays empty).
CliRun RunCliInto(const std::vector<std::string>& args, int out);
// The built veltrano-cli's path.
std::string CliPath();
// The same in the locale `lang` (as LANG, with LC_ALL, LC_MESSAGES and LANGUAGE unset),
// where the tests otherwise run in the C locale.
CliRun RunCliInLocale(const std::string& lang, const std::vector<std::string>& args);
// A copy of veltrano-cli at `program` run with these arguments.
CliRun RunCliCopy(const std::string& program, const std::vector<std::string>& args);

}  // namespace veltrano::test
