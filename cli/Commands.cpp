#include "cli/Commands.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

#include "cli/CommandImpl.h"
#include "cli/Terminal.h"
#include "files/Messages.h"
#include "files/Operations.h"
#include "play/WavRender.h"
#include "sound/RomLayout.h"

namespace veltrano::cli {

namespace {

struct Operand {
  std::string name;
  std::string help;
  bool optional = false;
};

struct Option {
  std::string name;
  std::string help;
  std::string value = "";  // the name of the value that follows it; empty for a flag

  std::string Usage() const { return value.empty() ? name : name + " " + value; }
};

// The options given, with their values ("" for a flag).
using Options = std::map<std::string, std::string>;

// One row per command: its usage line, its help and the "missing OUT" messages all come
// from here.
struct Command {
  std::string name;
  std::string summary;
  std::vector<Operand> operands;
  std::vector<Option> options;
  std::function<void(const Args&, const Options&, std::ostream& out, std::ostream& err)> run;

  size_t Required() const {
    return static_cast<size_t>(std::count_if(operands.begin(), operands.end(),
                                             [](const Operand& o) { return !o.optional; }));
  }
  // The option of that name, or nullptr.
  const Option* Takes(const std::string& option) const {
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&](const Option& o) { return o.name == option; });
    return found == options.end() ? nullptr : &*found;
  }
};

// A command that prints nothing but its result and its failure, and takes no option.
template <void (*Run)(const Args&, std::ostream&)>
void OutOnly(const Args& args, const Options&, std::ostream& out, std::ostream&) {
  Run(args, out);
}

// A command that takes no option and tells its warnings on err.
template <void (*Run)(const Args&, std::ostream&, std::ostream&)>
void OutAndErr(const Args& args, const Options&, std::ostream& out, std::ostream& err) {
  Run(args, out, err);
}

constexpr const char* kNoOverwrite = "--no-overwrite";
constexpr const char* kRomOption = "--rom";
constexpr const char* kForce = "--force";
constexpr const char* kStart = "--start";
constexpr const char* kStems = "--stems";
constexpr const char* kGame = "--game";
constexpr const char* kModel = "--model";
constexpr const char* kTitles = "--titles";
constexpr const char* kPasses = "--passes";
const Operand kNsf = {"NSF", "an NSF file of Rockman 3-6"};
const Operand kSong = {"SONG", "the song number: decimal, from 1 as NSF players number songs"};

const Option kGameOption = {
    kGame,
    "the game whose driver plays it: 3, 4, 5 or 6 (default: the game whose own image has as "
    "many tracks, else 3)",
    "N"};
const Option kTitlesOption = {
    kTitles, "a text file of one title a line, line 1 for song 1 (CP932, or UTF-8 with a BOM)",
    "FILE"};

GameChoice GameOption(const Options& options) {
  const auto game = options.find(kGame);
  if (game == options.end()) return std::nullopt;
  return GameArgument(game->second);
}

std::string TitlesOption(const Options& options) {
  const auto titles = options.find(kTitles);
  return titles == options.end() ? "" : titles->second;
}

// The ROM type --rom names, if given.
std::optional<int> RomOption(const Options& options) {
  const auto rom = options.find(kRomOption);
  if (rom == options.end()) return std::nullopt;
  return RomTypeOf(rom->second);
}

std::string Seconds(double seconds) { return std::to_string(static_cast<int>(seconds)); }

