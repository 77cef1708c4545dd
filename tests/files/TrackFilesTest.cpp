/*
 * Converts tracks and modulation definitions between sound data bytes and text files. The decoders
 * take bytes and write text, DecodeTrack adding a suffix for the kind of track. The encoders read
 * such text and fill a buffer at a given offset, returning the number of bytes written. Track
 * positions are offsets from $8000, so 0xB10 means $8B10. A decode that fails must leave the
 * folder as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "disk/TextFile.h"
#include "files/internal/TrackFiles.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "sound/TrackTable.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::ReadFileText;
using test::TempDir;
using test::TestNsf;
using test::ThreeKindsAt8B00;
using test::ThrownBy;

// A fill value that shows whether the encoder wrote past the end of its track.
constexpr std::uint8_t kUntouched = 0xEE;

TEST(DecodeTrack, ChoosesTheDecoderAndTheSuffixByKind) {
  TempDir dir;
  const TestNsf nsf = ThreeKindsAt8B00();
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

TEST(DecodeTrack, WritesNothingForATrackThatFails) {
  TempDir dir;
  TestNsf nsf = ThreeKindsAt8B00();
  nsf.At(0x8B10, {0x0A, 0x04});
  // A file already stands under the name the effect would get, so the test also catches a decoder
  // that opens its output before the track has decoded.
  test::WriteFileText(dir / "t_SE.txt", "earlier");
  EXPECT_THROW(DecodeTrack(0xB10, dir / "t", SoundData(nsf.image())),
               NSFUnDefinedInstructionException);
  nsf.At(0x8B30, {0x8A, 0x8A, 0x1C});
  EXPECT_THROW(DecodeTrack(0xB20, dir / "t", SoundData(nsf.image())),
               NSFUnDefinedInstructionException);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"t_SE.txt"});
  EXPECT_EQ(ReadFileText(dir / "t_SE.txt"), "earlier");
}

TEST(DecodeModDefs, WritesOneLinePerDefinition) {
  TempDir dir;
  ASSERT_TRUE(DecodeModDefs(dir / "m.txt", test::WithDefinitionsNsf(2, 5).image()));
  EXPECT_EQ(test::ReadFileText(dir / "m.txt"),
            "00 01 02 03 04 05 06 07\t\t// 00\r\n10 11 12 13 14 15 16 17\t\t// 01\r\n");
}

// The count is the distance from the definitions to the first track, divided by 8. A null first
// track gives a large negative count, $8A3D gives -8 / 8 = -1, and 2048 / 8 = 256 is one too many.
TEST(DecodeModDefs, RefusesACountOutside0To255AndWritesNothing) {
  TempDir dir;
  TestNsf nullFirst;
  nullFirst.Table(0x8A45, {0});
  TestNsf before;
  before.Table(0x8A45, {0x8A3D});
  TestNsf tooMany(0x2000);
  tooMany.Table(0x8A45, {0x8A45 + 2048});
  for (const TestNsf* nsf : {&nullFirst, &before, &tooMany})
    EXPECT_FALSE(DecodeModDefs(dir / "m.txt", nsf->image()));
  EXPECT_TRUE(dir.Entries().empty());

  TestNsf most(0x2000);
  // 2047 / 8 rounds down to 255, the largest count accepted; the seven bytes left over are
  // ignored.
  most.Table(0x8A45, {0x8A45 + 2047});
  EXPECT_TRUE(DecodeModDefs(dir / "m.txt", most.image()));
  EXPECT_EQ(ReadTextLines(dir / "m.txt").size(), 255u);
}

TEST(DecodeModDefs, ACountOfZeroWritesAnEmptyFile) {
  TempDir dir;
  // $8A40 lies 5 bytes before the definitions, but -5 / 8 rounds toward zero, so it counts as none
  // and is not refused as $8A3D is.
  for (int track0 : {0x8A45, 0x8A40}) {
    TestNsf nsf;
    nsf.Table(0x8A45, {track0});
    ASSERT_TRUE(DecodeModDefs(dir / "m.txt", nsf.image()));
    EXPECT_EQ(test::ReadFileText(dir / "m.txt"), "");
  }
}

TEST(EncodeModDefs, ReadsBackWhatDecodeWrote) {
  TempDir dir;
  const TestNsf nsf = test::WithDefinitionsNsf(3);
  ASSERT_TRUE(DecodeModDefs(dir / "m.txt", nsf.image()));
  Lines lines = ReadTextLines(dir / "m.txt");
  // A line holding only a comment must add no definition: the result stays 3 * 8 = 24 bytes.
  lines.push_back("// 未使用のモジュレーション定義番号: 01");
  WriteTextLines(dir / "m.txt", lines);
  Bytes buffer(0x8000, 0xEE);
  EXPECT_EQ(EncodeModDefs(dir / "m.txt", 0xA45, buffer), 24);
  const ConstByteSpan data = SoundData(nsf.image());
  EXPECT_TRUE(
      std::equal(buffer.begin() + 0xA45, buffer.begin() + 0xA45 + 24, data.begin() + 0xA45));
  // The byte after the last definition keeps its fill, so nothing is written past the returned
  // length.
  EXPECT_EQ(buffer[0xA45 + 24], 0xEE);
}

TEST(EncodeTrack, ReadsACp932FileAndNamesItAsGiven) {
  TempDir dir;
  const std::string path = dir / "曲_music.txt";
  WriteTextLines(path, {"#music", "", "//      SQ1 Channel", "8A \t\t\t// 音符",
                        "17\t\t\t// 終了命令", "17", "17", "17"});
  Bytes buffer(0x20, kUntouched);
  // The track starts at offset 2, so the first channel is at $8000 + 2 + 9 = $800B. Its 8A 17 puts
  // the next at $800D, and the whole is 9 + 5 = 14 bytes. Blank lines and comments add none.
  EXPECT_EQ(EncodeTrack(path, 0x02, buffer), 14);
  EXPECT_EQ(Bytes(buffer.begin() + 2, buffer.begin() + 17),
            (Bytes{0x00, 0x80, 0x0B, 0x80, 0x0D, 0x80, 0x0E, 0x80, 0x0F, 0x8A, 0x17, 0x17, 0x17,
                   0x17, kUntouched}));

  WriteTextLines(path, {"#music", "8A", "L:", "L:"});
  EXPECT_EQ(ThrownBy([&] { EncodeTrack(path, 0, buffer); }).message,
            path + "\r\n4行目\r\nラベル\"L\"が多重定義されています");

  test::WriteFileText(dir / "empty.txt", "");
  // An empty file gives -1 and no exception, which keeps it apart from a missing one, where
  // FileException is thrown.
  EXPECT_EQ(EncodeTrack(dir / "empty.txt", 0, buffer), -1);
  EXPECT_EQ(ThrownBy([&] { EncodeTrack(dir / "none.txt", 0, buffer); }).errorClass,
            "FileException");
}

}  // namespace
}  // namespace veltrano
