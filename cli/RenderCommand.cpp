#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "cli/CommandImpl.h"
#include "files/Operations.h"
#include "play/PlayMessages.h"
#include "play/RenderModule.h"
#include "play/WavRender.h"

namespace veltrano::cli {

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Decimal digits only; a number too long for int is out of every song range anyway.
int SongArgument(const std::string& text) {
  if (!AllDigits(text)) throw UsageError{"SONG '" + text + "' is not a decimal number"};
  return text.size() > 9 ? -1 : std::stoi(text);
}

// Digits with at most one decimal point ("90", "2.5"), above zero.
double SecondsArgument(const std::string& text) {
  const UsageError wrong{"SECONDS '" + text + "' is not a number of seconds above 0"};
  const size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "0" : text.substr(point + 1);
  if (!AllDigits(whole) || !AllDigits(fraction)) throw wrong;
  const double seconds = std::strtod(text.c_str(), nullptr);
  if (!(seconds > 0)) throw wrong;
  return seconds;
}

Exception CannotRender(const std::string& reason) {
  return Exception(CannotWriteWavMessage(reason));
}

// The folder of this program's own file, so that the module comes from where the program
// was installed and never from a search path or the current folder.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path)
    throw CannotRender("/proc/self/exe");
  const std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

RenderModuleEntry LoadRenderModule() {
  const std::string path = ProgramFolder() + kRenderModulePath;
  // Never closed: it is loaded once, for the one command that runs.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw CannotRender(::dlerror());
  void* entry = ::dlsym(module, kRenderModuleEntryName);
  if (entry == nullptr) throw CannotRender(::dlerror());
  return reinterpret_cast<RenderModuleEntry>(entry);
}

Bytes RenderedWav(ConstByteSpan image, int song, double seconds) {
  Bytes wav;
  std::string error;
  if (!LoadRenderModule()(image, song, seconds, wav, error)) throw Exception(error);
  return wav;
}

}  // namespace

// The image as loaded is what is heard: the same bytes the window's player gets.
void Render(const Args& args, std::ostream& out) {
  const int song = SongArgument(args[1]);
  const double seconds = args.size() > 3 ? SecondsArgument(args[3]) : kDefaultRenderSeconds;
  Show(OpenNsf(args[0]), out);
  Show(SaveBytesAs(args[2], RenderedWav(LoadedImage(), song, seconds)), out);
}

}  // namespace veltrano::cli
