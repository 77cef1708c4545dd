#include "cli/Commands.h"

#include <functional>
#include <ostream>

#include "cli/CommandImpl.h"
#include "files/Operations.h"

namespace veltrano::cli {

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  veltrano-cli tracks  NSF\n"
    "  veltrano-cli decode  NSF INDEX [DIR]\n"
    "  veltrano-cli moddefs NSF [FILE]\n"
    "  veltrano-cli export  NSF DIR\n"
    "  veltrano-cli write   NSF ADDRESS TRACKFILE OUT [--no-overwrite]\n"
    "  veltrano-cli build   NSF LISTFILE OUT\n"
    "  veltrano-cli rom     NSF TYPE ROM OUT\n"
    "  veltrano-cli render  NSF SONG OUT.wav [SECONDS]\n"
    "  veltrano-cli map     NSF\n"
    "  veltrano-cli --help | --version\n";

struct Command {
  const char* name;
  size_t minArgs;
  size_t maxArgs;
  std::function<void(const Args&, std::ostream& out, std::ostream& err)> run;
};

// A command that prints nothing but its result and its failure.
template <void (*Run)(const Args&, std::ostream&)>
void OutOnly(const Args& args, std::ostream& out, std::ostream&) {
  Run(args, out);
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"tracks", 1, 1, OutOnly<Tracks>},   {"decode", 2, 3, OutOnly<Decode>},
      {"moddefs", 1, 2, OutOnly<ModDefs>}, {"write", 4, 5, Write},
      {"build", 3, 3, OutOnly<Build>},     {"rom", 4, 4, OutOnly<Rom>},
      {"export", 2, 2, OutOnly<Export>},   {"render", 3, 4, OutOnly<Render>},
      {"map", 1, 1, OutOnly<Map>},
  };
  return commands;
}

int Usage(std::ostream& err) {
  err << kUsage;
  return 2;
}

int Run(const Command& command, const Args& args, std::ostream& out, std::ostream& err) {
  try {
    command.run(args, out, err);
    return 0;
  } catch (const UsageError&) {
    return Usage(err);
  } catch (const Refusal& refusal) {
    err << refusal.message.Composed() << "\n";
  } catch (const std::exception& error) {
    err << error.what() << "\n";
  }
  return 1;
}

}  // namespace

void Show(const Outcome& outcome, std::ostream& out) {
  if (!outcome.written.empty()) out << outcome.written << "\n";
  if (outcome.Refused()) throw Refusal{outcome.refusal};
  if (!outcome.notice.empty()) out << outcome.notice << "\n";
}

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
    return Run(command, rest, out, err);
  }
  err << "veltrano-cli: unknown command '" << args[0] << "'\n";
  return Usage(err);
}

}  // namespace veltrano::cli
