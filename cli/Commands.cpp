#include "cli/Commands.h"

#include <cstdlib>
#include <functional>
#include <ostream>

#include "files/NsfFile.h"
#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/ModDefs.h"
#include "sound/Numbers.h"
#include "sound/TrackTable.h"

namespace veltrano::cli {

namespace {

using Args = std::vector<std::string>;

constexpr const char* kUsage =
    "usage:\n"
    "  veltrano-cli tracks  NSF\n"
    "  veltrano-cli decode  NSF INDEX [DIR]\n"
    "  veltrano-cli moddefs NSF [FILE]\n"
    "  veltrano-cli export  NSF DIR\n"
    "  veltrano-cli write   NSF ADDRESS TRACKFILE OUT\n"
    "  veltrano-cli build   NSF LISTFILE OUT\n"
    "  veltrano-cli rom     NSF TYPE ROM OUT\n"
    "  veltrano-cli --help | --version\n";

// A refusal that the desktop application tells in a plain message box.
struct Refusal {
  std::string message;
};

struct Command {
  const char* name;
  size_t minArgs;
  size_t maxArgs;
  std::function<void(const Args&, std::ostream&)> run;
};

const char* KindWord(TrackKind kind) {
  switch (kind) {
    case TrackKind::Music: return "music";
    case TrackKind::SoundEffect: return "se";
    case TrackKind::Null: return "null";
  }
  return "";
}

void Tracks(const Args& args, std::ostream& out) {
  LoadNsf(args[0]);
  const std::vector<int> addresses = ScanTrackTable(NsfImage());
  out << "tracks: " << addresses.size() << "\n";
  for (size_t i = 0; i < addresses.size(); ++i) {
    const int index = static_cast<int>(i);
    out << Hex2(index) << "(" << index << ") $" << Hex4(addresses[i]) << " "
        << KindWord(GetTrackKind(NsfImage(), index)) << "\n";
  }
}

void ModDefs(const Args& args, std::ostream& out) {
  LoadNsf(args[0]);
  const std::string file =
      args.size() > 1 ? args[1] : PathWithoutExtension(args[0]) + "_moddef.txt";
  if (!DecodeModDefs(file, NsfImage())) throw Refusal{kMsgInvalidData};
  out << file << "\n";
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"tracks", 1, 1, Tracks},
      {"moddefs", 1, 2, ModDefs},
  };
  return commands;
}

int Usage(std::ostream& err) {
  err << kUsage;
  return 2;
}

}  // namespace

int RunCommandLine(const Args& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << "veltrano-cli " << VELTRANO_VERSION << "\n";
    return 0;
  }
  if (args.empty()) return Usage(err);
  for (const Command& command : Commands()) {
    if (args[0] != command.name) continue;
    const Args rest(args.begin() + 1, args.end());
    if (rest.size() < command.minArgs || rest.size() > command.maxArgs) return Usage(err);
    try {
      command.run(rest, out);
      return 0;
    } catch (const Refusal& refusal) {
      err << refusal.message << "\n";
    } catch (const std::exception& error) {
      err << error.what() << "\n";
    }
    return 1;
  }
  err << "veltrano-cli: unknown command '" << args[0] << "'\n";
  return Usage(err);
}

}  // namespace veltrano::cli
