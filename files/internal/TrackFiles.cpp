#include "files/internal/TrackFiles.h"

#include "disk/TextFile.h"
#include "sound/ModDefs.h"
#include "sound/TrackEncode.h"
#include "sound/TrackKinds.h"

namespace veltrano {

std::string DecodeTrack(int offset, const std::string& baseName, ConstByteSpan data,
                        KeptTextFiles& kept) {
  return WriteDecodedTrack(DecodeTrackLines(offset, data), baseName, kept);
}

std::string DecodeTrack(int offset, const std::string& baseName, ConstByteSpan data) {
  KeptTextFiles kept;
  return DecodeTrack(offset, baseName, data, kept);
}

std::string WriteDecodedTrack(const DecodedTrack& track, const std::string& baseName,
                              KeptTextFiles& kept) {
  const std::string fileName = baseName + InfoOf(track.kind).fileSuffix;
  kept.Write(fileName, track.lines);
  return fileName;
}

bool DecodeModDefs(const std::string& fileName, ConstByteSpan image, KeptTextFiles& kept) {
  Lines lines;
  if (!ModDefLines(image, lines)) return false;
  kept.Write(fileName, lines);
  return true;
}

bool DecodeModDefs(const std::string& fileName, ConstByteSpan image) {
  KeptTextFiles kept;
  return DecodeModDefs(fileName, image, kept);
}

int EncodeTrack(const std::string& fileName, int startOffset, ByteSpan buffer, Warnings* warnings) {
  return EncodeTrackLines(ReadTextLines(fileName), fileName, startOffset, buffer, warnings);
}

int EncodeModDefs(const std::string& fileName, int startOffset, ByteSpan buffer) {
  return EncodeModDefLines(ReadTextLines(fileName), fileName, startOffset, buffer);
}

}  // namespace veltrano
