/*
 * Writes single tracks into the loaded NSF image at a chosen address and checks that nothing else
 * moves. WriteTrackAt encodes and writes in one step, while PrepareTrackWrite encodes without
 * touching the image and CommitTrackWrite puts those bytes in later. Both change only image in
 * memory, and SaveNsf carries the changes to disk. A track must fit in the loaded file and in
 * 16-bit addresses, and a write that fails leaves the image untouched.
 */
#include <gtest/gtest.h>

#include "disk/TextFile.h"
#include "files/Operations.h"
#include "files/internal/NsfFile.h"
#include "files/internal/SingleTrackWrite.h"
#include "generators/TestNsf.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::TempDir;
using test::TestNsf;
using test::ThrownBy;

// Sound data $8000-$8F7F; a sound effect at $8A08.
TestNsf SmallNsf() {
  // 0x1000 bytes less the 0x80-byte header leave 0xF80 bytes of sound data, so $8F80 is the first
  // address outside. The definitions and the effect lie in front of the table at $8A40.
  TestNsf nsf(0x1000);
  nsf.Table(0x8A00, {0x8A08}).At(0x8A00, {1, 2, 3, 4, 5, 6, 7, 8}).At(0x8A08, {0x0A, 0xFF});
  return nsf;
}

void Load(const TempDir& dir, const TestNsf& nsf) {
  nsf.Save(dir / "x.nsf");
  LoadNsf(dir / "x.nsf");
}

// The name is fixed, so a second call in the same folder replaces the earlier track text.
std::string TrackFile(const TempDir& dir, const Lines& lines) {
  const std::string path = dir / "track.txt";
  WriteTextLines(path, lines);
  return path;
}

TEST(ReadWriteAddress, TakesHexDigitsInsideTheSoundDataOfTheImage) {
  TempDir dir;
  Load(dir, SmallNsf());
  // The limit is on the value and not on the number of digits: 000000008A08 passes. 100008A08 is
  // refused, though cut to 32 bits it would read as 8A08. Signs, prefixes and spaces are refused
  // too.
  const struct {
    const char* text;
    int address;  // -1: refused
  } cases[] = {
      {"8A08", 0x8A08},  {"8a08", 0x8A08}, {"00008A08", 0x8A08}, {"8000", 0x8000},
      {"8F7F", 0x8F7F},  {"8F80", -1},     {"7FFF", -1},         {"0", -1},
      {"", -1},          {"$8A08", -1},    {"0x8A08", -1},       {" 8A08", -1},
      {"8A08 ", -1},     {"8G00", -1},     {"FFFFFFFF", -1},     {"000000008A08", 0x8A08},
      {"100008A08", -1},
  };
  for (const auto& c : cases) {
    // A refused text must leave the caller's address alone, so it starts from a value that no case
    // expects.
    int address = 0x1234;
    EXPECT_EQ(ReadWriteAddress(c.text, address), c.address >= 0) << c.text;
    EXPECT_EQ(address, c.address >= 0 ? c.address : 0x1234) << c.text;
  }
  // Addresses are 16 bits, however long the image.
  Load(dir, TestNsf(0x80 + 0x9000));
  int address = 0;
  // This image reaches to $11000, so only the 16-bit rule can refuse 10000.
  EXPECT_TRUE(ReadWriteAddress("FFFF", address));
  EXPECT_FALSE(ReadWriteAddress("10000", address));
}

