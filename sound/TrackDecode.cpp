#include "sound/TrackDecode.h"

#include "sound/JumpTargets.h"
#include "sound/MusicDecoder.h"
#include "sound/SoundEffectDecoder.h"
#include "sound/TrackKinds.h"

namespace veltrano {

DecodedTrack DecodeTrackLines(int offset, ConstByteSpan data) {
  if (offset == kNullTrackOffset) return {TrackKind::Null, {InfoOf(TrackKind::Null).header}, {}};
  return WalkByte(data, offset) != 0 ? DecodeSoundEffect(offset, data)
                                     : DecodeMusicTrack(offset, data);
}

}  // namespace veltrano
