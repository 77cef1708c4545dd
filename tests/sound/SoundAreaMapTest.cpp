/*
 * Checks which track or definition table MapSoundArea credits with each byte of an NSF image, and
 * how CheckOverwrite and ListedTrackAt answer questions about addresses in such an image. The
 * tests lay out small images with TestNsf, so the expected ranges can be counted by hand from the
 * bytes. Ranges are half-open and hold CPU addresses, while the decoders take offsets from
 * kSoundBase. Error messages give file offsets instead: $8A52 appears as $0AD2, because the
 * 0x80-byte header stands before the data loaded at $8000.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "generators/TestNsf.h"
#include "generators/TrackGenerator.h"
#include "sound/Errors.h"
#include "sound/SoundAreaMap.h"
#include "sound/TrackDecode.h"
#include "sound/TrackTable.h"
#include "sound/internal/JumpTargets.h"
#include "sound/internal/MusicDecoder.h"
#include "sound/internal/SoundEffectDecoder.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::TestNsf;
constexpr AreaKind kMusic = AreaKind::Music;
constexpr AreaKind kSe = AreaKind::SoundEffect;
constexpr AreaKind kDefs = AreaKind::Definitions;
constexpr int kDefsOwner = kDefinitionsOwner;

// The map walks with jump targets of its own: it may run between two decodes, and between a
// decode's label walk and its writing walk, and changes neither.
TEST(MapSoundArea, LeavesTheDecodesAroundItAlone) {
  const TestNsf nsf = test::ThreeKindsAt8B00();
  const ConstByteSpan data = SoundData(nsf.image());
  const DecodedTrack before = DecodeTrackLines(0xB20, data);
  // The caller owns the jump targets: a scan fills them and the writing walk reads them later.
  // Running the map between the two steps would expose any state it shared with them.
  JumpTargets soundEffect, music;
  ScanSoundEffectLabels(0xB11, data, soundEffect);
  ScanMusicLabels(0xB30, data, music);
  MapSoundArea(nsf.image());
  ASSERT_EQ(soundEffect.Count(), 1);
  EXPECT_EQ(soundEffect.Target(0), 0xB11);
  ASSERT_EQ(music.Count(), 1);
  EXPECT_EQ(music.Target(0), 0xB30);
  DecodedTrack channel;
  DecodeMusicChannel(0xB30, data, music, channel);
  const size_t firstChannelLine = 6;  // behind the header, the rule and the title
  // Stops the test before the iterators below could run past the end of the lines.
  ASSERT_LE(firstChannelLine + channel.lines.size(), before.lines.size());
  EXPECT_EQ(channel.lines, Lines(before.lines.begin() + firstChannelLine,
                                 before.lines.begin() + firstChannelLine + channel.lines.size()));
  // A full decode after the map must still give the text produced before it.
  EXPECT_EQ(DecodeTrackLines(0xB20, data).lines, before.lines);
}

TEST(MapSoundArea, TracksBackToBackLeaveNoGap) {
  const SoundAreaMap map = MapSoundArea(test::BackToBackNsf().image());
  // Each end equals the next start: 16 bytes of definitions, then 14 of track 0 and 10 of track 1.
  // Ends are exclusive, so the last one is also the end of the data.
  EXPECT_EQ(map.ranges, (std::vector<AreaRange>{{0x8A49, 0x8A59, {kDefsOwner}, kDefs},
                                                {0x8A59, 0x8A67, {0}, kMusic},
                                                {0x8A67, 0x8A71, {1}, kSe}}));
  EXPECT_TRUE(map.gaps.empty());
  EXPECT_TRUE(map.failed.empty());
  EXPECT_EQ(map.dataEnd, 0x8A71);
  // Up to the image's end: past it a write is cut from the file.
  EXPECT_EQ(map.bytesLeft(), 0x8F80 - 0x8A71);
  EXPECT_EQ(map.imageEnd, 0x8000 + 0x1000 - 0x80);
}

// Track 1's SQ1 jumps into the middle of track 0's SQ1, and its NOI loops to a stream that
// lies past every end command.
TEST(MapSoundArea, FollowsJumpsIntoOtherTracksAndPastTheEndCommand) {
  TestNsf nsf;
  // A music track starts with a zero byte and four stream addresses, high byte first, so its first
  // stream lies 9 bytes in: $8A47 + 9 = $8A50. Track 1's SQ1 at $8A5F plays 20, then 16 jumps to
  // $8A51. The walk also reads on behind the jump, which is why the 17 at $8A63 belongs to track
  // 1. Its NOI at $8A66 loops to $8B00.
  nsf.Table(0x8A47, {0x8A47, 0x8A56})
      .At(0x8A47, {0x00, 0x8A, 0x50, 0x8A, 0x53, 0x8A, 0x54, 0x8A, 0x55, 0x20, 0x21, 0x17, 0x17,
                   0x17, 0x17})
      .At(0x8A56, {0x00, 0x8A, 0x5F, 0x8A, 0x64, 0x8A, 0x65, 0x8A, 0x66, 0x20, 0x16,
                   0x8A, 0x51, 0x17, 0x17, 0x17, 0x0E, 0x02, 0x8B, 0x00, 0x17})
      .At(0x8B00, {0x22, 0x17});
  const SoundAreaMap map = MapSoundArea(nsf.image());
  // Track 0 is split in three because only $8A51-$8A52, the bytes 21 17 reached by the jump, have
  // two owners.
  EXPECT_EQ(map.ranges, (std::vector<AreaRange>{{0x8A47, 0x8A51, {0}, kMusic},
                                                {0x8A51, 0x8A53, {0, 1}, kMusic},
                                                {0x8A53, 0x8A56, {0}, kMusic},
                                                {0x8A56, 0x8A6B, {1}, kMusic},
                                                {0x8B00, 0x8B02, {1}, kMusic}}));
  EXPECT_EQ(map.gaps, (std::vector<AreaRange>{{0x8A6B, 0x8B00, {}, AreaKind::Free}}));
  EXPECT_EQ(map.dataEnd, 0x8B02);
  // Rows merges ranges and gaps in address order: five ranges and one gap, with the gap fifth,
  // just before $8B00.
  EXPECT_EQ(map.Rows().size(), 6u);
  EXPECT_EQ(map.Rows()[4].start, 0x8A6B);
}

TEST(MapSoundArea, SharedBytesOfSoundEffectsAndOfAnAddressListedTwice) {
  // Track 1 jumps to track 0's first step; tracks 2 and 3 are one address.
  TestNsf nsf;
  // Track 1's jump goes to $8A4C, one byte behind the start of track 0. The leading 0A at $8A4B
  // therefore stays with track 0 alone, while the rest up to its FF is shared.
  nsf.Table(0x8A4B, {0x8A4B, 0x8A52, 0x8A5C, 0x8A5C})
      .At(0x8A4B, {0x0A, 0x00, 0x05, 0x01, 0x00, 0x80, 0xFF})
      .At(0x8A52, {0x0B, 0x01, 0x07, 0x8A, 0x4C, 0x02, 0x01, 0x00, 0x40, 0xFF})
      .At(0x8A5C, {0x0C, 0xFF});
  const SoundAreaMap map = MapSoundArea(nsf.image());
  EXPECT_EQ(map.ranges, (std::vector<AreaRange>{{0x8A4B, 0x8A4C, {0}, kSe},
                                                {0x8A4C, 0x8A52, {0, 1}, kSe},
                                                {0x8A52, 0x8A5C, {1}, kSe},
                                                {0x8A5C, 0x8A5E, {2, 3}, kSe}}));
  EXPECT_TRUE(map.failed.empty());
}

// Track 0 is a good sound effect at $8A47; the row's bytes are track 1.
TEST(MapSoundArea, AFailingWalkIsReportedWithTheDecodersMessageAndCountsNoBytes) {
  // Each message names the offset where the walk failed. For the undefined opcode, the header at
  // $8A49 takes 9 bytes, so the 19 lies at $8A52, file offset $0AD2. The image ends at $8F80,
  // which is file offset $1000. A target of $9000 becomes $1080 by the same sum. Rows with
  // decoderFails set also require DecodeTrackLines to throw the same message.
  const struct {
    const char* what;
    int address;
    std::vector<int> bytes;
    const char* message;
    bool decoderFails;
  } cases[] = {
      {"undefined music opcode",
       0x8A49,
       {0x00, 0x8A, 0x52, 0, 0, 0, 0, 0, 0, 0x19},
       "ラベル位置検索中に$0AD2で未定義命令を検出しました:19",
       true},
      {"unknown control command",
       0x8A49,
       {0x0A, 0x04},
       "ラベル位置検索中に$0ACAで不明な制御命令を検出しました:04",
       true},
      {"unknown output command",
       0x8A49,
       {0x0A, 0x00, 0x05, 0x01, 0x20},
       "ラベル位置検索中に$0ACDで不明な出力命令を検出しました:20",
       true},
      {"stream past the end of the image",
       0x8F76,
       {0x00, 0x8F, 0x7F, 0, 0, 0, 0, 0, 0, 0x20},
       "ラベル位置検索中に$1000でNSFファイルの終端を越えました",
       true},
      {"header past the end of the image",
       0x8F7A,
       {0x00},
       "ラベル位置検索中に$1000でNSFファイルの終端を越えました",
       true},
      {"jump outside the image",
       0x8A49,
       {0x00, 0x8A, 0x52, 0, 0, 0, 0, 0, 0, 0x16, 0x90, 0x00, 0x17},
       "ラベル位置検索中に$1080でNSFファイルの終端を越えました",
       false},
      {"track outside the image",
       0x9000,
       {},
       "ラベル位置検索中に$1080でNSFファイルの終端を越えました",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestNsf nsf;
    // Track 0 fills $8A47-$8A48, so a bad track at $8A49 follows it directly. Its range must
    // survive the failure of track 1.
    nsf.Table(0x8A47, {0x8A47, c.address}).At(0x8A47, {0x0A, 0xFF});
    // The row without bytes puts its track at $9000, past the end of the image, so there is
    // nothing to place.
    if (!c.bytes.empty()) nsf.At(c.address, Bytes(c.bytes.begin(), c.bytes.end()));
    const SoundAreaMap map = MapSoundArea(nsf.image());
    EXPECT_EQ(map.failed, (std::vector<FailedOwner>{{1, c.message}}));
    EXPECT_EQ(map.ranges, (std::vector<AreaRange>{{0x8A47, 0x8A49, {0}, kSe}}));
    if (!c.decoderFails) continue;
    // The decoder takes an offset into the sound data, not a CPU address, so the base is
    // subtracted first.
    const test::Thrown thrown =
        test::ThrownBy([&] { DecodeTrackLines(c.address - kSoundBase, SoundData(nsf.image())); });
    EXPECT_NE(thrown.errorClass, "none") << "the decoder took the track";
    EXPECT_EQ(thrown.message, c.message);
  }
}

TEST(MapSoundArea, AFailingAddressListedTwiceFailsForEachTrack) {
  TestNsf nsf;
  // The unknown command 04 is the second byte of the track at $8A4D, so it lies at $8A4E, reported
  // as $0ACE. Tracks 1 and 2 share that address, and each must get its own entry.
  nsf.Table(0x8A4B, {0x8A4B, 0x8A4D, 0x8A4D}).At(0x8A4B, {0x0A, 0xFF}).At(0x8A4D, {0x0A, 0x04});
  const std::string message = "ラベル位置検索中に$0ACEで不明な制御命令を検出しました:04";
  const SoundAreaMap map = MapSoundArea(nsf.image());
  EXPECT_EQ(map.failed, (std::vector<FailedOwner>{{1, message}, {2, message}}));
  EXPECT_EQ(map.ranges, (std::vector<AreaRange>{{0x8A4B, 0x8A4D, {0}, kSe}}));
}

TEST(MapSoundArea, TheDefinitionTableRunsInWholeRecordsUpToTrackZero) {
  // A record is 8 bytes, and the table's length is the distance from its address to track 0. From
  // $8A45 to $8A55 that gives two records; a distance of zero means no definitions and is no
  // error. A table address behind track 0 is reported as a failure of the definitions, while track
  // 0 is still mapped.
  const struct {
    int modDefAddress;
    int track0;
    std::vector<AreaRange> ranges;
    std::vector<FailedOwner> failed;
  } cases[] = {
      {0x8A45, 0x8A55, {{0x8A45, 0x8A55, {kDefsOwner}, kDefs}, {0x8A55, 0x8A57, {0}, kSe}}, {}},
      // 12 bytes hold one record; the other four are free.
      {0x8A45, 0x8A51, {{0x8A45, 0x8A4D, {kDefsOwner}, kDefs}, {0x8A51, 0x8A53, {0}, kSe}}, {}},
      {0x8A45, 0x8A45, {{0x8A45, 0x8A47, {0}, kSe}}, {}},
      {0x8A60, 0x8A50, {{0x8A50, 0x8A52, {0}, kSe}}, {{kDefsOwner, "不正なデータです"}}},
      // A null track 0 leaves the count unknown.
      {0x8A45, 0, {}, {{kDefsOwner, "不正なデータです"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track0);
    TestNsf nsf;
    nsf.Table(c.modDefAddress, {c.track0});
    // A null track has no bytes to place.
    if (c.track0 != 0) nsf.At(c.track0, {0x0A, 0xFF});
    const SoundAreaMap map = MapSoundArea(nsf.image());
    EXPECT_EQ(map.ranges, c.ranges);
    EXPECT_EQ(map.failed, c.failed);
  }
}

TEST(MapSoundArea, NothingListedMeansNothingMappedAndTheDataEndsBehindTheTable) {
  TestNsf nsf;
  const SoundAreaMap map = MapSoundArea(nsf.image());
  EXPECT_TRUE(map.ranges.empty());
  EXPECT_TRUE(map.failed.empty());
  // With no tracks listed, the data ends where the track table starts, at $8A43.
  EXPECT_EQ(map.dataEnd, 0x8A43);
  // A file of 0x800 bytes ends at $8780, before the track table at $8A43, so the map is refused
  // with an exception.
  EXPECT_THROW(MapSoundArea(TestNsf(0x800).image()), InvalidNsfException);
}

// Tracks generated as the assembler lays them out, placed as the build places them.
TEST(MapSoundArea, AnImageLaidOutByTheBuildHasNoGapAndNoSharedBytes) {
  using K = test::GeneratedKind;
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    TestNsf nsf(0x4000);
    const int count = 1 + static_cast<int>(random() % 8);
    // The track table starts at $8A43 with two bytes per track, and the definitions follow it
    // directly. Up to three records of 8 bytes come before track 0.
    const int table = 0x8A43 + 2 * count;
    int pos = table + 8 * static_cast<int>(random() % 4);
    std::vector<int> addresses;
    for (int i = 0; i < count; ++i) {
      // Track 0 is never null here, since without its address the size of the definition table is
      // unknown and the map would report a failure.
      if (i > 0 && random() % 5 == 0) {
        addresses.push_back(0);
        continue;
      }
      std::vector<std::uint8_t> choices(60);
      for (auto& choice : choices) choice = static_cast<std::uint8_t>(random());
      // The generator needs the final position because music headers and jumps hold absolute
      // addresses.
      const Bytes track = test::GenerateTrack(random() % 2 ? K::Music : K::SoundEffect,
                                              choices.data(), choices.size(), pos - kSoundBase);
      nsf.At(pos, track);
      addresses.push_back(pos);
      pos += static_cast<int>(track.size());
    }
    nsf.Table(table, addresses);
    const SoundAreaMap map = MapSoundArea(nsf.image());
    EXPECT_TRUE(map.failed.empty());
    EXPECT_TRUE(map.gaps.empty());
    for (const AreaRange& range : map.ranges) EXPECT_EQ(range.owners.size(), 1u);
    ASSERT_FALSE(map.ranges.empty());
    // This holds without definitions too: track 0 then starts at the table address itself.
    EXPECT_EQ(map.ranges.front().start, table);
    EXPECT_EQ(map.dataEnd, pos);
  }
}

TEST(CheckOverwrite, NamesWhatAWriteWouldOverwrite) {
  const Bytes image = test::BackToBackNsf().image();
  const struct {
    int address;
    int length;
    int ownTrack;
    std::vector<OverwrittenOwner> owners;
    int pastEnd;
  } cases[] = {
      {0x8A59, 14, 0, {}, 0},          // the track in its own bytes
      {0x8A59, 10, 0, {}, 0},          // shrunk
      {0x8A59, 16, 0, {{1, 2}}, 0},    // grown into the next track
      {0x8A59, 14, -1, {{0, 14}}, 0},  // another track's text at track 0's address
      {0x8A59, 14, 1, {{0, 14}}, 0},   // track 1 is not at that address
      {0x8A67, 12, 1, {}, 2},          // the last track grown past the data
      {0x8A71, 4, -1, {}, 4},          // behind all data
      {0x8A67, 0, -1, {}, 0},          // a null track writes nothing
      {0x8A50, 0x30, -1, {{kDefsOwner, 9}, {0, 14}, {1, 10}}, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " " << c.length);
    const OverwriteWarning warning = CheckOverwrite(image, c.address, c.length, c.ownTrack);
    EXPECT_EQ(warning.owners, c.owners);
    EXPECT_EQ(warning.bytesPastDataEnd, c.pastEnd);
    // A warning counts as empty only when no owner is hit and nothing passes the data end.
    EXPECT_EQ(warning.empty(), c.owners.empty() && c.pastEnd == 0);
  }
}

TEST(CheckOverwrite, TheWarningTextHasOneLinePerOwnerAndOneForTheEnd) {
  const Bytes image = test::BackToBackNsf().image();
  // Owners come in address order and the data end last. Line breaks stand between lines, with none
  // after the last.
  EXPECT_EQ(OverwriteWarningText(CheckOverwrite(image, 0x8A50, 0x30, -1)),
            "モジュレーション定義の9バイトを上書きします\r\n"
            "トラック00の14バイトを上書きします\r\n"
            "トラック01の10バイトを上書きします\r\n"
            "データの終端$8A71を15バイト越えます");
  EXPECT_EQ(OverwriteWarningText(CheckOverwrite(image, 0x8A59, 14, 0)), "");
}

TEST(ListedTrackAt, FindsTheFirstTrackListedAtAnAddress) {
  TestNsf nsf;
  // Tracks 1 and 2 share $8A49, and the lower number wins. $8A48 lies inside track 0 but is not a
  // listed start, so the answer is -1.
  nsf.Table(0x8A47, {0x8A47, 0x8A49, 0x8A49, 0}).At(0x8A47, {0x0A, 0xFF, 0x0B, 0xFF});
  EXPECT_EQ(ListedTrackAt(nsf.image(), 0x8A47), 0);
  EXPECT_EQ(ListedTrackAt(nsf.image(), 0x8A49), 1);
  EXPECT_EQ(ListedTrackAt(nsf.image(), 0x8A48), -1);
}

}  // namespace
}  // namespace veltrano
