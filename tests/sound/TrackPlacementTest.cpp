#include <gtest/gtest.h>

#include <optional>

#include "generators/TestNsf.h"
#include "sound/SoundAreaMap.h"
#include "sound/TrackPlacement.h"
#include "support/SmallSoundImage.h"

namespace veltrano {
namespace {

using test::TestNsf;

// One definition $8A4B-$8A52; two-byte sound effects: track 0 $8A53, a 6-byte gap, track 1
// $8A5B, a 22-byte gap, track 2 $8A73 and track 3 $8A75 back to back; the data ends at
// $8A77, the image at $8F80.
TestNsf TwoGaps() {
  TestNsf nsf;
  nsf.Table(0x8A4B, {0x8A53, 0x8A5B, 0x8A73, 0x8A75});
  for (const int address : {0x8A53, 0x8A5B, 0x8A73, 0x8A75}) nsf.At(address, {0x0A, 0xFF});
  return nsf;
}

std::optional<int> PlaceIn(const TestNsf& nsf, int index, int length, int limit) {
  return TrackPlaceFor(MapSoundArea(nsf.image()), nsf.image(), index, length, limit);
}

TEST(TrackPlaceFor, TakesTheOwnAddressElseTheFirstFreeSpaceThatHoldsTheTrack) {
  constexpr int kNoLimit = kSoundAreaEnd;
  const struct {
    int index;
    int length;
    int limit;
    std::optional<int> address;
  } cases[] = {
      {0, 2, kNoLimit, 0x8A53},      // as long as before
      {0, 8, kNoLimit, 0x8A53},      // its own bytes and the gap behind them, up to track 1
      {0, 9, kNoLimit, 0x8A5D},      // over track 1: the first gap is too small
      {2, 3, kNoLimit, 0x8A55},      // over track 3: the first gap holds it
      {1, 30, kNoLimit, 0x8A77},     // no gap holds it: behind the data
      {3, 0x100, kNoLimit, 0x8A75},  // the last track grows into the free end
      {3, 0x50B, kNoLimit, 0x8A75},  // up to the image's last byte
      {3, 0x50C, kNoLimit, std::nullopt},
      {0, 0x1000, kNoLimit, std::nullopt},
      // The limit cuts the space past it, at the own address as behind the data.
      {1, 30, 0x8A95, 0x8A77},
      {1, 30, 0x8A94, std::nullopt},
      {2, 7, 0x8A64, 0x8A5D},
      {2, 7, 0x8A63, std::nullopt},
      {3, 0x10, 0x8A84, 0x8A5D},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlaceIn(TwoGaps(), c.index, c.length, c.limit), c.address)
        << c.index << " " << c.length << " " << std::hex << c.limit;
}

// Tracks 1 and 2 share $8A70-$8A76; track 3 at $8A80 does not walk, so how far it
// reaches is not known.
TEST(TrackPlaceFor, LeavesBytesOfOtherTracksAloneWhereTheMapCannotTellThem) {
  const TestNsf nsf = test::SmallImage();
  const struct {
    int index;
    int length;
    std::optional<int> address;
  } cases[] = {
      {1, 7, 0x8A61},         // its own bytes are track 2's too
      {1, 16, std::nullopt},  // the 15-byte gap, 9 bytes up to track 3
      {0, 29, 0x8A53},        // its own bytes and the gap behind them
      {0, 30, std::nullopt},  // over tracks 1 and 2
      {3, 0x500, 0x8A80},     // a track that does not walk is replaced where it is
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlaceIn(nsf, c.index, c.length, kSoundAreaEnd), c.address)
        << c.index << " " << c.length;
  EXPECT_EQ(FreeSpaces(MapSoundArea(nsf.image()), nsf.image(), kSoundAreaEnd),
            (std::vector<AreaRange>{{0x8A61, 0x8A70, {}, AreaKind::Free},
                                    {0x8A77, 0x8A80, {}, AreaKind::Free}}));
}

TEST(NoRoomForTrackText, NamesTheSizeAndTheLargestFreeSpace) {
  const auto space = [](int start, int end) { return AreaRange{start, end, {}, AreaKind::Free}; };
  const std::vector<AreaRange> spaces = {space(0x8A12, 0x8A18), space(0x8A1A, 0x8A30),
                                         space(0x8A34, 0x8A40)};
  EXPECT_EQ(
      NoRoomForTrackText(0x0A, 40, spaces),
      "トラック0Aの大きさ40バイトが入る空き領域がありません(最大の空き: $8A1A-$8A2F、22バイト)");
  EXPECT_EQ(NoRoomForTrackText(1, 3, {}),
            "トラック01の大きさ3バイトが入る空き領域がありません(空きは0バイトです)");
}

}  // namespace
}  // namespace veltrano
