#pragma once
// Where a listed track that was assembled anew goes: where it stands when it still fits
// there, else the first free space of the sound area that holds it.

#include <optional>
#include <string>
#include <vector>

#include "sound/RockmanNsfConst.h"
#include "sound/SoundAreaMap.h"

namespace veltrano {

// The free spaces of map below limit, ascending: the gaps, then the space from the end of
// the data to the end of the image, each cut at limit and none before the end of the track
// table. The bytes from the address of an
// owner whose walk failed up to the next owned byte are none of them: how far that
// owner's bytes reach is not known.
std::vector<AreaRange> FreeSpaces(const SoundAreaMap& map, ConstByteSpan image, int limit);

// The address for `length` bytes that replace listed track index of image (map being
// image's map), all of them below limit: the track's own address when they run over no
// other owner's bytes there, else the start of the first free space that holds them; none
// when no space does.
std::optional<int> TrackPlaceFor(const SoundAreaMap& map, ConstByteSpan image, int index,
                                 int length, int limit);

// "トラック0Aの大きさ40バイトが入る空き領域がありません(最大の空き: $8A61-$8A6F、15バイト)"
std::string NoRoomForTrackText(int index, int length, const std::vector<AreaRange>& spaces);

}  // namespace veltrano
