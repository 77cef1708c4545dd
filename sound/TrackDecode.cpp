#include "sound/TrackDecode.h"

#include "files/TextFile.h"
#include "sound/JumpTargets.h"
#include "sound/MusicDecoder.h"
#include "sound/SoundEffectDecoder.h"

namespace veltrano {

Lines DecodeTrackLines(int offset, ConstByteSpan data, std::string& suffix) {
  // Labels are numbered per track, and the sound-effect walk relies on an empty table.
  ResetJumpTargets();
  if (offset == kNullTrackOffset) {
    suffix = kNullSuffix;
    return {"#null"};
  }
  if (WalkByte(data, offset) != 0) {
    suffix = kSoundEffectSuffix;
    return DecodeSoundEffectLines(offset, data);
  }
  suffix = kMusicSuffix;
  return DecodeMusicLines(offset, data);
}

std::string DecodeTrack(int offset, const std::string& baseName, ConstByteSpan data) {
  std::string suffix;
  const Lines lines = DecodeTrackLines(offset, data, suffix);
  const std::string fileName = baseName + suffix;
  WriteTextLines(fileName, lines);
  return fileName;
}

}  // namespace veltrano
