#pragma once
// A song of an NSF image rendered to a WAV file, for scripts and machines without sound.

#include <string>

#include "model/DriverModel.h"
#include "sound/RockmanNsfConst.h"

namespace veltrano {

inline constexpr double kDefaultRenderSeconds = 60;
inline constexpr double kRenderFadeSeconds = 3;
// A WAV is built in memory before it replaces the file; this bounds that memory.
inline constexpr double kMaxRenderSeconds = 600;

// Where a render may start at the latest: getting there is played, if unheard.
inline constexpr double kMaxRenderStartSeconds = 3600;

// What one render plays: song `song` (from 1), from startSeconds into it, `seconds` long,
// the voices of mutedVoices (bits of VoiceBit) silent; through the emulator running the
// image's own driver code, or, with `model`, through the driver model of `game` and the
// sound chip synthesizer (which need no driver code in the image).
struct RenderRequest {
  int song = 1;
  double seconds = kDefaultRenderSeconds;
  double startSeconds = 0;
  int mutedVoices = 0;
  // The fade at the end, as much of the length as it takes when longer.
  double fadeSeconds = kRenderFadeSeconds;
  bool model = false;
  GameChoice game = std::nullopt;  // none: the image's own game
};

// The WAV file's bytes: 16-bit stereo at kSampleRate, `seconds` long, fading to silence
// over the last fadeSeconds (all of it when shorter). Throws Exception for a song
// outside the header's count, a length outside (0, kMaxRenderSeconds] or an emulator error.
// startSeconds is within [0, kMaxRenderStartSeconds].
Bytes RenderSongToWavBytes(ConstByteSpan image, const RenderRequest& request);

// The same bytes replacing the file at path as a whole: a failure leaves no torn file.
void RenderSongToWav(ConstByteSpan image, int song, const std::string& path,
                     double seconds = kDefaultRenderSeconds);

}  // namespace veltrano
