#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "sound/TrackKinds.h"

namespace veltrano::cli {

namespace {

// Minutes and seconds to the hundredth, as 1:05.27.
std::string MinutesSeconds(int frames) {
  const long hundredths = std::lround(SecondsOfFrames(frames) * 100);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60,
                hundredths % 100);
  return text;
}

std::string LengthText(const SongLength& length) {
  switch (length.kind) {
    case SongLength::Kind::Loops:
      return "intro " + std::to_string(length.intro) + " loop " + std::to_string(length.loop) +
             "  (" + MinutesSeconds(length.intro) + " + " + MinutesSeconds(length.loop) + ")";
    case SongLength::Kind::Ends:
      return "ends " + std::to_string(length.end) + "  (" + MinutesSeconds(length.end) + ")";
    case SongLength::Kind::NoEnd: break;
  }
  return "no end found in " + std::to_string(kMaxSongFrames) + " frames";
}

}  // namespace

void Info(const Args& args, GameChoice game, std::ostream& out) {
  const SongLengthsOutcome lengths = MeasureSongLengths(args[0], game);
  Show(lengths.outcome, out);
  for (const SongLengthLine& line : lengths.songs) {
    out << line.song << " " << InfoOf(line.kind).cliWord << " ";
    out << (line.refusal.empty() ? LengthText(line.length) : line.refusal.OneLine()) << "\n";
  }
}

void Nsfe(const Args& args, const std::string& titles, GameChoice game, std::ostream& out,
          std::ostream& err) {
  Show(SaveNsfeWithLengths(args[0], titles, args[1], game), out, err);
}

void M3u(const Args& args, const std::string& titles, GameChoice game, std::ostream& out,
         std::ostream& err) {
  Show(SavePlaylistWithLengths(args[0], titles, args[1], game), out, err);
}

}  // namespace veltrano::cli
