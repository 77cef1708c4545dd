#include "sound/TrackEncode.h"

#include "sound/TrackKinds.h"
#include "sound/internal/MusicAssembler.h"
#include "sound/internal/SoundEffectAssembler.h"
#include "sound/internal/TrackText.h"

namespace veltrano {

namespace {

int Assemble(Lines& lines, AssemblyTables& tables, int startOffset, ByteSpan buffer) {
  PreprocessTrackText(lines, tables);
  if (lines.empty()) return -1;
  const TrackKindInfo* header = FindTrackKindByHeader(lines.front());
  if (header == nullptr) return -1;
  switch (header->kind) {
    case TrackKind::Music: return AssembleMusic(lines, tables, startOffset, buffer);
    case TrackKind::SoundEffect: return EncodeSoundEffect(lines, tables, startOffset, buffer);
    case TrackKind::Null: return 0;
  }
  return -1;
}

}  // namespace

int EncodeTrackLines(Lines lines, const std::string& fileName, int startOffset, ByteSpan buffer,
                     Warnings* warnings) {
  // Definitions and labels belong to one file.
  AssemblyTables tables(fileName);
  const int written = Assemble(lines, tables, startOffset, buffer);
  if (warnings != nullptr)
    warnings->insert(warnings->end(), tables.warnings().begin(), tables.warnings().end());
  return written;
}

}  // namespace veltrano
