/*
 * Answers command-line questions as plain strings, without Qt, a display or any output of its own,
 * so the caller picks the stream and the exit code. An empty string means there is nothing to say.
 */
#include "startup/StartArguments.h"

namespace veltrano {

namespace {

constexpr const char* kUsage = "Usage: veltrano [FILE.nsf]\n";

bool IsOption(const std::string& argument) { return argument.starts_with('-'); }

}  // namespace

std::string StartAnswer(const std::vector<std::string>& arguments) {
  // The first match decides: `--version --help` prints the version.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h")
      return std::string(kUsage) +
             "Opens the Veltrano window, with FILE.nsf (a Rockman 3-6 NSF) loaded when given.\n"
             "veltrano-cli does the same operations from a shell (veltrano-cli --help).\n";
    if (argument == "--version") return "veltrano " VELTRANO_VERSION "\n";
  }
  return {};
}

std::string StartFileError(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments)
    if (!IsOption(argument)) files.push_back(argument);
  // With more files the message names just the first two, however many follow.
  if (files.size() <= 1) return {};
  return "veltrano: one NSF file at a time, not '" + files[0] + "' and '" + files[1] + "'\n" +
         kUsage;
}

}  // namespace veltrano
