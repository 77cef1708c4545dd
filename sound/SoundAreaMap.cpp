#include "sound/SoundAreaMap.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "sound/Errors.h"
#include "sound/Messages.h"
#include "sound/Numbers.h"
#include "sound/TrackTable.h"
#include "sound/internal/JumpTargets.h"
#include "sound/internal/MusicCode.h"
#include "sound/internal/MusicDecoder.h"
#include "sound/internal/SoundEffectCode.h"
#include "sound/internal/SoundEffectDecoder.h"
#include "sound/internal/WalkBounds.h"

namespace veltrano {

namespace {

// One flag per byte of the window $8000-$FFFF, index = address - $8000, and the lowest and
// highest flag set, so that reading the flags back costs the span of the owner's bytes only.
struct ByteSet {
  explicit ByteSet(size_t size) : flags(size) {}
  bool operator[](size_t offset) const { return flags[offset]; }
  size_t size() const { return flags.size(); }

  std::vector<bool> flags;
  int low = std::numeric_limits<int>::max();
  int high = -1;
};

// [start, end) offsets of the bytes an owner holds, in order, apart.
using Runs = std::vector<std::pair<int, int>>;

// The owners that hold bytes, with their runs and kinds.
struct OwnedBytes {
  std::map<int, Runs> bytes;
  std::map<int, AreaKind> kinds;
};

Runs RunsOf(const ByteSet& set) {
  Runs runs;
  for (int offset = set.low; offset <= set.high; ++offset) {
    if (!set[static_cast<size_t>(offset)]) continue;
    if (!runs.empty() && runs.back().second == offset)
      ++runs.back().second;
    else
      runs.emplace_back(offset, offset + 1);
  }
  return runs;
}

// Only the window is sound data: the byte-code holds 16-bit addresses, so a walk that
// would go past $FFFF leaves the data.
ConstByteSpan WindowData(ConstByteSpan image) {
  const ConstByteSpan data = SoundData(image);
  return data.first(std::min(data.size(), static_cast<size_t>(kSoundWindowSize)));
}

std::uint8_t At(ConstByteSpan data, int offset) {
  assert(offset >= 0 && static_cast<size_t>(offset) < data.size());
  return data[static_cast<size_t>(offset)];
}

void Mark(ByteSet& set, int offset, int length) {
  assert(offset >= 0 && offset + length <= static_cast<int>(set.size()));
  std::fill_n(set.flags.begin() + offset, length, true);
  set.low = std::min(set.low, offset);
  set.high = std::max(set.high, offset + length - 1);
}

// The channel stream at offset, which ScanMusicLabels has walked without error.
void MarkMusicStream(ConstByteSpan data, int offset, ByteSet& set) {
  for (int at = offset;;) {
    const std::uint8_t opcode = At(data, at);
    const int length = IsMusicNoteOrRest(opcode) ? 1 : MusicOpcodeTable[opcode].length;
    assert(length > 0);
    Mark(set, at, length);
    if (opcode == kMusicEnd) return;
    at += length;
  }
}

// The steps from offset to the end command, which ScanSoundEffectLabels has walked.
void MarkSoundEffectSteps(ConstByteSpan data, int offset, ByteSet& set) {
  for (int at = offset;;) {
    const std::uint8_t code = At(data, at);
    if (code == kSoundEffectEnd) {
      Mark(set, at, 1);
      return;
    }
    const SoundEffectControl* control = FindSoundEffectControl(code);
    assert(control != nullptr);
    Mark(set, at, control->length);
    const int pending = ChannelCount(At(data, at + control->length - 1));
    at += control->length;
    for (int n = 0; n < pending; ++n) {
      const int length = OutputCommandLength[At(data, at)];
      Mark(set, at, length);
      at += length;
    }
  }
}

void WalkMusic(ConstByteSpan data, int offset, JumpTargets& targets, ByteSet& set) {
  ScanMusicLabels(offset, data, targets);
  MarkMusicStream(data, offset, set);
}

void WalkSoundEffect(ConstByteSpan data, int offset, JumpTargets& targets, ByteSet& set) {
  ScanSoundEffectLabels(offset, data, targets);
  MarkSoundEffectSteps(data, offset, set);
}

using Walk = void (*)(ConstByteSpan, int, JumpTargets&, ByteSet&);

// Walks from every start, then from every jump target the walks registered that is not
// yet counted; a target inside counted bytes adds nothing, and walking from it could start
// on an operand byte.
void WalkWithJumps(ConstByteSpan data, const std::vector<int>& starts, Walk walk, ByteSet& set) {
  JumpTargets targets;
  for (const int start : starts) walk(data, start, targets, set);
  for (int slot = 0; slot < targets.Count(); ++slot) {
    const int target = targets.Target(slot);
    if (target >= 0 && target < static_cast<int>(set.size()) && set[static_cast<size_t>(target)])
      continue;
    walk(data, target, targets, set);
  }
}

AreaKind WalkTrack(ConstByteSpan data, int offset, ByteSet& set) {
  if (WalkByte(data, offset) != 0) {
    Mark(set, offset, 1);
    WalkWithJumps(data, {offset + 1}, WalkSoundEffect, set);
    return AreaKind::SoundEffect;
  }
  RequireWalkBytes(data, offset, kMusicHeaderSize);
  Mark(set, offset, kMusicHeaderSize);
  std::vector<int> channels;
  for (int ch = 0; ch < kMusicChannels; ++ch) {
    // As the decoder reads the header: a channel at $8000 or below is not walked.
    const int channel = AddressOffsetAt(data, offset + 1 + 2 * ch);
    if (channel > 0) channels.push_back(channel);
  }
  WalkWithJumps(data, channels, WalkMusic, set);
  return AreaKind::Music;
}

// The definition table runs from its address up to track 0, in whole records.
void MapDefinitions(ConstByteSpan image, ConstByteSpan data, OwnedBytes& owned,
                    std::vector<FailedOwner>& failed) {
  const int count = ModDefCount(image);
  const int offset = ModDefTableAddress(image) - kSoundBase;
  const int size = count * kModDefSize;
  if (count < 0 || count >= kModDefNumbers || offset < 0 ||
      offset + size > static_cast<int>(data.size())) {
    failed.push_back({kDefinitionsOwner, kMsgInvalidData});
    return;
  }
  if (count == 0) return;
  owned.bytes.emplace(kDefinitionsOwner, Runs{{offset, offset + size}});
  owned.kinds.emplace(kDefinitionsOwner, AreaKind::Definitions);
}

// The walk's refusal, or nothing once its bytes and kind are recorded as `track`'s.
std::optional<std::string> WalkOwner(ConstByteSpan data, int address, int track,
                                     OwnedBytes& owned) {
  ByteSet set(data.size());
  try {
    const AreaKind kind = WalkTrack(data, address - kSoundBase, set);
    owned.bytes.emplace(track, RunsOf(set));
    owned.kinds.emplace(track, kind);
    return std::nullopt;
  } catch (const Exception& error) {
    return error.what();
  }
}

// A walk depends on the address alone, so a track listed at an address walked already
// takes the first one's bytes and kind, or its refusal.
void MapTracks(const std::vector<int>& addresses, ConstByteSpan data, OwnedBytes& owned,
               std::vector<FailedOwner>& failed) {
  std::map<int, int> firstTrackAt;
  std::map<int, std::string> refusals;  // of the first tracks whose walk failed
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (addresses[i] == 0) continue;
    const int track = static_cast<int>(i);
    const auto [first, isNew] = firstTrackAt.try_emplace(addresses[i], track);
    if (isNew) {
      if (auto refusal = WalkOwner(data, addresses[i], track, owned)) {
        failed.push_back({track, *refusal});
        refusals.emplace(track, std::move(*refusal));
      }
      continue;
    }
    const int from = first->second;
    if (const auto refusal = refusals.find(from); refusal != refusals.end()) {
      failed.push_back({track, refusal->second});
      continue;
    }
    owned.bytes.emplace(track, owned.bytes.at(from));
    owned.kinds.emplace(track, owned.kinds.at(from));
  }
}

// Runs of bytes with the same owners: a sweep over the starts and ends of every owner's
// runs, in the order of their offsets.
std::vector<AreaRange> MergeRanges(const OwnedBytes& owned) {
  struct Edge {
    int offset;
    bool starts;
    int owner;
  };
  std::vector<Edge> edges;
  for (const auto& [owner, runs] : owned.bytes)
    for (const auto& [start, end] : runs) {
      edges.push_back({start, true, owner});
      edges.push_back({end, false, owner});
    }
  std::sort(edges.begin(), edges.end(),
            [](const Edge& a, const Edge& b) { return a.offset < b.offset; });
  std::vector<AreaRange> ranges;
  std::set<int> active;
  for (size_t i = 0; i < edges.size();) {
    const int offset = edges[i].offset;
    for (; i < edges.size() && edges[i].offset == offset; ++i) {
      if (edges[i].starts)
        active.insert(edges[i].owner);
      else
        active.erase(edges[i].owner);
    }
    const std::vector<int> owners(active.begin(), active.end());
    if (!ranges.empty() && ranges.back().end == 0) {
      if (ranges.back().owners == owners) continue;
      ranges.back().end = offset + kSoundBase;
    }
    if (!owners.empty())
      ranges.push_back({offset + kSoundBase, 0, owners, owned.kinds.at(owners.front())});
  }
  return ranges;
}

std::vector<AreaRange> GapsBetween(const std::vector<AreaRange>& ranges) {
  std::vector<AreaRange> gaps;
  for (size_t i = 1; i < ranges.size(); ++i)
    if (ranges[i - 1].end < ranges[i].start)
      gaps.push_back({ranges[i - 1].end, ranges[i].start, {}, AreaKind::Free});
  return gaps;
}

int TrackTableEnd(ConstByteSpan image) { return TrackTableEndAddress(ReadTrackCount(image)); }

}  // namespace