std::string RomTypeHelp() {
  std::string names;
  for (int type = 0; type < kRomTypes; ++type) {
    const char* separator = type == 0 ? "" : type + 1 == kRomTypes ? " or " : ", ";
    names += separator + std::string(RomTypeTable[static_cast<size_t>(type)].cliName);
  }
  return "the ROM type: " + names +
         " (the ROM type list in order: Rockman 3, 4, 5, 6, Rockman 4 extended)";
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"tracks",
       "List the tracks of NSF as the main window does: index, address and kind.",
       {kNsf},
       {},
       OutOnly<Tracks>},
      {"decode",
       "Write track INDEX of NSF as a text file into DIR; print the path written.",
       {kNsf,
        {"INDEX", "the track number: decimal, or hex with 0x; from 0, below the listed count"},
        {"DIR", "the folder to write into (default: the current folder)", true}},
       {},
       OutAndErr<Decode>},
      {"moddefs",
       "Write the modulation definitions of NSF as a text file; print the path written.",
       {kNsf,
        {"FILE", "the file to write (default: NSF's path with _moddef.txt for its extension)",
         true}},
       {},
       OutAndErr<ModDefs>},
      {"export",
       "Write every track, the definitions and the list file of NSF into DIR.",
       {kNsf, {"DIR", "the folder to write into; it must exist"}},
       {},
       OutAndErr<Export>},
      {"write",
       "Assemble TRACKFILE into NSF at ADDRESS and save the whole image as OUT.",
       {kNsf,
        {"ADDRESS", "where the track goes: hex digits without '$', as 8A08"},
        {"TRACKFILE", "a track text file (first line #music, #se or #null)"},
        {"OUT", "the NSF file to write (replaced without asking)"}},
       {{kNoOverwrite,
         "refuse, instead of warning, a track that would run over another track's bytes, "
         "the definitions or the end of the data"}},
       [](const Args& args, const Options& options, std::ostream& out, std::ostream& err) {
         Write(args, options.count(kNoOverwrite) > 0, out, err);
       }},
      {"place",
       "Assemble TRACKFILE for track INDEX of NSF where it fits, point the track table at it "
       "and save the whole image as OUT; print the address used.",
       {kNsf,
        {"INDEX", "the track to replace: decimal, or hex with 0x, as for decode"},
        {"TRACKFILE", "a track text file (first line #music, #se or #null)"},
        {"OUT", "the NSF file to write (replaced without asking)"}},
       {{kRomOption, "use only the space below this ROM type's limit (TYPE as for rom)", "TYPE"}},
       [](const Args& args, const Options& options, std::ostream& out, std::ostream& err) {
         Place(args, RomOption(options), out, err);
       }},
      {"build",
       "Build a new NSF from LISTFILE on NSF as the base and save it as OUT.",
       {kNsf,
        {"LISTFILE", "a list file as the export writes it"},
        {"OUT", "the NSF file to write (replaced without asking)"}},
       {},
       OutAndErr<Build>},
      {"watch",
       "Build as build does, then build again whenever LISTFILE, its definitions or one of "
       "its tracks is saved, until Ctrl-C; one line per build, errors on standard error.",
       {kNsf,
        {"LISTFILE", "a list file as the export writes it"},
        {"OUT", "the NSF file to write (replaced by each build that goes through)"}},
       {},
       OutAndErr<Watch>},
      {"rom",
       "Copy the sound data of NSF into ROM and save the result as OUT.",
       {kNsf,
        {"TYPE", RomTypeHelp()},
        {"ROM", "the ROM image to copy into"},
        {"OUT", "the ROM file to write (may be ROM itself)"}},
       {{kForce,
         "write even into a ROM that does not look like TYPE's game (no iNES signature, or "
         "no driver at the start of TYPE's first sound bank: a driver another hack moved)"}},
       [](const Args& args, const Options& options, std::ostream& out, std::ostream&) {
         Rom(args, options.count(kForce) > 0, out);
       }},
      {"render",
       "Render song SONG of NSF to a 16-bit stereo 44.1 kHz WAV file.",
       {kNsf,
        {"SONG", "the song number: decimal, from 1 as NSF players number songs"},
        {"OUT.wav", "the WAV file to write"},
        {"SECONDS",
         "the length, as 90 or 2.5, up to " + Seconds(kMaxRenderSeconds) + " (the last " +
             Seconds(kRenderFadeSeconds) +
             " fade out); without it, the song's own length as the driver model finds it: "
             "its intro, two passes and a 10 s fade for a song that loops, to its end and 1 s "
             "more for one that ends, " +
             Seconds(kDefaultRenderSeconds) + " when it finds neither",
         true}},
       {{kStart,
         "start that far into the song, as 90 or 2.5, up to " + Seconds(kMaxRenderStartSeconds) +
             " (default 0)",
         "SECONDS"},
        {kStems,
         "also write each voice alone beside OUT.wav, with its length and fade: "
         "NAME-square1.wav, NAME-square2.wav, NAME-triangle.wav, NAME-noise.wav and "
         "NAME-dpcm.wav, NAME being OUT.wav without .wav"},
        {kModel,
         "play the song through Veltrano's model of the sound driver and of the sound chip "
         "instead of the NSF's own driver code, so that an NSF without a driver sounds too"},
        {kGame,
         "with --model, the game whose driver plays it: 3, 4, 5 or 6 (default: the game "
         "whose own image has as many tracks, else 3)",
         "N"}},
       [](const Args& args, const Options& options, std::ostream& out, std::ostream& err) {
         const auto start = options.find(kStart);
         const auto game = options.find(kGame);
         RenderChoices choices;
         if (start != options.end()) choices.start = start->second;
         choices.stems = options.count(kStems) > 0;
         choices.model = options.count(kModel) > 0;
         if (game != options.end()) choices.game = GameArgument(game->second);
         Render(args, choices, out, err);
       }},
      {"trace",
       "Print what the sound driver writes to the sound chip for song SONG of NSF, one line "
       "per register write: the frame, the register and the value in hex (\"12 4002=FD\"); "
       "frame 0 is the call that starts the song, frame k the k-th call after it.",
       {kNsf,
        {"SONG", "the song number: decimal, from 1 as NSF players number songs"},
        {"FRAMES",
         "the last frame, from 0 to " + std::to_string(kMaxTraceFrames) + " (default " +
             std::to_string(kDefaultTraceFrames) + ": frames 0 to 600)",
         true}},
       {kGameOption},
       [](const Args& args, const Options& options, std::ostream& out, std::ostream&) {
         Trace(args, GameOption(options), out);
       }},
      {"notes",
       "Print the notes song SONG of NSF plays, channel by channel (SQ1, SQ2, TRI, NOI, a "
       "heading line each), through its intro and one pass of its loop (every channel to the "
       "same tick) or to its end: one "
       "line per note, tied notes in the note they continue, rests left out: the frame it "
       "is first heard in (as trace numbers frames), its frames until the channel's next "
       "note or rest, its pitch (C4 = MIDI 60; noise: its value, as N5), its MIDI key and "
       "the line of the track's decoded text file its note byte stands on (\"  120    24  "
       "A4   69  line 17\").",
       {kNsf, kSong},
       {kGameOption},
       [](const Args& args, const Options& options, std::ostream& out, std::ostream&) {
         Notes(args, GameOption(options), out);
       }},
      {"midi",
       "Save song SONG of NSF as a Standard MIDI File (type 1, 48 ticks a quarter note): a "
       "track of tempos, each at the tick its tempo command is read, with a \"loop\" marker "
       "where the loop starts, then SQ1, SQ2, TRI and NOI on MIDI channels 1, 2, 3 and 10, "
       "tied notes as one, the velocity from the channel's volume (the attack's peak); the "
       "loop played as many passes as asked. A glide of the pitch bend (a note, or a tied "
       "note, read at a bend rate) becomes pitch-bend events, one a frame as the period "
       "moves, back to the centre when it arrives or at the next note; the squares' and "
       "the triangle's tracks open with a bend range of 24 semitones (RPN 0), and a glide "
       "wider than that is written as far as the range goes. Vibrato is left out, and the "
       "noise is never bent.",
       {kNsf, kSong, {"OUT.mid", "the MIDI file to write (replaced without asking)"}},
       {{kPasses,
         "the passes of the loop to write, from 1 to " + std::to_string(kMaxMidiPasses) +
             " (default 2)",
         "N"},
        kGameOption},
       [](const Args& args, const Options& options, std::ostream& out, std::ostream& err) {
         const auto passes = options.find(kPasses);
         Midi(args, passes == options.end() ? 2 : PassesArgument(passes->second),
              GameOption(options), out, err);
       }},
      {"info",
       "Print for each listed track its song number, its kind and how long it plays: \"SONG "
       "KIND intro FRAMES loop FRAMES\" for a song that loops (the frame its looped part "
       "starts, the frames of one pass: until every looping channel has come round "
       "together), \"SONG KIND ends FRAMES\" for one that ends; then "
       "the same as minutes and seconds (60.0988 frames a second). A track the driver cannot "
       "run tells why on its line.",
       {kNsf},
       {kGameOption},
       [](const Args& args, const Options& options, std::ostream& out, std::ostream&) {
         Info(args, GameOption(options), out);
       }},
      {"nsfe",
       "Save NSF as an NSFe with each song's length: the intro and two passes then a fade of "
       "10 seconds for a song that loops, up to its end for one that ends.",
       {kNsf, {"OUT.nsfe", "the NSFe file to write (replaced without asking)"}},
       {kTitlesOption, kGameOption},
       [](const Args& args, const Options& options, std::ostream& out, std::ostream& err) {
         Nsfe(args, TitlesOption(options), GameOption(options), out, err);
       }},
      {"m3u",
       "Write the playlist NSF players read beside NSF: a line per song with its title, "
       "length, loop and fade, timed as for nsfe.",
       {kNsf,
        {"OUT.m3u",
         "the playlist to write (CP932; an earlier one of other content kept as "
         "OUT.m3u~)"}},
       {kTitlesOption, kGameOption},
       [](const Args& args, const Options& options, std::ostream& out, std::ostream& err) {
         M3u(args, TitlesOption(options), GameOption(options), out, err);
       }},
      {"map",
       "Show the ranges of the sound area each track and the definitions occupy, the free "
       "gaps, the totals and what each ROM type leaves of its room.",
       {kNsf},
       {{kRomOption, "show the room of this ROM type only (TYPE as for rom)", "TYPE"}},
       [](const Args& args, const Options& options, std::ostream& out, std::ostream&) {
         Map(args, RomOption(options), out);
       }},
      {"patch",
       "Make a patch that turns ORIGINAL into MODIFIED, as IPS or BPS by PATCH's extension.",
       {{"ORIGINAL", "the file as it was (a ROM or an NSF)"},
        {"MODIFIED", "the file as the hack made it"},
        {"PATCH",
         "the patch file to write: .ips or .bps, in either case (replaced without "
         "asking; IPS takes files up to 16 MiB)"}},
       {},
       OutOnly<Patch>},
      {"apply",
       "Apply the IPS or BPS patch PATCH to ROM and save the result as OUT.",
       {{"PATCH", "an IPS or BPS patch, told apart by its first bytes"},
        {"ROM", "the file the patch was made for"},
        {"OUT", "the file to write (may be ROM itself)"}},
       {},
       OutOnly<Apply>},
  };
  return commands;
}

