#include "files/TrackFiles.h"

#include "files/TextFile.h"
#include "sound/ModDefs.h"
#include "sound/TrackDecode.h"
#include "sound/TrackEncode.h"
#include "sound/TrackKinds.h"

namespace veltrano {

std::string DecodeTrack(int offset, const std::string& baseName, ConstByteSpan data) {
  TrackKind kind = TrackKind::Null;
  const Lines lines = DecodeTrackLines(offset, data, kind);
  const std::string fileName = baseName + InfoOf(kind).fileSuffix;
  WriteTextLines(fileName, lines);
  return fileName;
}

bool DecodeModDefs(const std::string& fileName, ConstByteSpan image) {
  Lines lines;
  if (!ModDefLines(image, lines)) return false;
  WriteTextLines(fileName, lines);
  return true;
}

int EncodeTrack(const std::string& fileName, int startOffset, ByteSpan buffer) {
  return EncodeTrackLines(ReadTextLines(fileName), fileName, startOffset, buffer);
}

int EncodeModDefs(const std::string& fileName, int startOffset, ByteSpan buffer) {
  return EncodeModDefLines(ReadTextLines(fileName), fileName, startOffset, buffer);
}

}  // namespace veltrano
