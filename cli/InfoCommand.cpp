#include <ostream>
#include <string>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "sound/TrackKinds.h"

namespace veltrano::cli {

namespace {

std::string LengthText(const SongLength& length) {
  switch (length.kind) {
    case SongLength::Kind::Loops:
      return "intro " + std::to_string(length.intro) + " loop " + std::to_string(length.loop) +
             "  (" + MinutesSecondsOf(length.intro) + " + " + MinutesSecondsOf(length.loop) + ")";
    case SongLength::Kind::Ends:
      return "ends " + std::to_string(length.end) + "  (" + MinutesSecondsOf(length.end) + ")";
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
