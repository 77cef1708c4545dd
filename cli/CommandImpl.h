#pragma once
// What the command implementations share with the dispatcher.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "model/DriverModel.h"
#include "sound/Errors.h"

namespace veltrano {
struct Outcome;
}

namespace veltrano::cli {

// The operands of a command, options taken out; optional ones given only when present.
using Args = std::vector<std::string>;

// A refusal that the desktop application tells in a plain message box: exit status 1.
struct Refusal {
  Message message;
};

// A command line that is wrong in a way the table cannot tell (an INDEX that is no
// number): exit status 2, the reason on one line.
struct UsageError {
  std::string reason;
};

// Prints the file an action wrote and, when it went through, its notice; a refusal ends
// the command (exit status 1).
void Show(const Outcome& outcome, std::ostream& out);
// The same, after the outcome's warnings on err.
void Show(const Outcome& outcome, std::ostream& out, std::ostream& err);
// Loads NSF for one of the actions the window offers only while a track is listed: an NSF
// without one is refused as the window's disabled buttons refuse it.
void OpenNsfWithTracks(const std::string& path, std::ostream& out);

// INDEX as decimal digits or as hex digits after "0x"; a UsageError for anything else.
int TrackIndex(const std::string& text);

// One function per command; operands as counted by the dispatcher's table, the options
// the command takes as flags. Those given err tell there what they did as asked but the
// user should know (a warning, an earlier file kept as NAME~).
void Tracks(const Args& args, std::ostream& out);
void ModDefs(const Args& args, std::ostream& out, std::ostream& err);
// Warnings go to err; the command goes on after them unless noOverwrite.
void Write(const Args& args, bool noOverwrite, std::ostream& out, std::ostream& err);
// Warnings go to err, as for Write.
void Build(const Args& args, std::ostream& out, std::ostream& err);
// Builds as Build does, then again on every change of the files the list reads, until
// SIGINT or SIGTERM; a failed round tells why on err and leaves OUT as the last good build.
void Watch(const Args& args, std::ostream& out, std::ostream& err);
// A ROM that is not TYPE's game is refused unless anyGame.
void Rom(const Args& args, bool anyGame, std::ostream& out);
void Decode(const Args& args, std::ostream& out, std::ostream& err);
void Export(const Args& args, std::ostream& out, std::ostream& err);
// From start (the --start text) when given, each voice alone beside OUT as well when stems;
// a warning (an image without a sound driver) goes to err.
// How render plays: from where, with stems, through the model of which game's driver.
struct RenderChoices {
  std::optional<std::string> start;
  bool stems = false;
  bool model = false;
  GameChoice game = std::nullopt;
};
void Render(const Args& args, const RenderChoices& choices, std::ostream& out, std::ostream& err);
// The frames trace runs when FRAMES is not given: ten seconds.
inline constexpr int kDefaultTraceFrames = 600;
// One line per register write, as game's driver makes them; a refusal after the writes
// made before it.
void Trace(const Args& args, GameChoice game, std::ostream& out);
// SONG as decimal digits (-1 past int, which every song count refuses); a UsageError for
// anything else.
int SongArgument(const std::string& text);
// --passes: 1 to kMaxMidiPasses.
int PassesArgument(const std::string& text);
// Per channel a heading, then a line per note: frame, frames, pitch, MIDI key, text line.
void Notes(const Args& args, GameChoice game, std::ostream& out);
// Saves the song as a MIDI file, its loop unrolled passes times; a warning (no music notes)
// goes to err.
void Midi(const Args& args, int passes, GameChoice game, std::ostream& out, std::ostream& err);
// One line per listed track: its song number, its kind and how long it plays under game's
// driver, or why the driver cannot run it.
void Info(const Args& args, GameChoice game, std::ostream& out);
// NSF with its songs' lengths, as an NSFe or as a playlist; titles names the file of one
// title a line ("" for none); warnings (a song left at the player's default) go to err.
void Nsfe(const Args& args, const std::string& titles, GameChoice game, std::ostream& out,
          std::ostream& err);
void M3u(const Args& args, const std::string& titles, GameChoice game, std::ostream& out,
         std::ostream& err);
// The game --game names (3, 4, 5 or 6); a UsageError for anything else.
Game GameArgument(const std::string& text);
// Every ROM type's room, or only romType's.
void Map(const Args& args, std::optional<int> romType, std::ostream& out);
// The ROM type veltrano-cli's TYPE names; a UsageError for any other.
int RomTypeOf(const std::string& name);
void Patch(const Args& args, std::ostream& out);
void Apply(const Args& args, std::ostream& out);
// Below romType's limit when given; warnings go to err.
void Place(const Args& args, std::optional<int> romType, std::ostream& out, std::ostream& err);

}  // namespace veltrano::cli
