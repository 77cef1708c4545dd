/*
 * Builds NSF images from a track list and text files in a temporary folder, then checks the
 * resulting bytes or the exact error text. PrepareBuild has to run before BuildNsf, because the
 * build works on the one loaded NSF behind TheLoadedNsf() and leaves its result in buildImage.
 * That state outlives a test, so each test loads an image of its own first. Offsets in the checks
 * are file offsets, the address minus 0x8000 plus 0x80: $8A40 is at 0xAC0.
 */
#include <gtest/gtest.h>

#include "disk/TextFile.h"
#include "disk/WholeFile.h"
#include "files/internal/NsfBuild.h"
#include "files/internal/NsfFile.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::TempDir;
using test::TestNsf;
using test::Thrown;
using test::ThrownBy;

// A loaded image of `size` bytes, and a list of these track texts.
TrackList PrepareBuild(const TempDir& dir, size_t size, const std::vector<Lines>& tracks,
                       const Lines& definitions = {"01 02 03 04 05 06 07 08",
                                                   "11 12 13 14 15 16 17 18"}) {
  // The starting image lists one track and holds no definitions: a table of one entry ends at
  // $8A45, where both the definitions' address and the track's address point.
  TestNsf nsf(size);
  nsf.Table(0x8A45, {0x8A45}).At(0x8A45, {0x0A, 0xFF});
  nsf.Save(dir / "base.nsf");
  LoadNsf(dir / "base.nsf");
  TrackList list;
  list.modDefFile = dir / "m.txt";
  WriteTextLines(list.modDefFile, definitions);
  for (size_t i = 0; i < tracks.size(); ++i) {
    list.trackFiles.push_back(dir / ("t" + std::to_string(i) + ".txt"));
    WriteTextLines(list.trackFiles.back(), tracks[i]);
  }
  return list;
}

// Music is a zero byte, four two-byte channel addresses and the channels' own bytes: 1 + 8 + 4 =
// 13.
const Lines kShortMusic = {"#music", "17", "17", "17", "17"};  // 13 bytes
const Lines kShortEffect = {"#se", "0A", "FF"};                // 2 bytes

TEST(BuildNsf, WritesCountTableDefinitionsAndTracksBackToBack) {
  TempDir dir;
  const TrackList list = PrepareBuild(dir, 0x1000, {kShortEffect, {"#null"}, kShortMusic});
  BuildNsf(list);
  const Bytes& image = TheLoadedNsf().buildImage;
  // With three tracks the table at $8A43 takes 6 bytes, so the definitions start at $8A49 and the
  // tracks 16 bytes later at $8A59. The null track keeps a table entry of 0 and takes no space,
  // which puts the music at $8A59 + 2 = $8A5B.
  EXPECT_EQ(image[0x006], 3);
  EXPECT_EQ(image[0xAC0], 3);
  EXPECT_EQ(image[0xAC1], 0x8A);
  EXPECT_EQ(image[0xAC2], 0x49);
  EXPECT_EQ(Bytes(image.begin() + 0xAC3, image.begin() + 0xAC9),
            (Bytes{0x8A, 0x59, 0x00, 0x00, 0x8A, 0x5B}));
  EXPECT_EQ(Bytes(image.begin() + 0xAC9, image.begin() + 0xAD9),
            (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}));
  EXPECT_EQ(Bytes(image.begin() + 0xAD9, image.begin() + 0xADB), (Bytes{0x0A, 0xFF}));
  // Channel addresses are absolute and count past the 9-byte head: $8A5B + 9 = $8A64, then one
  // more for each one-byte channel.
  EXPECT_EQ(Bytes(image.begin() + 0xADB, image.begin() + 0xAE8),
            (Bytes{0x00, 0x8A, 0x64, 0x8A, 0x65, 0x8A, 0x66, 0x8A, 0x67, 0x17, 0x17, 0x17, 0x17}));
  EXPECT_EQ(image.size(), 0x1000u);
  EXPECT_EQ(TheLoadedNsf().image[0xAC0], 1);  // the loaded image is not the build's
}

TEST(BuildNsf, RefusesFilesWithTheirNameInTheMessage) {
  const struct {
    Lines track;
    const char* text;
  } cases[] = {
      {{"#mus", "17"}, "不正なトラックファイルです"},
      {{"#music", "17", "17", "17"}, "終了命令(17)が無いままトラックが終了しています"},
  };
  // A good effect comes before the bad track, so the message must name the file that failed and
  // not simply the first one listed.
  for (const auto& c : cases) {
    TempDir dir;
    const TrackList list = PrepareBuild(dir, 0x1000, {kShortEffect, c.track});
    EXPECT_EQ(ThrownBy([&] { BuildNsf(list); }).message, list.trackFiles[1] + "\r\n" + c.text);
  }
}

