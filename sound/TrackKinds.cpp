#include "sound/TrackKinds.h"

#include <cassert>

namespace veltrano {

const std::array<TrackKindInfo, 3> TrackKindTable = {{
    {TrackKind::Music, "#music", "曲", "music", "_music.txt", "_music.txt"},
    {TrackKind::SoundEffect, "#se", "効果音", "se", "_SE.txt", "_se.txt"},
    {TrackKind::Null, "#null", "NULL", "null", "_null.txt", "_null.txt"},
}};

const TrackKindInfo& InfoOf(TrackKind kind) {
  const TrackKindInfo& info = TrackKindTable.at(static_cast<size_t>(kind));
  assert(info.kind == kind);
  return info;
}

const TrackKindInfo* FindTrackKindByHeader(std::string_view line) {
  for (const TrackKindInfo& info : TrackKindTable)
    if (line == info.header) return &info;
  return nullptr;
}

}  // namespace veltrano