std::string UsageLine(const Command& command) {
  std::string line = std::string(kProgramName) + " " + command.name;
  for (const Operand& operand : command.operands)
    line += " " + (operand.optional ? "[" + operand.name + "]" : operand.name);
  for (const Option& option : command.options) line += " [" + option.Usage() + "]";
  return line;
}

// A command's part of the help, short enough to stand in the whole help two columns in.
constexpr size_t kPartWidth = 77;

// text after prefix, broken at spaces so that no line runs past kPartWidth where the words
// allow, further lines indented to where the text started; every line after indent.
void PrintWrapped(const std::string& indent, const std::string& prefix, const std::string& text,
                  std::ostream& out) {
  const std::string hanging(prefix.size(), ' ');
  std::string line = prefix;
  size_t start = 0;
  while (start < text.size()) {
    const size_t space = text.find(' ', start);
    const std::string word = text.substr(start, space == std::string::npos ? space : space - start);
    start = space == std::string::npos ? text.size() : space + 1;
    const bool first = line.size() == hanging.size();
    if (!first && line.size() + 1 + word.size() > kPartWidth) {
      out << indent << line << "\n";
      line = hanging;
    }
    line += (line.size() == hanging.size() ? "" : " ") + word;
  }
  out << indent << line << "\n";
}

