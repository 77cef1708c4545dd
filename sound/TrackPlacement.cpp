#include "sound/TrackPlacement.h"

#include <algorithm>
#include <cassert>

#include "sound/Numbers.h"
#include "sound/TrackTable.h"

namespace veltrano {

namespace {

// No owner at all: neither a track nor the definitions.
constexpr int kNoOwner = kDefinitionsOwner - 1;

// The address an owner's bytes start at, or none for a null track.
std::optional<int> OwnerAddress(ConstByteSpan image, int owner) {
  const int address =
      owner == kDefinitionsOwner ? ModDefTableAddress(image) : ReadTrackAddress(image, owner);
  if (address < kSoundBase) return std::nullopt;
  return address;
}

// The first owned byte at or past address, or the end of the image.
int NextOwnedByte(const SoundAreaMap& map, int address) {
  for (const AreaRange& range : map.ranges)
    if (range.end > address) return std::max(range.start, address);
  return map.imageEnd;
}

// [start, end) of the bytes that may belong to an owner whose walk failed, but `except`.
std::vector<AreaRange> UnknownBytes(const SoundAreaMap& map, ConstByteSpan image, int except) {
  std::vector<AreaRange> unknown;
  for (const FailedOwner& failed : map.failed) {
    if (failed.owner == except) continue;
    const std::optional<int> address = OwnerAddress(image, failed.owner);
    if (!address) continue;
    // A failed owner listed inside another's bytes reaches at least to that range's end.
    int end = NextOwnedByte(map, *address + 1);
    for (const AreaRange& range : map.ranges)
      if (range.start <= *address && *address < range.end) end = NextOwnedByte(map, range.end);
    unknown.push_back({*address, std::max(end, *address + 1), {}, AreaKind::Free});
  }
  return unknown;
}

// space without the unknown bytes in it: the part before the first of them.
AreaRange WithoutUnknown(AreaRange space, const std::vector<AreaRange>& unknown) {
  for (const AreaRange& bytes : unknown) {
    if (bytes.end <= space.start || bytes.start >= space.end) continue;
    space.end = std::max(space.start, std::min(space.end, bytes.start));
  }
  return space;
}

bool RunsOverOthers(const SoundAreaMap& map, ConstByteSpan image, int address, int length,
                    int index) {
  return !CheckOverwrite(map, image, address, length, index).owners.empty();
}

bool FitsAtOwnAddress(const SoundAreaMap& map, ConstByteSpan image, int index, int length,
                      int limit) {
  const std::optional<int> own = OwnerAddress(image, index);
  if (!own) return false;
  const int end = *own + length;
  if (end > std::min(limit, map.imageEnd)) return false;
  if (RunsOverOthers(map, image, *own, length, index)) return false;
  const AreaRange place = {*own, end, {}, AreaKind::Free};
  return WithoutUnknown(place, UnknownBytes(map, image, index)).end == end;
}

}  // namespace

std::vector<AreaRange> FreeSpaces(const SoundAreaMap& map, ConstByteSpan image, int limit) {
  std::vector<AreaRange> spaces = map.gaps;
  spaces.push_back({map.dataEnd, map.imageEnd, {}, AreaKind::Free});
  const std::vector<AreaRange> unknown = UnknownBytes(map, image, kNoOwner);
  // Data laid out below the track table would leave the table in the space behind it.
  const int tableEnd = TrackTableEndAddress(ReadTrackCount(image));
  std::vector<AreaRange> usable;
  for (AreaRange space : spaces) {
    space.start = std::max(space.start, tableEnd);
    space.end = std::min(space.end, limit);
    space = WithoutUnknown(space, unknown);
    if (space.size() > 0) usable.push_back(space);
  }
  return usable;
}

std::optional<int> TrackPlaceFor(const SoundAreaMap& map, ConstByteSpan image, int index,
                                 int length, int limit) {
  assert(length >= 0);
  if (FitsAtOwnAddress(map, image, index, length, limit)) return ReadTrackAddress(image, index);
  for (const AreaRange& space : FreeSpaces(map, image, limit))
    if (space.size() >= length) return space.start;
  return std::nullopt;
}

std::string NoRoomForTrackText(int index, int length, const std::vector<AreaRange>& spaces) {
  std::string text = "トラック" + Hex2(index) + "の大きさ" + std::to_string(length) +
                     "バイトが入る空き領域がありません";
  const auto largest =
      std::max_element(spaces.begin(), spaces.end(),
                       [](const AreaRange& a, const AreaRange& b) { return a.size() < b.size(); });
  if (largest == spaces.end()) return text + "(空きは0バイトです)";
  return text + "(最大の空き: $" + Hex4(largest->start) + "-$" + Hex4(largest->end - 1) + "、" +
         std::to_string(largest->size()) + "バイト)";
}

}  // namespace veltrano
