#include "play/RenderModule.h"

#include <exception>
#include <type_traits>

#include "play/WavRender.h"

extern "C" __attribute__((visibility("default"))) bool VeltranoRenderSongToWavBytes(
    veltrano::ConstByteSpan image, int song, double seconds, veltrano::Bytes& wav,
    std::string& error) {
  try {
    wav = veltrano::RenderSongToWavBytes(image, song, seconds);
    return true;
  } catch (const std::exception& thrown) {
    error = thrown.what();
    return false;
  }
}

static_assert(std::is_same_v<decltype(&VeltranoRenderSongToWavBytes), veltrano::RenderModuleEntry>);
