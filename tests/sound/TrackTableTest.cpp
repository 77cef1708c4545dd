/*
 * Builds small NSF images and checks the functions that read, write and validate their track
 * table. The table has a count and two-byte track addresses, and a separate value gives the
 * address of the modulation definitions; the number of definitions is not stored but follows from
 * the address of track 0. Address $8000 is file offset 0x80, which the layout cases use to place a
 * track exactly at or past the last byte.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "sound/TrackTable.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::TestNsf;

TEST(ScanTrackTable, ACountOfZeroListsNothing) {
  TestNsf nsf;
  nsf.Table(0x8A43, {});
  EXPECT_TRUE(ScanTrackTable(nsf.image()).empty());
}

TEST(ScanTrackTable, StopsAtTheFirstAddressBelow8000ThatIsNotNull) {
  TestNsf nsf;
  nsf.Table(0x8A4D, {0x9000, 0x0000, 0x9100, 0x0123, 0x9200});
  // The fifth address is never read: a file that ends behind the fourth still scans.
  nsf.image().resize(kTrackTableOffset + 8);
  // Eight bytes hold four addresses. The null address stays in the list as 0, while $0123 ends the
  // list and is left out.
  EXPECT_EQ(ScanTrackTable(nsf.image()), (std::vector<int>{0x9000, 0, 0x9100}));
}

TEST(GetTrackKind, FollowsTheAddressAndTheFirstByte) {
  TestNsf nsf;
  // Address 0 makes a null track; otherwise the first byte decides: here 00 is music and 0A a
  // sound effect.
  nsf.Table(0x8A49, {0x8000, 0, 0x8A49}).At(0x8000, {0x0A}).At(0x8A49, {0x00});
  EXPECT_EQ(nsf.image()[0x80], 0x0A);
  EXPECT_EQ(GetTrackKind(nsf.image(), 0), TrackKind::SoundEffect);
  EXPECT_EQ(GetTrackKind(nsf.image(), 1), TrackKind::Null);
  EXPECT_EQ(GetTrackKind(nsf.image(), 2), TrackKind::Music);
}

// Definitions are eight bytes long. $8A4C - $8A43 = 9 gives 1, -7 gives 0 and -8 gives -1; a track
// 0 with address 0 gets no special treatment and yields a negative count.
TEST(ModDefCount, IsTheDistanceToTrackZeroInRecordsTruncatedTowardZero) {
  const struct {
    int table;
    int track0;
    int count;
  } cases[] = {
      {0x8A43, 0x8A4C, 1},  {0x8A43, 0x8A43, 0},           {0x8A43, 0x8A3C, 0},
      {0x8A43, 0x8A3B, -1}, {0x8A43, 0, (0 - 0x8A43) / 8}, {0x8A45, 0x8A45 + 8 * 3 + 5, 3},
  };
  for (const auto& c : cases) {
    TestNsf nsf;
    nsf.Table(c.table, {c.track0});
    EXPECT_EQ(ModDefTableAddress(nsf.image()), c.table);
    EXPECT_EQ(ModDefCount(nsf.image()), c.count) << std::hex << c.table << " " << c.track0;
  }
}

// What a build writes is what every later load reads, and a write past the image's end
// throws rather than land outside it.
TEST(WriteTrackAddress, ReadsBackAndNeverWritesPastTheImage) {
  const std::vector<int> cases[] = {
      {}, {0x8A45}, {0x8A49, 0, 0xFFFF}, std::vector<int>(kMaxTracks, 0x9234)};
  for (const std::vector<int>& addresses : cases) {
    const int count = static_cast<int>(addresses.size());
    const int end = TrackTableEndAddress(count);
    // The image ends exactly where the address table does, so index count is the first that has no
    // room.
    Bytes image(static_cast<size_t>(FileOffsetOfAddress(end)), 0xEE);
    WriteTrackCount(image, count);
    WriteModDefTableAddress(image, end);
    for (int i = 0; i < count; ++i) WriteTrackAddress(image, i, addresses[i]);
    EXPECT_EQ(ReadTrackCount(image), count);
    EXPECT_EQ(ModDefTableAddress(image), end);
    for (int i = 0; i < count; ++i) EXPECT_EQ(ReadTrackAddress(image, i), addresses[i]) << i;
    EXPECT_THROW(WriteTrackAddress(image, count, 0x8000), std::out_of_range) << count;
    // The refused write must not have enlarged the image either.
    EXPECT_EQ(image.size(), static_cast<size_t>(FileOffsetOfAddress(end)));
  }
}

TEST(CheckNsfLayout, RefusesFilesOfAnotherLayoutAndSaysWhy) {
  const std::string text = "#music\r\n17\r\n";
  TestNsf shortTable(kTrackTableOffset + 5);  // room for two and a half addresses
  shortTable.Table(0x8A49, {0, 0});
  // Three addresses need six bytes and only five are there. Table is given two, and the count is
  // raised afterwards.
  shortTable.image()[kTrackCountOffset] = 3;
  TestNsf outside(0x1000);
  outside.Table(0x8A45, {0x8000 + 0x1000 - 0x80});  // one byte past the end
  TestNsf secondOutside(0x1000);
  // The null address of track 0 is passed over, so the error names track 01.
  secondOutside.Table(0x8A47, {0, 0xC000});
  TestNsf lastByte(0x1000);
  // $8F7F is file offset 0xFFF, the last byte, and is accepted.
  lastByte.Table(0x8A45, {0x8000 + 0x1000 - 0x81, 0});
  const std::string refused = "正常なファイルではありません\r\n";
  const struct {
    Bytes image;
    std::string message;  // empty: accepted
  } cases[] = {
      {{}, refused + "NSFの識別子(NESM 1A)がありません。ファイルが空です"},
      {Bytes(text.begin(), text.end()),
       refused + "NSFの識別子(NESM 1A)がありません。先頭の5バイト: 23 6D 75 73 69"},
      {{'N', 'E', 'S', 0x1A, 0x10, 0x10},
       refused + "NSFの識別子(NESM 1A)がありません。先頭の5バイト: 4E 45 53 1A 10"},
      {{'N', 'E', 'S', 'M'},
       refused + "NSFの識別子(NESM 1A)がありません。先頭の4バイト: 4E 45 53 4D"},
      {TestNsf(5).image(), refused + "トラック表に対してファイルが短すぎます"},
      {shortTable.image(), refused + "トラック表に対してファイルが短すぎます"},
      {outside.image(), refused + "トラック00の位置$8F80がファイルの外にあります"},
      {secondOutside.image(), refused + "トラック01の位置$C000がファイルの外にあります"},
      {lastByte.image(), ""},
  };
  for (const auto& c : cases) {
    const test::Thrown thrown = test::ThrownBy([&] { CheckNsfLayout(c.image); });
    const test::Thrown expected = c.message.empty()
                                      ? test::Thrown{"none", ""}
                                      : test::Thrown{"InvalidNsfException", c.message};
    EXPECT_EQ(thrown, expected) << c.image.size();
  }
}

}  // namespace
}  // namespace veltrano
