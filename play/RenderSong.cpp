#include "play/RenderSong.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "play/PlayMessages.h"
#include "play/RenderModule.h"

namespace veltrano {

namespace {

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

Outcome RenderLoadedSong(int song, double seconds, const std::string& wavPath) {
  Outcome outcome = SaveBytesAs(wavPath, RenderedWav(LoadedImage(), song, seconds));
  if (!LoadedNsfHasDriverCode()) outcome.warnings.push_back(Plain(kMsgNoSoundDriver));
  return outcome;
}

}  // namespace veltrano