TEST(WriteTrackAt, PutsTheBytesAtTheAddressAndTouchesNothingElse) {
  TempDir dir;
  Load(dir, SmallNsf());
  Bytes expected = SmallNsf().image();
  // The head takes 9 bytes, so the first channel is at $8C09. It holds 8A 17, two bytes, which
  // puts the others at $8C0B, $8C0C and $8C0D.
  const Bytes music = {0x00, 0x8C, 0x09, 0x8C, 0x0B, 0x8C, 0x0C,
                       0x8C, 0x0D, 0x8A, 0x17, 0x17, 0x17, 0x17};
  std::copy(music.begin(), music.end(), expected.begin() + FileOffsetOfAddress(0x8C00));
  // The position is an offset from $8000, not an address: 0x0C00 means $8C00.
  EXPECT_TRUE(WriteTrackAt(TrackFile(dir, {"#music", "8A", "17", "17", "17", "17"}), 0x0C00));
  EXPECT_EQ(TheLoadedNsf().image, expected);
  EXPECT_EQ(TheLoadedNsf().buildImage, SmallNsf().image());

  // A second write over the sound effect; one save carries both.
  EXPECT_TRUE(WriteTrackAt(TrackFile(dir, {"#se", "0B", "00 01 00", "FF"}), 0x0A08));
  // Five bytes go over an effect of two, so the write also covers the three bytes behind it
  // without asking what they hold.
  const Bytes effect = {0x0B, 0x00, 0x01, 0x00, 0xFF};
  std::copy(effect.begin(), effect.end(), expected.begin() + FileOffsetOfAddress(0x8A08));
  SaveNsf(dir / "out.nsf");
  EXPECT_EQ(test::ReadFileBytes(dir / "out.nsf"), expected);
}

TEST(WriteTrackAt, AFailedWriteLeavesTheImageAsItWas) {
  TempDir dir;
  const Bytes original = SmallNsf().image();
  const std::string sizeOver = "\r\n書き込み中にNSFファイルのサイズをオーバーしました";
  const struct {
    Lines lines;
    int address;
    std::string message;  // after the track file's name
  } cases[] = {
      // The undeclared label shows only after every byte of the track is written, at its use.
      {{"#se", "0B", "01 00 X 00 00", "FF"},
       0x8A08,
       "\r\n3行目\r\nラベル\"X\"は宣言されていません"},
      {{"#music", "17", "17", "17", "17"}, 0x8F74, sizeOver},
      {{"#music", "17", "17", "17", "17"}, 0x8F80, sizeOver},
      {{"#se", "0A", "FF"}, 0x7FFF, sizeOver},
  };
  // The music needs 13 bytes: from $8F74 it would end at $8F81, one past the data, and $8F80
  // leaves no room at all. $7FFF becomes offset -1 and is refused with the same message. Each case
  // reloads the image, so one failure cannot hide another.
  for (const auto& c : cases) {
    Load(dir, SmallNsf());
    const std::string path = TrackFile(dir, c.lines);
    EXPECT_EQ(ThrownBy([&] { WriteTrackAt(path, c.address - 0x8000); }).message, path + c.message)
        << c.address;
    EXPECT_EQ(TheLoadedNsf().image, original) << c.address;
  }
  Load(dir, SmallNsf());
  // One byte lower, $8F73 + 13 = $8F80 fits exactly.
  EXPECT_TRUE(WriteTrackAt(TrackFile(dir, {"#music", "17", "17", "17", "17"}), 0x0F73));

  // An unknown head line or an empty file is reported by returning false, not by an exception.
  for (const Lines& lines : {Lines{"#none", "8A"}, Lines{}}) {
    Load(dir, SmallNsf());
    EXPECT_FALSE(WriteTrackAt(TrackFile(dir, lines), 0x0A08));
    EXPECT_EQ(TheLoadedNsf().image, original);
  }
  // A null track counts as a success although it writes nothing, and the lines after #null are not
  // parsed, or zz would fail.
  EXPECT_TRUE(WriteTrackAt(TrackFile(dir, {"#null", "zz"}), 0x0A08));
  EXPECT_EQ(TheLoadedNsf().image, original);
}

TEST(WriteTrackAt, ATrackMayNotRunPastFFFF) {
  TempDir dir;
  // The file goes on for 0x100 bytes past $FFFF, so running out of file cannot be what stops the
  // track.
  Load(dir, TestNsf(0x80 + 0x8000 + 0x100));
  const std::string track = TrackFile(dir, {"#music", "17", "17", "17", "17"});
  EXPECT_EQ(ThrownBy([&] { WriteTrackAt(track, 0xFFF4 - 0x8000); }).message,
            track + "\r\n書き込み中にNSFファイルのサイズをオーバーしました");
  EXPECT_TRUE(WriteTrackAt(track, 0xFFF3 - 0x8000));
  // At $FFF3 the track's last byte is at $FFFF. Byte 8 is the low half of the fourth channel's
  // address, $FFF3 + 9 + 3 = $FFFF, so the address has not wrapped.
  EXPECT_EQ(TheLoadedNsf().image[FileOffsetOfAddress(0xFFF3) + 8], 0xFF);
}