TEST(BuildNsf, AMissingFileStopsTheBuildNamingIt) {
  TempDir dir;
  TrackList list = PrepareBuild(dir, 0x1000, {kShortEffect});
  list.trackFiles.push_back(dir / "missing_music.txt");
  const Thrown thrown = ThrownBy([&] { BuildNsf(list); });
  EXPECT_EQ(thrown.errorClass, "FileException");
  // The name is quoted as every word is (cut when long); the place tried stands whole.
  const std::string missing = dir / "missing_music.txt";
  EXPECT_EQ(thrown.message,
            "ファイルが見つかりません: " + QuotedWord(missing) + " (探した場所: " + missing + ")");
}

TEST(BuildNsf, FindsTheExportedNameOfAListedSoundEffect) {
  TempDir dir;
  TrackList list = PrepareBuild(dir, 0x1000, {});
  WriteTextLines(dir / "x_Track00_SE.txt", kShortEffect);
  // The list says _se where the disk says _SE, so the build has to match the name ignoring case.
  // With one table entry and two definitions the track lands at 0xAC3 + 2 + 16 = 0xAD5.
  list.trackFiles = {dir / "x_Track00_se.txt"};
  BuildNsf(list);
  EXPECT_EQ(TheLoadedNsf().buildImage[0xAD5], 0x0A);
}

TEST(BuildNsf, ATrackEndingAtTheLastByteFitsAndOneMoreDoesNot) {
  // Two definitions behind one address: the track starts at file offset 0xAD5.
  for (int extra : {0, 1}) {
    TempDir dir;
    // 0xAD5 + 13 = 0xAE2 bytes hold the track up to its last 17 at 0xAE1; with extra at 1 the file
    // is one byte short.
    const size_t size = 0xAD5 + 13 - static_cast<size_t>(extra);
    const TrackList list = PrepareBuild(dir, size, {kShortMusic});
    if (extra == 0) {
      EXPECT_NO_THROW(BuildNsf(list));
      EXPECT_EQ(TheLoadedNsf().buildImage.back(), 0x17);
      continue;
    }
    EXPECT_EQ(ThrownBy([&] { BuildNsf(list); }).message,
              list.trackFiles[0] + "\r\n書き込み中にNSFファイルのサイズをオーバーしました");
    EXPECT_EQ(TheLoadedNsf().buildImage.size(), size);
  }
}

TEST(BuildNsf, NothingLandsPastTheAddressWindowOfALargerFile) {
  TempDir dir;
  // One such track is 1 + 3000 * (3 + 7) + 1 = 30002 bytes (0x7532). Starting at $8A57, the first
  // ends just before $FF89. The second would end before $174BB, which a file of 0x10000 bytes,
  // reaching to $17F80, has room for. The refusal therefore comes from the 16-bit address limit,
  // not from the file size.
  Lines big = {"#se", "0A"};
  for (int i = 0; i < 3000; ++i) {
    big.push_back("00 00 01");
    big.push_back("1F 01 02 03 04 05 06");
  }
  big.push_back("FF");
  // The first track ends just below $10000; the second would run past it.
  const TrackList list = PrepareBuild(dir, 0x10000, {big, big});
  EXPECT_EQ(ThrownBy([&] { BuildNsf(list); }).message,
            list.trackFiles[1] + "\r\n書き込み中にNSFファイルのサイズをオーバーしました");
  EXPECT_EQ(TheLoadedNsf().buildImage.size(), 0x10000u);
}

TEST(BuildNsf, DefinitionsThatDoNotFitAreRefused) {
  TempDir dir;
  // With one track the 16 definition bytes need offsets 0xAC5 to 0xAD4, and this file ends five
  // bytes too early. The error names the definitions file, not the track behind it.
  const TrackList list = PrepareBuild(dir, 0xAD0, {kShortEffect});
  EXPECT_EQ(ThrownBy([&] { BuildNsf(list); }).message,
            list.modDefFile + "\r\n書き込み中にNSFファイルのサイズをオーバーしました");
  EXPECT_EQ(TheLoadedNsf().buildImage.size(), 0xAD0u);
}

TEST(BuildNsf, ASecondBuildStartsFromTheFirstBuildsResult) {
  TempDir dir;
  TrackList list = PrepareBuild(dir, 0x1000, {kShortMusic});
  BuildNsf(list);
  WriteTextLines(list.trackFiles[0], kShortEffect);
  BuildNsf(list);
  const Bytes& image = TheLoadedNsf().buildImage;
  // Only 0A FF is new. The 5E 8A behind it is left from the first build, whose music began 00 8A
  // 5E 8A 5F, so a build neither clears buildImage nor starts again from image.
  EXPECT_EQ(Bytes(image.begin() + 0xAD5, image.begin() + 0xAD9), (Bytes{0x0A, 0xFF, 0x5E, 0x8A}));
  SaveBuildImage(dir / "out.nsf");
  EXPECT_EQ(test::ReadFileBytes(dir / "out.nsf"), image);
}

}  // namespace
}  // namespace veltrano
