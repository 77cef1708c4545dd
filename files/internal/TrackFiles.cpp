#include "files/internal/TrackFiles.h"

#include "disk/TextFile.h"
#include "sound/ModDefs.h"
#include "sound/TrackEncode.h"
#include "sound/TrackKinds.h"

namespace veltrano {

std::string DecodeTrack(int offset, const std::string& baseName, ConstByteSpan data) {
  return WriteDecodedTrack(DecodeTrackLines(offset, data), baseName);
}

std::string WriteDecodedTrack(const DecodedTrack& track, const std::string& baseName) {
  const std::string fileName = baseName + InfoOf(track.kind).fileSuffix;
  WriteTextLines(fileName, track.lines);
  return fileName;
}

bool DecodeModDefs(const std::string& fileName, ConstByteSpan image) {
  Lines lines;
  if (!ModDefLines(image, lines)) return false;
  WriteTextLines(fileName, lines);
  return true;
}

int EncodeTrack(const std::string& fileName, int startOffset, ByteSpan buffer, Warnings* warnings) {
  return EncodeTrackLines(ReadTextLines(fileName), fileName, startOffset, buffer, warnings);
}

int EncodeModDefs(const std::string& fileName, int startOffset, ByteSpan buffer) {
  return EncodeModDefLines(ReadTextLines(fileName), fileName, startOffset, buffer);
}

}  // namespace veltrano
