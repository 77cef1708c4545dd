#include <algorithm>
#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "sound/Messages.h"

namespace veltrano::cli {

namespace {

bool IsDecimal(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The track INDEX (decimal digits) names; -1 for a number past any listed count.
int TrackIndex(const std::string& text) {
  const size_t digits = text.find_first_not_of('0');
  if (digits == std::string::npos) return 0;
  // More than three significant digits is past any listed count (at most 255).
  if (text.size() - digits > 3) return -1;
  return std::stoi(text.substr(digits));
}

}  // namespace

void Decode(const Args& args, std::ostream& out) {
  // A malformed command line is told before any file is read.
  if (!IsDecimal(args[1])) throw UsageError{};
  Show(OpenNsf(args[0]), out);
  Show(ExportTrack(TrackIndex(args[1]), args.size() > 2 ? args[2] : ""), out);
}

void Export(const Args& args, std::ostream& out) {
  Show(OpenNsf(args[0]), out);
  Show(ExportAll(args[1]), out);
}

}  // namespace veltrano::cli