std::string OwnerName(int owner) {
  return owner == kDefinitionsOwner ? "モジュレーション定義" : "トラック" + Hex2(owner);
}

std::vector<AreaRange> SoundAreaMap::Rows() const {
  std::vector<AreaRange> rows = ranges;
  rows.insert(rows.end(), gaps.begin(), gaps.end());
  std::sort(rows.begin(), rows.end(),
            [](const AreaRange& a, const AreaRange& b) { return a.start < b.start; });
  return rows;
}

SoundAreaMap::Totals SoundAreaMap::totals() const {
  Totals totals;
  for (const AreaRange& range : ranges) {
    totals.used += range.size();
    if (range.owners.size() > 1) totals.shared += range.size();
  }
  for (const AreaRange& gap : gaps) totals.free += gap.size();
  return totals;
}

int SoundAreaMap::BytesOf(int owner) const {
  int bytes = 0;
  for (const AreaRange& range : ranges)
    if (std::find(range.owners.begin(), range.owners.end(), owner) != range.owners.end())
      bytes += range.size();
  return bytes;
}

SoundAreaMap MapSoundArea(ConstByteSpan image) {
  const std::vector<int> addresses = ScanTrackTable(image);
  const ConstByteSpan data = WindowData(image);
  SoundAreaMap map;
  OwnedBytes owned;
  if (!addresses.empty()) MapDefinitions(image, data, owned, map.failed);
  MapTracks(addresses, data, owned, map.failed);
  map.ranges = MergeRanges(owned);
  map.gaps = GapsBetween(map.ranges);
  map.dataEnd = map.ranges.empty() ? TrackTableEnd(image) : map.ranges.back().end;
  map.imageEnd = kSoundBase + static_cast<int>(data.size());
  return map;
}

