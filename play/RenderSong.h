#pragma once
// The render as an operation of veltrano-cli: the loaded image, as the operations give it,
// rendered by the renderer module and saved as a WAV file.

#include <string>

#include "files/Operations.h"

namespace veltrano {

// Renders song `song` of the loaded image, `seconds` long, and saves it as wavPath. The
// renderer module comes from the program's own folder (kRenderModulePath). Throws
// Exception when the module cannot be loaded or the render fails. An image without a sound
// driver renders silence: the outcome warns so.
Outcome RenderLoadedSong(int song, double seconds, const std::string& wavPath);

}  // namespace veltrano
