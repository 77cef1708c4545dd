/*
 * Decodes sound effect tracks laid into a generated NSF image and checks the text lines, the file
 * written to disk and the errors. SoundEffectNsf builds an image with a single track at $8B00, and
 * Decode and DecodeError run the decoder on an image. The images hold a definition table as well,
 * since commands that load a modulation definition print its eight bytes. Errors name places as
 * file offsets, which are the address minus $8000 plus $80.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "disk/TextFile.h"
#include "files/internal/TrackFiles.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "sound/ModDefs.h"
#include "sound/Numbers.h"
#include "sound/TrackKinds.h"
#include "sound/TrackTable.h"
#include "sound/internal/JumpTargets.h"
#include "sound/internal/SoundEffectDecoder.h"
#include "support/DecodeAt.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::TempDir;
using test::TestNsf;

constexpr const char* kPriority = "0A\t\t\t// 効果音上書き優先順位";
constexpr const char* kEnd = "FF\t\t\t// 終了";
constexpr int kTrack = 0x8B00;

// A sound effect of these bytes (priority byte first) at $8B00; definition 2 is
// 20 21 ... 27.
TestNsf SoundEffectNsf(const Bytes& track, size_t size = 0x1000) {
  TestNsf nsf(size);
  // Definition n lies at the table address plus 8 * n, so definition 2 is at $8A45 + 16 = $8A55.
  nsf.Table(0x8A45, {kTrack}).At(0x8A55, {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27});
  nsf.At(kTrack, track);
  return nsf;
}

Lines Decode(const TestNsf& nsf, int address = kTrack) {
  return test::DecodeAt(nsf, address, TrackKind::SoundEffect);
}

TEST(DecodeSoundEffect, WritesTheExampleTrackByteForByte) {
  TestNsf nsf(0x2000);
  nsf.Table(0x8A45, {0x9A00});
  nsf.At(0x8A45 + 8 * 0x2C, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
  nsf.At(0x9A00, {0x0A, 0x00, 0x05, 0x03, 0x01, 0x2C, 0x10, 0x00, 0x80, 0x01, 0x07, 0x9A, 0x01,
                  0x02, 0x01, 0x00, 0x40, 0xFF});
  TempDir dir;
  // The track is given as an offset into the data without the $80-byte file header, so $9A00 is
  // 0x1A00; the decoder adds _SE.txt to the name.
  ASSERT_EQ(DecodeTrack(0x1A00, dir / "se", SoundData(nsf.image())), dir / "se_SE.txt");
  const std::string text =
      "#se\r\n"
      "\r\n"
      "0A\t\t\t// 効果音上書き優先順位\r\n"
      "\r\n"
      "Label0:\r\n"
      "00 05 03\t\t// 出力チャンネル SQ1 SQ2 \r\n"
      "01 2C 10\t\t// モジュレーション定義2C読み込み(01 23 45 67 89 AB CD EF)\r\n"
      "00 80\r\n"
      "01 07 Label0 02 01\t// Label0にジャンプ / 出力チャンネル SQ1 \r\n"
      "00 40\r\n"
      "FF\t\t\t// 終了\r\n";
  const Bytes bytes = test::ReadFileBytes(dir / "se_SE.txt");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), TextFileBytes(SplitTextLines(text)));
  // The file is CP932: its last line is "FF", three tabs, "// " and 終了 as 8F 49 97 B9.
  const Bytes last = {'F', 'F',  '\t', '\t', '\t', '/',  '/',
                      ' ', 0x8F, 0x49, 0x97, 0xB9, '\r', '\n'};
  ASSERT_GE(bytes.size(), last.size());
  EXPECT_TRUE(std::equal(last.begin(), last.end(), bytes.end() - static_cast<long>(last.size())));
}

TEST(DecodeSoundEffect, WritesEveryControlCommandAsItsLine) {
  // Each command stands right behind the priority byte at $8B01; jumps go there.
  const struct {
    // The zeros behind the mask are the output commands it calls for, two bytes for each of bits
    // 0-3 that is set; F0 sets none of them and needs none.
    Bytes command;
    const char* line;
  } cases[] = {
      {{0x00, 0x11, 0x00}, "00 11 00\t\t// 出力チャンネル なし"},
      {{0x00, 0x11, 0x01, 0x00, 0x00}, "00 11 01\t\t// 出力チャンネル SQ1 "},
      {{0x02, 0x11, 0x22, 0xF0}, "02 11 22 F0\t\t// 出力チャンネル なし"},
      {{0x06, 0x11, 0x22, 0x33, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0},
       "06 11 22 33 0F\t\t// 出力チャンネル SQ1 SQ2 TRI NOI"},
      {{0x01, 0x11, 0x8B, 0x01, 0x22, 0x00},
       "01 11 Label0 22 00\t// Label0にジャンプ / 出力チャンネル なし"},
      {{0x03, 0x11, 0x8B, 0x01, 0x22, 0x33, 0x0C, 0x00, 0x00, 0x00, 0x00},
       "03 11 Label0 22 33 0C\t// Label0にジャンプ / 出力チャンネル TRI NOI"},
  };
  for (const auto& c : cases) {
    Bytes track = c.command;
    track.insert(track.begin(), 0x0A);
    track.push_back(0xFF);
    const Lines lines = Decode(SoundEffectNsf(track));
    // The line is searched for, because a jump to its own command also puts an empty line and a
    // label line in front of it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
    EXPECT_EQ(lines.back(), kEnd);
  }
}

TEST(DecodeSoundEffect, WritesAll32OutputCommands) {
  // One step of mask 01 per opcode; the first operand is 02, the others AB.
  Bytes track = {0x0A};
  Lines expected = {"#se", "", kPriority};
  for (int opcode = 0; opcode < 0x20; ++opcode) {
    // Two bytes plus one for each set bit of the opcode, from two for 00 to seven for 1F.
    const int length = 2 + std::popcount(static_cast<unsigned>(opcode));
    track.insert(track.end(), {0x00, 0x00, 0x01, static_cast<std::uint8_t>(opcode), 0x02});
    track.insert(track.end(), static_cast<size_t>(length - 2), 0xAB);
    expected.push_back("00 00 01\t\t// 出力チャンネル SQ1 ");
    std::string line = Hex2(opcode) + " 02";
    for (int i = 2; i < length; ++i) line += " AB";
    // An odd opcode loads a modulation definition, named by its first operand. One tab instead of
    // two keeps the remark in the same column: six bytes are 17 characters, already past the tab
    // stop at 16.
    if (opcode % 2 == 1)
      line += std::string(length >= 6 ? "\t" : "\t\t") +
              "// モジュレーション定義02読み込み(20 21 22 23 24 25 26 27)";
    expected.push_back(line);
  }
  track.push_back(0xFF);
  expected.push_back(kEnd);
  const DecodedTrack decoded =
      test::DecodedAt(SoundEffectNsf(track), kTrack, TrackKind::SoundEffect);
  const Lines& lines = decoded.lines;
  EXPECT_EQ(lines, expected);
  // Three header lines come first and each step adds two, so opcode n has its output line at 3 + 2
  // * n + 1.
  EXPECT_EQ(lines[4], "00 02");
  EXPECT_EQ(lines[6], "01 02 AB\t\t// モジュレーション定義02読み込み(20 21 22 23 24 25 26 27)");
  EXPECT_EQ(lines[3 + 2 * 0x1E + 1], "1E 02 AB AB AB AB");
  EXPECT_EQ(lines[3 + 2 * 0x1F + 1],
            "1F 02 AB AB AB AB AB\t// モジュレーション定義02読み込み(20 21 22 23 24 25 26 27)");
  EXPECT_TRUE(decoded.modDefsUsed.test(2));
  // AB appears only in later operands, which name no definition.
  EXPECT_FALSE(decoded.modDefsUsed.test(0xAB));
}

// Label numbers follow the order in which jumps name new targets, not the addresses: $8B24 comes
// first and is Label0, and a second jump to $8B0E reuses Label1. $8B11 is the second byte of the
// output command at $8B10; no command starts there, so Label2 is named in a jump but gets no label
// line.
TEST(DecodeSoundEffect, NumbersLabelsByFirstJumpAndPlacesThemAtCommandStarts) {
  const TestNsf nsf = SoundEffectNsf({
      0x0A,                                      // $8B00 priority
      0x01, 0x00, 0x8B, 0x24, 0x00, 0x00,        // $8B01 to the end: Label0
      0x03, 0x00, 0x8B, 0x0E, 0x00, 0x00, 0x03,  // $8B07 to the first output: Label1
      0x00, 0x00,                                // $8B0E first output of the step
      0x00, 0x44,                                // $8B10 second output
      0x01, 0x00, 0x8B, 0x11, 0x00, 0x00,        // $8B12 into the second output: Label2
      0x01, 0x00, 0x8B, 0x0E, 0x00, 0x00,        // $8B18 Label1 again
      0x01, 0x00, 0x8B, 0x01, 0x00, 0x00,        // $8B1E to the first command: Label3
      0xFF,                                      // $8B24
  });
  const Lines expected = {
      "#se",
      "",
      kPriority,
      "",
      "Label3:",
      "01 00 Label0 00 00\t// Label0にジャンプ / 出力チャンネル なし",
      "03 00 Label1 00 00 03\t// Label1にジャンプ / 出力チャンネル SQ1 SQ2 ",
      "",
      "Label1:",
      "00 00",
      "00 44",
      "01 00 Label2 00 00\t// Label2にジャンプ / 出力チャンネル なし",
      "01 00 Label1 00 00\t// Label1にジャンプ / 出力チャンネル なし",
      "01 00 Label3 00 00\t// Label3にジャンプ / 出力チャンネル なし",
      "",
      "Label0:",
      kEnd,
  };
  EXPECT_EQ(Decode(nsf), expected);
}

TEST(DecodeSoundEffect, ATrackOfTheEndAloneIsFourLines) {
  EXPECT_EQ(Decode(SoundEffectNsf({0x0A, 0xFF})), (Lines{"#se", "", kPriority, kEnd}));
}

// The message of the error that decoding the sound effect at address throws, and whether
// its class is NSFUnDefinedInstructionException.
std::pair<std::string, bool> DecodeError(const TestNsf& nsf, int address = kTrack) {
  const test::Thrown thrown = test::ThrownBy([&] { Decode(nsf, address); });
  if (thrown.errorClass == "none") return {"no error", false};
  return {thrown.message, thrown.errorClass == "NSFUnDefinedInstructionException"};
}

TEST(DecodeSoundEffect, RefusesBadInputWithThePlaceInTheFile) {
  // The bad byte 04 is at $9A00, which the message gives as file offset $1A80.
  TestNsf at1A00(0x2000);
  at1A00.Table(0x8A45, {0x99FF}).At(0x99FF, {0x0A, 0x04});
  // The last byte of a 0x1000-byte file is at $8F7F, so these tracks run out at file offset $1000:
  // behind the priority byte, within an output command and within a jump's address.
  TestNsf endAtLastByte;
  endAtLastByte.Table(0x8A45, {0x8F7F}).At(0x8F7F, {0x0A});
  TestNsf outputOutside;
  outputOutside.Table(0x8A45, {0x8F7B}).At(0x8F7B, {0x0A, 0x00, 0x00, 0x01, 0x03});
  TestNsf jumpOutside;
  jumpOutside.Table(0x8A45, {0x8F7D}).At(0x8F7D, {0x0A, 0x01, 0x00});
  // In a file longer than $FFFF the walk stops where the driver's addresses end.
  TestNsf endAtFFFF(0x9000);
  // The byte at $10000 is in the file and would end the track, yet it must not be read; the error
  // names its offset, $8080.
  endAtFFFF.Table(0x8A45, {0xFFFF}).At(0xFFFF, {0x0A}).At(0x10000, {0xFF});
  TestNsf outputPastFFFF(0x9000);
  outputPastFFFF.Table(0x8A45, {0xFFFB}).At(0xFFFB, {0x0A, 0x00, 0x00, 0x01, 0x03});
  const struct {
    TestNsf nsf;
    int address;
    const char* message;
    bool undefinedClass;
  } cases[] = {
      {at1A00, 0x99FF, "ラベル位置検索中に$1A80で不明な制御命令を検出しました:04", true},
      {SoundEffectNsf({0x0A, 0x00, 0x00, 0x00, 0x07}), kTrack,
       "ラベル位置検索中に$0B84で不明な制御命令を検出しました:07", true},
      {SoundEffectNsf({0x0A, 0x00, 0x00, 0x01, 0x20, 0xFF}), kTrack,
       "ラベル位置検索中に$0B84で不明な出力命令を検出しました:20", true},
      {SoundEffectNsf({0x0A, 0x02, 0x00, 0x00, 0x03, 0x00, 0x00, 0xE5, 0x00, 0xFF}), kTrack,
       "ラベル位置検索中に$0B87で不明な出力命令を検出しました:E5", true},
      {endAtLastByte, 0x8F7F, "ラベル位置検索中に$1000でNSFファイルの終端を越えました", false},
      {outputOutside, 0x8F7B, "ラベル位置検索中に$1000でNSFファイルの終端を越えました", false},
      {jumpOutside, 0x8F7D, "ラベル位置検索中に$1000でNSFファイルの終端を越えました", false},
      {endAtFFFF, 0xFFFF, "ラベル位置検索中に$8080でNSFファイルの終端を越えました", false},
      {outputPastFFFF, 0xFFFB, "ラベル位置検索中に$8080でNSFファイルの終端を越えました", false},
      {SoundEffectNsf({0x0A, 0x00, 0x00, 0x01, 0x01, 0xFF, 0x00, 0xFF}), kTrack,
       "モジュレーション定義FFがNSFファイルの範囲外にあります", false},
  };
  // In the last case the track is well formed, but definition FF would be at $8A45 + 8 * $FF =
  // $923D, past the file's end at $8F80.
  for (const auto& c : cases)
    EXPECT_EQ(DecodeError(c.nsf, c.address),
              std::make_pair(std::string(c.message), c.undefinedClass));
}

TEST(DecodeSoundEffect, RefusesThe129thDistinctJumpTarget) {
  Bytes track = {0x0A};
  // The targets $9000-$9080 lie past the end of the file; that raises no error of its own before
  // the limit is reached.
  for (int i = 0; i < 129; ++i)
    track.insert(track.end(), {0x01, 0x00, 0x90, static_cast<std::uint8_t>(i), 0x00, 0x00});
  track.push_back(0xFF);
  // The 129th jump lies at $8B01 + 6 * 128 = $8E01, file offset 0xE81.
  EXPECT_EQ(DecodeError(SoundEffectNsf(track)).first,
            "ラベル位置検索中に$0E81でジャンプ先が128個を越えました");
}

// The output command 01 02 00 uses definition 2 before 04 is reached, so the refusal comes after a
// use was found.
TEST(DecodeSoundEffect, AnUnknownCommandSetsNoDefinitionFlag) {
  // The uses come back with the text only, so a refused track reports none.
  EXPECT_TRUE(DecodeError(SoundEffectNsf({0x0A, 0x00, 0x00, 0x01, 0x01, 0x02, 0x00, 0x04})).second);
}

}  // namespace
}  // namespace veltrano
