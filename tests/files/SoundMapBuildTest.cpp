#include <gtest/gtest.h>

#include <random>

#include "files/TrackList.h"
#include "files/internal/Export.h"
#include "files/internal/NsfBuild.h"
#include "files/internal/NsfFile.h"
#include "generators/TestNsf.h"
#include "generators/TrackGenerator.h"
#include "sound/SoundAreaMap.h"
#include "support/TempDir.h"

namespace veltrano {
namespace {

using test::TempDir;
using test::TestNsf;

// Tracks of every kind, exported and built anew: the built image maps as one run of ranges
// from the end of the track table, each with one owner.
TEST(SoundMapOfABuild, ShowsNoGapAndNoOverlap) {
  std::mt19937 random(5);
  TestNsf nsf(0x4000);
  const int count = 12;
  std::vector<int> addresses;
  int pos = 0x8A43 + 2 * count + 8 * 3;
  for (int i = 0; i < count; ++i) {
    if (i % 5 == 4) {
      addresses.push_back(0);
      continue;
    }
    std::vector<std::uint8_t> choices(80);
    for (auto& choice : choices) choice = static_cast<std::uint8_t>(random());
    const auto kind = i % 2 ? test::GeneratedKind::SoundEffect : test::GeneratedKind::Music;
    const Bytes track = test::GenerateTrack(kind, choices.data(), choices.size(), pos - 0x8000);
    nsf.At(pos, track);
    addresses.push_back(pos);
    pos += static_cast<int>(track.size());
  }
  nsf.Table(0x8A43 + 2 * count, addresses);
  TempDir dir;
  nsf.Save(dir / "x.nsf");
  LoadNsf(dir / "x.nsf");
  ASSERT_TRUE(ExportAllTracks(dir.path()));
  BuildNsf(ReadTrackList(ExportListFileName(dir.path())));

  const SoundAreaMap map = MapSoundArea(TheLoadedNsf().buildImage);
  EXPECT_TRUE(map.failed.empty());
  EXPECT_TRUE(map.gaps.empty());
  ASSERT_EQ(map.ranges.size(), 11u);  // the definitions and every track but the null ones
  EXPECT_EQ(map.ranges.front().start, 0x8A43 + 2 * count);
  EXPECT_EQ(map.ranges.front().kind, AreaKind::Definitions);
  for (const AreaRange& range : map.ranges) EXPECT_EQ(range.owners.size(), 1u);
  EXPECT_EQ(map.dataEnd, pos);
}

}  // namespace
}  // namespace veltrano
