// Arbitrary bytes as an NSF: the layout check, the track table, every listed track
// decoded, the modulation definitions and the sound-area map, all in memory.
#include <cstdint>
#include <set>

#include "sound/Errors.h"
#include "sound/ModDefs.h"
#include "sound/SoundAreaMap.h"
#include "sound/TrackDecode.h"
#include "sound/TrackTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace veltrano;
  const ConstByteSpan image(data, size);
  try {
    CheckNsfLayout(image);
  } catch (const InvalidNsfException&) {
    return 0;
  }
  // Mutated tables list one address many times; decoding depends on the address alone,
  // so each is decoded once.
  const std::vector<int> addresses = ScanTrackTable(image);
  std::set<int> decoded;
  for (size_t i = 0; i < addresses.size(); ++i) {
    GetTrackKind(image, static_cast<int>(i));
    if (!decoded.insert(addresses[i]).second) continue;
    try {
      DecodeTrackLines(addresses[i] - kSoundBase, SoundData(image));
    } catch (const Exception&) {
    }
  }
  Lines lines;
  try {
    ModDefLines(image, lines);
  } catch (const Exception&) {
  }
  // Ranges ascending, apart, each owned and inside the image; the data ends behind the last.
  const SoundAreaMap map = MapSoundArea(image);
  int previousEnd = kSoundBase;
  for (const AreaRange& range : map.ranges) {
    if (range.start < previousEnd || range.end <= range.start || range.end > map.imageEnd ||
        range.owners.empty())
      __builtin_trap();
    previousEnd = range.end;
  }
  if (!map.ranges.empty() && map.dataEnd != previousEnd) __builtin_trap();
  CheckOverwrite(map, image, map.dataEnd - 8, 16, 0);
  return 0;
}
