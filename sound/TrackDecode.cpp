#include "sound/TrackDecode.h"

#include "sound/JumpTargets.h"
#include "sound/MusicDecoder.h"
#include "sound/SoundEffectDecoder.h"
#include "sound/TrackKinds.h"

namespace veltrano {

Lines DecodeTrackLines(int offset, ConstByteSpan data, TrackKind& kind) {
  // Labels are numbered per track, and the sound-effect walk relies on an empty table.
  ResetJumpTargets();
  if (offset == kNullTrackOffset) {
    kind = TrackKind::Null;
    return {InfoOf(kind).header};
  }
  kind = WalkByte(data, offset) != 0 ? TrackKind::SoundEffect : TrackKind::Music;
  return kind == TrackKind::SoundEffect ? DecodeSoundEffect(offset, data)
                                        : DecodeMusicTrack(offset, data);
}

}  // namespace veltrano