// The usage line, the summary and one line per argument, each line after indent.
void PrintCommandHelp(const Command& command, const std::string& indent, std::ostream& out) {
  size_t width = 0;
  for (const Operand& operand : command.operands) width = std::max(width, operand.name.size());
  for (const Option& option : command.options) width = std::max(width, option.Usage().size());
  const auto argument = [&](const std::string& name, const std::string& help) {
    PrintWrapped(indent, "    " + name + std::string(width + 2 - name.size(), ' '), help, out);
  };
  out << indent << UsageLine(command) << "\n";
  PrintWrapped(indent, "  ", command.summary, out);
  for (const Operand& operand : command.operands) argument(operand.name, operand.help);
  for (const Option& option : command.options) argument(option.Usage(), option.help);
}

void PrintHelp(std::ostream& out) {
  out << "Usage: " << kProgramName << " COMMAND ARGUMENT...\n"
      << "       " << kProgramName << " COMMAND --help\n"
      << "       " << kProgramName << " --help | --version\n"
      << "The desktop application's operations on Rockman 3-6 NSF files, from a shell.\n"
      << "\nCommands:\n";
  for (const Command& command : Commands()) {
    PrintCommandHelp(command, "  ", out);
    out << "\n";
  }
  out << "Options may come anywhere after COMMAND; '--' ends them, so that an argument\n"
      << "after it may start with '-'.\n"
      << "\nExit status:\n"
      << "  0  the operation completed\n"
      << "  1  the operation was refused or failed (the message on standard error)\n"
      << "  2  the command line is wrong\n";
}