int ListedTrackAt(ConstByteSpan image, int address) {
  const std::vector<int> addresses = ScanTrackTable(image);
  const auto found = std::find(addresses.begin(), addresses.end(), address);
  return found == addresses.end() ? -1 : static_cast<int>(found - addresses.begin());
}

OverwriteWarning CheckOverwrite(ConstByteSpan image, int address, int length, int ownTrack) {
  return CheckOverwrite(MapSoundArea(image), image, address, length, ownTrack);
}

OverwriteWarning CheckOverwrite(const SoundAreaMap& map, ConstByteSpan image, int address,
                                int length, int ownTrack) {
  const std::vector<int> addresses = ScanTrackTable(image);
  const bool ownIsThere = ownTrack >= 0 && static_cast<size_t>(ownTrack) < addresses.size() &&
                          addresses[static_cast<size_t>(ownTrack)] == address;
  const int end = address + std::max(length, 0);
  std::map<int, int> lost;
  for (const AreaRange& range : map.ranges) {
    const int overlap = std::min(end, range.end) - std::max(address, range.start);
    if (overlap <= 0) continue;
    for (const int owner : range.owners)
      if (!(ownIsThere && owner == ownTrack)) lost[owner] += overlap;
  }
  OverwriteWarning warning;
  for (const auto& [owner, bytes] : lost) warning.owners.push_back({owner, bytes});
  warning.bytesPastDataEnd = std::max(0, end - std::max(address, map.dataEnd));
  warning.dataEnd = map.dataEnd;
  return warning;
}

std::string OverwriteWarningText(const OverwriteWarning& warning) {
  Lines lines;
  for (const OverwrittenOwner& owner : warning.owners)
    lines.push_back(OwnerName(owner.owner) + "の" + std::to_string(owner.bytes) +
                    "バイトを上書きします");
  if (warning.bytesPastDataEnd > 0)
    lines.push_back("データの終端$" + Hex4(warning.dataEnd) + "を" +
                    std::to_string(warning.bytesPastDataEnd) + "バイト越えます");
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

}  // namespace veltrano