// What the user was asked about is what is written: a file changed between the question
// and the answer changes nothing.
TEST(CommitTrackWrite, WritesThePreparedBytesThoughTheFileChangedSince) {
  TempDir dir;
  Load(dir, SmallNsf());
  Bytes expected = SmallNsf().image();
  const Bytes effect = {0x0B, 0x00, 0x01, 0x00, 0xFF};
  std::copy(effect.begin(), effect.end(), expected.begin() + FileOffsetOfAddress(0x8A08));
  const std::string path = TrackFile(dir, {"#se", "0B", "00 01 00", "FF"});
  const PreparedTrackWrite prepared = PrepareTrackWrite("8A08", path);
  ASSERT_FALSE(prepared.outcome.Refused());
  // Preparing alone must not change the image, since the user may still say no.
  EXPECT_EQ(TheLoadedNsf().image, SmallNsf().image());

  TrackFile(dir, {"#music", "8A", "17", "17", "17", "17"});
  EXPECT_FALSE(CommitTrackWrite(prepared).Refused());
  EXPECT_EQ(TheLoadedNsf().image, expected);
}

// A write prepared for a longer image never lands past the end of the one loaded since.
TEST(CommitTrackWrite, RefusesBytesPastTheEndOfAnImageLoadedSince) {
  TempDir dir;
  Load(dir, TestNsf(0x2000));
  const std::string path = TrackFile(dir, {"#se", "0B", "00 01 00", "FF"});
  // $9F00 lies inside the first image, which ends at $9F80, but far past the $8F80 where the next
  // one ends. The commit therefore has to check the range again.
  const PreparedTrackWrite prepared = PrepareTrackWrite("9F00", path);
  ASSERT_FALSE(prepared.outcome.Refused());
  Load(dir, SmallNsf());
  const Bytes before = TheLoadedNsf().image;
  // The message has no file name in front, unlike that of WriteTrackAt.
  EXPECT_EQ(ThrownBy([&] { CommitTrackWrite(prepared); }).message,
            "書き込み中にNSFファイルのサイズをオーバーしました");
  EXPECT_EQ(TheLoadedNsf().image, before);
}

// What the window and the exports take from the listed addresses follows the track.
TEST(PlaceTrackWhereItFits, TheExportDecodesThePlacedTrackFromItsNewAddress) {
  TempDir dir;
  TestNsf nsf(0x1000);
  // Two table entries and one 8-byte definition put the tracks at $8A4F and $8A51, with free space
  // from $8A53.
  nsf.Table(0x8A47, {0x8A4F, 0x8A51}).At(0x8A4F, {0x0A, 0xFF}).At(0x8A51, {0x0B, 0xFF});
  nsf.Save(dir / "x.nsf");
  ASSERT_FALSE(OpenNsf(dir / "x.nsf").Refused());
  const std::string track =
      TrackFile(dir, {"#se", "0C", "Label0:", "01 07 Label0 02 01", "00 40", "FF"});
  const PlacedTrack placed = PlaceTrackWhereItFits(0, track, kSoundAreaEnd);
  ASSERT_FALSE(placed.outcome.Refused());
  // The new track is longer than the two bytes between $8A4F and the next track, so it moves
  // behind the last one and its table entry follows.
  EXPECT_EQ(placed.address, 0x8A53);
  EXPECT_EQ(ListedTracks()[0].address, 0x8A53);
  const Outcome exported = ExportTrack(0, dir / "");
  ASSERT_FALSE(exported.Refused());
  EXPECT_NE(test::ReadFileText(exported.written).find("0C"), std::string::npos);
}

}  // namespace
}  // namespace veltrano
