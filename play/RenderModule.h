#pragma once
// The WAV renderer as a module of its own, so that the emulator and the sound file library
// are loaded by the one command that renders and not at every start of the command-line
// tool, where they were most of its start-up time.

#include <string>

#include "play/WavRender.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

// The module's file, found relative to the program's own folder.
inline constexpr const char* kRenderModulePath = "../lib/veltrano/veltrano-render.so";
// The module's one entry point, by this name, of type RenderModuleEntry.
inline constexpr const char* kRenderModuleEntryName = "VeltranoRenderRequestToWavBytes";

// RenderSongToWavBytes: true with the WAV's bytes in wav, or false with the error's text in
// error, since an exception is not to cross from the module into the program that loaded it.
using RenderModuleEntry = bool (*)(ConstByteSpan image, const RenderRequest& request, Bytes& wav,
                                   std::string& error);

}  // namespace veltrano