int WrongCommandLine(const std::string& reason, std::ostream& err) {
  err << kProgramName << ": " << reason << "\n"
      << "Try '" << kProgramName << " --help'.\n";
  return 2;
}

bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }
bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

struct CommandLine {
  Args operands;
  Options options;
  bool help = false;
};

// Options anywhere before "--"; --help wins over any other fault. Throws UsageError.
CommandLine Parse(const Command& command, const Args& rest) {
  CommandLine line;
  std::optional<std::string> unknown;
  std::optional<std::string> valueMissing;
  bool optionsEnded = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    const std::string& arg = rest[i];
    const Option* option = nullptr;
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (optionsEnded || !IsOption(arg)) {
      line.operands.push_back(arg);
    } else if (IsHelp(arg)) {
      line.help = true;
    } else if ((option = command.Takes(arg)) == nullptr) {
      if (!unknown) unknown = arg;
    } else if (option->value.empty()) {
      line.options[arg] = "";
    } else if (i + 1 < rest.size()) {
      line.options[arg] = rest[++i];
    } else {
      valueMissing = option->value + " after " + arg;
    }
  }
  if (line.help) return line;
  if (unknown) throw UsageError{"unknown option '" + *unknown + "'"};
  if (valueMissing) throw UsageError{"missing " + *valueMissing};
  if (line.operands.size() < command.Required())
    throw UsageError{"missing " + command.operands[line.operands.size()].name};
  if (line.operands.size() > command.operands.size())
    throw UsageError{"extra operand '" + line.operands[command.operands.size()] + "'"};
  // An empty path is no file the user named: it never reaches the file layer.
  for (size_t i = 0; i < line.operands.size(); ++i)
    if (line.operands[i].empty()) throw UsageError{"empty " + command.operands[i].name};
  return line;
}

int Fail(const Message& message, std::ostream& err) {
  err << TerminalText(message);
  return 1;
}

int Run(const Command& command, const Args& rest, std::ostream& out, std::ostream& err) {
  try {
    const CommandLine line = Parse(command, rest);
    if (line.help) {
      PrintCommandHelp(command, "", out);
      return 0;
    }
    command.run(line.operands, line.options, out, err);
    return 0;
  } catch (const UsageError& error) {
    return WrongCommandLine(command.name + ": " + error.reason, err);
  } catch (const Refusal& refusal) {
    return Fail(refusal.message, err);
  } catch (const Exception& error) {
    return Fail(error.message(), err);
  } catch (const std::exception& error) {
    return Fail(Plain(error.what()), err);
  }
}

}  // namespace

void Show(const Outcome& outcome, std::ostream& out) {
  if (!outcome.written.empty()) out << outcome.written << "\n";
  if (outcome.Refused()) throw Refusal{outcome.refusal};
  if (!outcome.notice.empty()) out << outcome.notice << "\n";
}

void Show(const Outcome& outcome, std::ostream& out, std::ostream& err) {
  for (const Message& warning : outcome.warnings) err << TerminalText(warning);
  Show(outcome, out);
}

void OpenNsfWithTracks(const std::string& path, std::ostream& out) {
  Show(OpenNsf(path), out);
  if (ListedTrackCount() == 0) throw Refusal{Plain(kMsgNoTracks)};
}

int RunCommandLine(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return WrongCommandLine("missing command", err);
  if (IsHelp(args[0])) {
    PrintHelp(out);
    return 0;
  }
  if (args[0] == "--version") {
    out << kProgramName << " " << VELTRANO_VERSION << "\n";
    return 0;
  }
  for (const Command& command : Commands())
    if (args[0] == command.name) return Run(command, Args(args.begin() + 1, args.end()), out, err);
  if (IsOption(args[0])) return WrongCommandLine("unknown option '" + args[0] + "'", err);
  return WrongCommandLine("unknown command '" + args[0] + "'", err);
}

}  // namespace veltrano::cli
