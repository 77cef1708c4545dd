#pragma once
// What the command implementations share with the dispatcher.

#include <iosfwd>
#include <string>
#include <vector>

#include "sound/RockmanNsfConst.h"

namespace veltrano::cli {

using Args = std::vector<std::string>;

// A refusal that the desktop application tells in a plain message box: exit status 1.
struct Refusal {
  std::string message;
};

// A command line that is wrong in a way the table cannot tell: exit status 2.
struct UsageError {};

// One function per command; arguments as counted by the dispatcher's table.
void Tracks(const Args& args, std::ostream& out);
void ModDefs(const Args& args, std::ostream& out);
// Warnings go to err; the command goes on after them.
void Write(const Args& args, std::ostream& out, std::ostream& err);
void Build(const Args& args, std::ostream& out);
void Rom(const Args& args, std::ostream& out);
void Decode(const Args& args, std::ostream& out);
void Export(const Args& args, std::ostream& out);
void Map(const Args& args, std::ostream& out);

// "music", "se" or "null", as the tracks command lists them.
const char* KindWord(TrackKind kind);

}  // namespace veltrano::cli
