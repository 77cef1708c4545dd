#include "play/RenderSong.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cctype>

#include "model/SongLength.h"
#include "play/NsfPlayer.h"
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

Bytes RenderedWav(RenderModuleEntry render, const RenderRequest& request) {
  Bytes wav;
  std::string error;
  if (!render(LoadedImage(), request, wav, error)) throw Exception(error);
  return wav;
}

bool EndsWithWav(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".wav";
}

}  // namespace

void UseTheSongsOwnLength(RenderRequest& request) {
  SongLength length;
  try {
    length = MeasureSound(LoadedImage(), GameToPlay(LoadedImage(), request.game), request.song - 1);
  } catch (const Exception&) {
    return;  // the render itself tells why the song cannot be played
  }
  if (length.kind == SongLength::Kind::NoEnd) return;
  const bool loops = length.kind == SongLength::Kind::Loops;
  const double fade = loops ? kLoopFadeMs / 1000.0 : 0;
  const double played = loops ? SecondsOfFrames(length.intro + 2 * length.loop) + fade
                              : SecondsOfFrames(length.end) + 1;
  request.seconds = std::min(played, kMaxRenderSeconds);
  request.fadeSeconds = fade;
}

std::string StemPath(const std::string& wavPath, const std::string& voiceName) {
  const size_t nameEnd = EndsWithWav(wavPath) ? wavPath.size() - 4 : wavPath.size();
  return wavPath.substr(0, nameEnd) + "-" + voiceName + ".wav";
}

std::vector<Outcome> RenderLoadedSong(const RenderRequest& request, const std::string& wavPath,
                                      bool stems) {
  const RenderModuleEntry render = LoadRenderModule();
  std::vector<Outcome> outcomes = {SaveBytesAs(wavPath, RenderedWav(render, request))};
  // The model needs no driver code in the image.
  if (!request.model && !LoadedNsfHasDriverCode())
    outcomes[0].warnings.push_back(Plain(kMsgNoSoundDriver));
  for (int voice = 0; stems && voice < kVoiceCount && !outcomes.back().Refused(); ++voice) {
    RenderRequest alone = request;
    alone.mutedVoices = kAllVoicesMask & ~(1 << voice);
    outcomes.push_back(
        SaveBytesAs(StemPath(wavPath, kVoiceFileNames[voice]), RenderedWav(render, alone)));
  }
  return outcomes;
}

}  // namespace veltrano
