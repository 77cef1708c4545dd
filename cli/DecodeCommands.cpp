#include <algorithm>
#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Export.h"
#include "files/NsfFile.h"
#include "sound/Messages.h"
#include "sound/Numbers.h"
#include "sound/TrackDecode.h"
#include "sound/TrackTable.h"

namespace veltrano::cli {

namespace {

constexpr const char* kMsgInvalidTrackNumber = "トラック番号が不正です";
constexpr const char* kMsgNoTracks = "出力するトラックがありません";

bool IsDecimal(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The listed track that INDEX (decimal digits) names.
int TrackIndex(const std::string& text, int listed) {
  const size_t digits = text.find_first_not_of('0');
  // More than three significant digits is past any listed count (at most 255).
  if (digits != std::string::npos && text.size() - digits > 3)
    throw Refusal{kMsgInvalidTrackNumber};
  const int index = digits == std::string::npos ? 0 : std::stoi(text.substr(digits));
  if (index >= listed) throw Refusal{kMsgInvalidTrackNumber};
  return index;
}

}  // namespace

void Decode(const Args& args, std::ostream& out) {
  // A malformed command line is told before any file is read.
  if (!IsDecimal(args[1])) throw UsageError{};
  LoadNsf(args[0]);
  const int index = TrackIndex(args[1], ListedTrackCount());
  const std::string base = TrackBaseName(index);
  const int address = ScanTrackTable(NsfImage()).at(static_cast<size_t>(index));
  const std::string written =
      DecodeTrack(address - kSoundBase, args.size() > 2 ? JoinPath(args[2], base) : base,
                  SoundData(NsfImage()));
  out << written << "\n";
}

void Export(const Args& args, std::ostream& out) {
  LoadNsf(args[0]);
  // The main window offers no export while no track is listed.
  if (ListedTrackCount() == 0) throw Refusal{kMsgNoTracks};
  const bool complete = ExportAllTracks(args[1]);
  out << ExportListFileName(args[1]) << "\n";
  if (!complete) throw Refusal{kMsgInvalidData};
  out << kMsgDone << "\n";
}

}  // namespace veltrano::cli
