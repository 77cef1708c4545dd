#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"

namespace veltrano::cli {

namespace {

constexpr int kPastAnyTrack = -1;

}  // namespace

// A number too large for any listed count (at most 255) is kPastAnyTrack, which the
// window's check then refuses.
int TrackIndex(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
  if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos)
    throw UsageError{"INDEX '" + text + "' is neither decimal nor hex with 0x"};
  const size_t significant = digits.find_first_not_of('0');
  if (significant == std::string::npos) return 0;
  if (digits.size() - significant > 3) return kPastAnyTrack;
  return std::stoi(digits.substr(significant), nullptr, hex ? 16 : 10);
}

void Decode(const Args& args, std::ostream& out, std::ostream& err) {
  // A malformed command line is told before any file is read.
  const int index = TrackIndex(args[1]);
  OpenNsfWithTracks(args[0], out);
  Show(ExportTrack(index, args.size() > 2 ? args[2] : ""), out, err);
}

}  // namespace veltrano::cli
