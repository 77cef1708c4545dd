#include <array>
#include <cstdio>
#include <ostream>
#include <string>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "model/SongNotes.h"

namespace veltrano::cli {

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Decimal digits from low to high; anything else is a wrong command line.
int NumberArgument(const std::string& name, const std::string& text, int low, int high) {
  const bool inRange =
      AllDigits(text) && text.size() <= 9 && std::stoi(text) >= low && std::stoi(text) <= high;
  if (!inRange)
    throw UsageError{name + " '" + text + "' is not a decimal number from " + std::to_string(low) +
                     " to " + std::to_string(high)};
  return std::stoi(text);
}

constexpr std::array<const char*, kDriverChannels> kChannelNames = {"SQ1", "SQ2", "TRI", "NOI"};

// "  120  24  A4  69  line 17": heard from frame 120 for 24 frames; "line -" when the track's
// text cannot say.
std::string NoteLine(const SongNote& note, int line) {
  char text[96];
  std::snprintf(text, sizeof text, "%5d %5d  %-3s %3d  line ", note.frame, note.frames,
                PitchName(note.channel, note.key).c_str(), note.key);
  return text + (line > 0 ? std::to_string(line) : "-");
}

}  // namespace

int SongArgument(const std::string& text) {
  if (!AllDigits(text)) throw UsageError{"SONG '" + text + "' is not a decimal number"};
  // A number too long for int lies outside every header's count: the operation says so.
  return text.size() > 9 ? -1 : std::stoi(text);
}

int PassesArgument(const std::string& text) {
  return NumberArgument("--passes", text, 1, kMaxMidiPasses);
}

Game GameArgument(const std::string& text) {
  Game game = Game::Rockman3;
  if (text.size() != 1 || !GameOfNumber(text[0] - '0', game))
    throw UsageError{"--game '" + text + "' is not 3, 4, 5 or 6"};
  return game;
}

void Trace(const Args& args, GameChoice game, std::ostream& out) {
  const int song = SongArgument(args[1]);
  const int frames =
      args.size() > 2 ? NumberArgument("FRAMES", args[2], 0, kMaxTraceFrames) : kDefaultTraceFrames;
  const TraceOutcome trace = TraceSong(args[0], song, frames, game);
  for (const RegisterWrite& write : trace.writes) out << TraceLine(write) << '\n';
  Show(trace.outcome, out);
}

void Notes(const Args& args, GameChoice game, std::ostream& out) {
  const SongNotesOutcome notes = ListSongNotes(args[0], SongArgument(args[1]), game);
  Show(notes.outcome, out);
  const std::vector<SongNote>& list = notes.song.notes;
  for (int c = 0; c < kDriverChannels; ++c) {
    out << kChannelNames[static_cast<size_t>(c)] << "\n";
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].channel == c) out << NoteLine(list[i], notes.lines[i]) << "\n";
  }
}

void Midi(const Args& args, int passes, GameChoice game, std::ostream& out, std::ostream& err) {
  Show(SaveSongMidi(args[0], SongArgument(args[1]), passes, args[2], game), out, err);
}

}  // namespace veltrano::cli
