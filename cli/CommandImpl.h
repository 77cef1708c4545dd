#pragma once
// What the command implementations share with the dispatcher.

#include <iosfwd>
#include <string>
#include <vector>

namespace veltrano::cli {

using Args = std::vector<std::string>;

// A refusal that the desktop application tells in a plain message box: exit status 1.
struct Refusal {
  std::string message;
};

// An argument that the command cannot take (a track number that is no decimal number):
// the usage text, exit status 2.
struct WrongCommandLine {};

// One function per command; arguments as counted by the dispatcher's table.
void Tracks(const Args& args, std::ostream& out);
void ModDefs(const Args& args, std::ostream& out);
void Decode(const Args& args, std::ostream& out);
void Export(const Args& args, std::ostream& out);

}  // namespace veltrano::cli
