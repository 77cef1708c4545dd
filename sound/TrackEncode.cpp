#include "sound/TrackEncode.h"

#include "files/TextFile.h"
#include "sound/MusicAssembler.h"
#include "sound/SoundEffectAssembler.h"
#include "sound/TrackText.h"

namespace veltrano {

namespace {

// Definitions belong to one file: dropped however the call ends.
struct DefinitionScope {
  DefinitionScope() { ClearDefinitionTable(); }
  ~DefinitionScope() { ClearDefinitionTable(); }
  DefinitionScope(const DefinitionScope&) = delete;
  DefinitionScope& operator=(const DefinitionScope&) = delete;
};

}  // namespace

int EncodeTrackLines(Lines lines, const std::string& fileName, int startOffset, ByteSpan buffer) {
  ResetLabelTables();
  const DefinitionScope definitions;
  SetCurrentTrackFileName(fileName);
  PreprocessTrackText(lines);
  if (lines.empty()) return -1;
  const std::string& header = lines.front();
  if (header == "#music") return AssembleMusic(lines, startOffset, buffer);
  if (header == "#se") return EncodeSoundEffect(lines, startOffset, buffer);
  if (header == "#null") return 0;
  return -1;
}

int EncodeTrack(const std::string& fileName, int startOffset, ByteSpan buffer) {
  return EncodeTrackLines(ReadTextLines(fileName), fileName, startOffset, buffer);
}

}  // namespace veltrano
