#pragma once
// What veltrano-cli tells on standard error, checked by its place and words: a message
// may come to know its file or its line without the check changing.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace veltrano::test {

// Whether err is the one line `PLACE: TEXT` for one of places: "" stands for the program
// (`veltrano-cli: TEXT`), a file for `FILE: TEXT` or `FILE:LINE: TEXT`.
inline testing::AssertionResult Told(const std::string& err, const std::string& text,
                                     std::initializer_list<std::string> places) {
  const std::string tail = ": " + text + "\n";
  for (const std::string& place : places) {
    if (place.empty() && err == "veltrano-cli" + tail) return testing::AssertionSuccess();
    if (place.empty() || err.rfind(place, 0) != 0 || err.size() < place.size() + tail.size())
      continue;
    if (err.compare(err.size() - tail.size(), tail.size(), tail) != 0) continue;
    const std::string between = err.substr(place.size(), err.size() - tail.size() - place.size());
    if (between.empty()) return testing::AssertionSuccess();
    if (between.size() > 1 && between[0] == ':' &&
        between.find_first_not_of("0123456789", 1) == std::string::npos)
      return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "told: " << err;
}

// The line a wrong command line gives: the reason, then where help is.
inline std::string WrongCommandLine(const std::string& reason) {
  return "veltrano-cli: " + reason + "\nTry 'veltrano-cli --help'.\n";
}

}  // namespace veltrano::test
