#include <gtest/gtest.h>

#include "sound/Errors.h"
#include "sound/TrackDecode.h"
#include "sound/TrackTable.h"
#include "support/TempDir.h"
#include "support/TestNsf.h"

namespace veltrano {
namespace {

using test::ReadFileText;
using test::TempDir;
using test::TestNsf;

// Track 0 music without channels at $8B00, a sound effect jumping to itself at $8B10,
// a music track whose SQ1 loops at $8B20.
TestNsf ThreeKinds() {
  TestNsf nsf;
  nsf.Table(0x8A45, {0x8B00, 0x8B10, 0x8B20});
  nsf.At(0x8B10, {0x0A, 0x01, 0x00, 0x8B, 0x11, 0x00, 0x00, 0xFF});
  nsf.At(0x8B20, {0x00, 0x8B, 0x30, 0, 0, 0, 0, 0, 0}).At(0x8B30, {0x8A, 0x16, 0x8B, 0x30, 0x17});
  return nsf;
}

TEST(DecodeTrack, ChoosesTheDecoderAndTheSuffixByKind) {
  TempDir dir;
  const TestNsf nsf = ThreeKinds();
  const ConstByteSpan data = SoundData(nsf.image());
  EXPECT_EQ(DecodeTrack(kNullTrackOffset, dir / "t_Track01", data), dir / "t_Track01_null.txt");
  EXPECT_EQ(DecodeTrack(0xB10, dir / "t_Track02", data), dir / "t_Track02_SE.txt");
  EXPECT_EQ(DecodeTrack(0xB00, dir / "t_Track03", data), dir / "t_Track03_music.txt");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"t_Track01_null.txt", "t_Track02_SE.txt",
                                                     "t_Track03_music.txt"}));
  EXPECT_EQ(ReadFileText(dir / "t_Track01_null.txt"), "#null\r\n");
  EXPECT_EQ(ReadFileText(dir / "t_Track02_SE.txt").substr(0, 5), "#se\r\n");
  EXPECT_EQ(ReadFileText(dir / "t_Track03_music.txt").substr(0, 8), "#music\r\n");
}

TEST(DecodeTrack, NumbersTheLabelsOfEveryTrackFromLabel0) {
  const TestNsf nsf = ThreeKinds();
  const ConstByteSpan data = SoundData(nsf.image());
  std::string suffix;
  for (int round = 0; round < 2; ++round) {
    const Lines se = DecodeTrackLines(0xB10, data, suffix);
    EXPECT_EQ(se[4], "Label0:");
    const Lines music = DecodeTrackLines(0xB20, data, suffix);
    EXPECT_EQ(music[7], "Label0:");
  }
}

TEST(DecodeTrack, WritesNothingForATrackThatFails) {
  TempDir dir;
  TestNsf nsf = ThreeKinds();
  nsf.At(0x8B10, {0x0A, 0x04});
  test::WriteFileText(dir / "t_SE.txt", "earlier");
  EXPECT_THROW(DecodeTrack(0xB10, dir / "t", SoundData(nsf.image())),
               NSFUnDefinedInstructionException);
  nsf.At(0x8B30, {0x8A, 0x8A, 0x1C});
  EXPECT_THROW(DecodeTrack(0xB20, dir / "t", SoundData(nsf.image())),
               NSFUnDefinedInstructionException);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"t_SE.txt"});
  EXPECT_EQ(ReadFileText(dir / "t_SE.txt"), "earlier");
}

}  // namespace
}  // namespace veltrano
