#include "sound/TrackDecode.h"

#include "sound/TrackKinds.h"
#include "sound/internal/MusicDecoder.h"
#include "sound/internal/SoundEffectDecoder.h"
#include "sound/internal/WalkBounds.h"

namespace veltrano {

DecodedTrack DecodeTrackLines(int offset, ConstByteSpan data) {
  if (offset == kNullTrackOffset) return {TrackKind::Null, {InfoOf(TrackKind::Null).header}, {}};
  return WalkByte(data, offset) != 0 ? DecodeSoundEffect(offset, data)
                                     : DecodeMusicTrack(offset, data);
}

}  // namespace veltrano
