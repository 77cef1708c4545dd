#include "sound/TrackEncode.h"

#include "sound/MusicAssembler.h"
#include "sound/SoundEffectAssembler.h"
#include "sound/TrackKinds.h"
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
  const TrackKindInfo* header = FindTrackKindByHeader(lines.front());
  if (header == nullptr) return -1;
  switch (header->kind) {
    case TrackKind::Music: return AssembleMusic(lines, startOffset, buffer);
    case TrackKind::SoundEffect: return EncodeSoundEffect(lines, startOffset, buffer);
    case TrackKind::Null: return 0;
  }
  return -1;
}

}  // namespace veltrano
