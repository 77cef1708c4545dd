#include "play/RenderModule.h"

#include <exception>
#include <type_traits>

#include "play/WavRender.h"

extern "C" __attribute__((visibility("default"))) bool VeltranoRenderRequestToWavBytes(
    veltrano::ConstByteSpan image, const veltrano::RenderRequest& request, veltrano::Bytes& wav,
    std::string& error) {
  try {
    wav = veltrano::RenderSongToWavBytes(image, request);
    return true;
  } catch (const std::exception& thrown) {
    error = thrown.what();
    return false;
  }
}

static_assert(
    std::is_same_v<decltype(&VeltranoRenderRequestToWavBytes), veltrano::RenderModuleEntry>);
