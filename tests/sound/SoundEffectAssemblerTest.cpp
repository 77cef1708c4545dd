/*
 * Assembles sound effect text with EncodeTrackLines and compares bytes, error classes and messages
 * with fixed expectations. SoundEffect puts the header in front of a body, Assemble encodes it at
 * kStart and returns the bytes with one more behind them, and Track gives the expected bytes the
 * same tail. Other tests drive the tables and the buffer to their limits, or call
 * ParseSoundEffectLine on single lines.
 */
#include <gtest/gtest.h>

#include "sound/TrackEncode.h"
#include "sound/internal/ParsedCommand.h"
#include "sound/internal/SoundEffectAssembler.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::ThrownBy;

// An offset into the sound data, where $8000 is offset 0; a label right behind the priority byte
// is thus $9A01.
constexpr int kStart = 0x1A00;  // $9A00
// No expected track contains this value, so finding it behind the last byte shows that the encoder
// stopped there.
constexpr std::uint8_t kUntouched = 0xEE;

Lines SoundEffect(const Lines& body) {
  Lines lines{"#se"};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

// The bytes written from $9A00 on, one untouched byte behind them.
Bytes Assemble(const Lines& body) {
  Bytes buffer(0x2000, kUntouched);
  const int result = EncodeTrackLines(SoundEffect(body), "t.txt", kStart, buffer);
  return Bytes(buffer.begin() + kStart, buffer.begin() + kStart + result + 1);
}

Bytes Track(Bytes bytes) {
  bytes.push_back(kUntouched);
  return bytes;
}

// Mask 03 calls for two output commands, 01 2C 10 and 00 80, before the next control command.
// Label0 stands right behind the priority byte, so the jump writes 9A 01 in its place.
TEST(EncodeSoundEffect, ReadsBackTheTextTheDecoderWrites) {
  const Lines body = {
      "",
      "0A\t\t\t// 効果音上書き優先順位",
      "",
      "Label0:",
      "00 05 03\t\t// 出力チャンネル SQ1 SQ2 ",
      "01 2C 10\t\t// モジュレーション定義2C読み込み(00 01 02 03 04 05 06 07)",
      "00 80",
      "01 07 Label0 02 01\t// Label0にジャンプ / 出力チャンネル SQ1 ",
      "00 40",
      "FF\t\t\t// 終了",
  };
  EXPECT_EQ(Assemble(body), Track({0x0A, 0x00, 0x05, 0x03, 0x01, 0x2C, 0x10, 0x00, 0x80, 0x01, 0x07,
                                   0x9A, 0x01, 0x02, 0x01, 0x00, 0x40, 0xFF}));
}

// In the jump to M the 03 command takes $9A01-$9A07 and the 01 command $9A08-$9A0D, so M is $9A0E
// and lands in the earlier command as 9A 0E. An output command has two bytes plus one for each set
// bit of its code: seven for 1F, six for 1E.
TEST(EncodeSoundEffect, AcceptsEveryFormOfTheText) {
  const struct {
    Lines body;
    Bytes track;
  } cases[] = {
      // Bytes are two characters each; blanks between them may be left out.
      {{"0A", "000503", "0080", "0040", "FF"},
       {0x0A, 0x00, 0x05, 0x03, 0x00, 0x80, 0x00, 0x40, 0xFF}},
      {{"0A", "L:", "0105 L 0600", "FF"}, {0x0A, 0x01, 0x05, 0x9A, 0x01, 0x06, 0x00, 0xFF}},
      // Text behind the last byte a command needs is not read.
      {{"0A 77", "00 05 03 99", "00 80 77", "00 40 zz", "FF 12 zz"},
       {0x0A, 0x00, 0x05, 0x03, 0x00, 0x80, 0x00, 0x40, 0xFF}},
      {{"0a", "00 05 01", "1f 2c 01 02 03 04 05", "ff"},
       {0x0A, 0x00, 0x05, 0x01, 0x1F, 0x2C, 0x01, 0x02, 0x03, 0x04, 0x05, 0xFF}},
      // Empty, comment and definition lines anywhere, also among a step's output commands.
      {{"", "0A", "// c", "00 05 03", "", "M=0080", "M", "  // c", "00 40", "FF"},
       {0x0A, 0x00, 0x05, 0x03, 0x00, 0x80, 0x00, 0x40, 0xFF}},
      // Masks without bits 0-3 ask for no output command.
      {{"0A", "00 05 10", "02 01 02 00", "06 01 02 03 F0", "FF"},
       {0x0A, 0x00, 0x05, 0x10, 0x02, 0x01, 0x02, 0x00, 0x06, 0x01, 0x02, 0x03, 0xF0, 0xFF}},
      {{"0A", "02 01 02 0F", "00 01", "02 02 03", "03 04 05 06", "1E 01 02 03 04 05", "FF"},
       {0x0A, 0x02, 0x01, 0x02, 0x0F, 0x00, 0x01, 0x02, 0x02, 0x03, 0x03,
        0x04, 0x05, 0x06, 0x1E, 0x01, 0x02, 0x03, 0x04, 0x05, 0xFF}},
      // Jumps back and forward; a label line that begins with a colon is nothing.
      {{"0A", "L:", "03 01 M 02 03 00", "01 05 L 06 00", ":x:", "M:", "FF"},
       {0x0A, 0x03, 0x01, 0x9A, 0x0E, 0x02, 0x03, 0x00, 0x01, 0x05, 0x9A, 0x01, 0x06, 0x00, 0xFF}},
      {{"0A", "A:B:", "01 05 A 06 00", "FF"}, {0x0A, 0x01, 0x05, 0x9A, 0x01, 0x06, 0x00, 0xFF}},
      // Nothing behind the end command is read; any priority is taken as it is.
      {{"0A", "FF", "zz", "L:", "L:", "01 00 X 00 00"}, {0x0A, 0xFF}},
      {{"FF", "FF"}, {0xFF, 0xFF}},
      {{"00", "FF"}, {0x00, 0xFF}},
  };
  for (const auto& c : cases) EXPECT_EQ(Assemble(c.body), Track(c.track)) << c.body[1];
}

// An unknown control code is refused by its number if a byte follows it; alone it fails on the
// empty field behind it. After mask 03 and one output command a second is still due, so FF is
// refused as an output command. A label is likewise refused while one is due.
TEST(EncodeSoundEffect, ErrorsCarryTheirExactMessages) {
  const char* const noEnd = "t.txt\r\n終了命令(FF)が無いままトラックが終了しています";
  const struct {
    Lines body;
    const char* errorClass;
    const char* message;
  } cases[] = {
      {{"0A", "L:", "00 01 00", "", "L:", "FF"},
       "DuplicationLabelDefineException",
       "t.txt\r\n6行目\r\nラベル\"L\"が多重定義されています"},
      {{"0A", "04 00"}, "Exception", "t.txt\r\n3行目\r\n不正な制御命令を検出しました:04"},
      {{"0A", "fe 00 00"}, "Exception", "t.txt\r\n3行目\r\n不正な制御命令を検出しました:FE"},
      {{"0A", "00 01 01", "Lbl:"}, "Exception", "t.txt\r\n4行目\r\nラベルの位置が不正です:Lbl"},
      {{"0A", "00 01 01", "", "A:B:"}, "Exception", "t.txt\r\n5行目\r\nラベルの位置が不正です:A"},
      {{"0A", "00 01 01", "20 00"},
       "Exception",
       "t.txt\r\n4行目\r\n不正な出力命令を検出しました:20"},
      {{"0A", "00 01 03", "00 01", "FF"},
       "Exception",
       "t.txt\r\n5行目\r\n不正な出力命令を検出しました:FF"},
      {{"FF"}, "NoEndInstructionException", noEnd},
      {{"", ""}, "NoEndInstructionException", noEnd},
      {{}, "NoEndInstructionException", noEnd},
      {{"0A", "00 01 01", "00 80"}, "NoEndInstructionException", noEnd},
      {{"0A", "01 00 X 00 00", "FF"},
       "UndeclaredLabelException",
       "t.txt\r\n3行目\r\nラベル\"X\"は宣言されていません"},
      {{"0A", "Loop:", "01 00 loop 00 00", "FF"},
       "UndeclaredLabelException",
       "t.txt\r\n4行目\r\nラベル\"loop\"は宣言されていません"},
      // A lone unknown code, a jump that ends at its label, a byte that is one digit.
      {{"0A", "04"}, "ConvertException", "t.txt\r\n3行目\r\n'$' は整数ではありません"},
      {{"0A", "01 00 L"}, "ConvertException", "t.txt\r\n3行目\r\n'$' は整数ではありません"},
      {{"0A", "00 5 03"}, "ConvertException", "t.txt\r\n3行目\r\n'$5 ' は整数ではありません"},
      {{"", "x"}, "ConvertException", "t.txt\r\n3行目\r\n'$x' は整数ではありません"},
      {{"0A", "E= 5", "E"}, "ConvertException", "t.txt\r\n4行目\r\n'$' は整数ではありません"},
  };
  for (const auto& c : cases) {
    const auto thrown = ThrownBy([&] { Assemble(c.body); });
    EXPECT_EQ(thrown.errorClass, c.errorClass) << c.message;
    EXPECT_EQ(thrown.message, c.message);
  }
}

TEST(EncodeSoundEffect, RefusesThe129thLabelNameAndThe129thJump) {
  // Neither list has an FF yet, so the limit must be reported while the lines are read, before the
  // missing end is noticed.
  Lines labels = {"0A"};
  Lines jumps = {"0A", "L:"};
  for (int i = 0; i < 129; ++i) {
    labels.push_back("L" + std::to_string(i) + ":");
    jumps.push_back("01 00 L 00 00");
  }
  EXPECT_EQ(ThrownBy([&] { Assemble(labels); }).message, "t.txt\r\nラベルが128個を越えています");
  EXPECT_EQ(ThrownBy([&] { Assemble(jumps); }).message,
            "t.txt\r\nジャンプ命令が128個を越えています");

  // Cut back to 128 entries, both tracks assemble. Labels write nothing, which leaves 0A and FF;
  // each jump takes six bytes. The last 1 is the untouched byte.
  labels.resize(1 + 128);
  jumps.resize(2 + 128);
  labels.push_back("FF");
  jumps.push_back("FF");
  EXPECT_EQ(Assemble(labels).size(), 2u + 1);
  EXPECT_EQ(Assemble(jumps).size(), 2u + 128 * 6 + 1);
}

TEST(EncodeSoundEffect, NeverWritesOutsideItsBuffer) {
  const Lines track = SoundEffect({"0A", "L:", "01 00 L 00 01", "1F 01 02 03 04 05 06", "FF"});
  const std::string sizeOver = "t.txt\r\n書き込み中にNSFファイルのサイズをオーバーしました";
  // The track takes 1 + 6 + 7 + 1 = 15 bytes. Size 14 lacks room for FF, 7 for the output command,
  // 3 for the jump's address, 1 for the jump and 0 for the priority byte.
  for (const int size : {15, 14, 7, 3, 1, 0}) {
    Bytes memory(size + 2, kUntouched);
    // The span leaves out the first and last byte of memory, which then show a write on either
    // side.
    const ByteSpan buffer = ByteSpan(memory).subspan(1, static_cast<size_t>(size));
    const auto thrown = ThrownBy([&] { EncodeTrackLines(track, "t.txt", 0, buffer); });
    EXPECT_EQ(thrown.message, size == 15 ? "" : sizeOver) << size;
    EXPECT_EQ(memory.front(), kUntouched);
    EXPECT_EQ(memory.back(), kUntouched);
  }
  Bytes buffer(0x10, kUntouched);
  // A start before the buffer or exactly at its end gives the same message as a track that is too
  // long.
  for (const int start : {-1, 0x10})
    EXPECT_EQ(ThrownBy([&] { EncodeTrackLines(track, "t.txt", start, buffer); }).message, sizeOver)
        << start;
}

// The mode decides how a line is read: Priority takes one byte and ignores the rest, Control also
// knows labels, and Output gets its operand count from the code, so 0b with three set bits has
// four operands.
TEST(ParseSoundEffectLine, ReadsAsFarAsTheModeAsks) {
  const struct {
    SoundEffectMode mode;
    const char* line;
    ParsedKind kind;
    int code;
    Bytes operands;
    const char* label;
  } cases[] = {
      {SoundEffectMode::Priority, "0A 05", ParsedKind::Command, 0x0A, {}, ""},
      {SoundEffectMode::Control,
       "03 01 Lp 02 03 0F 99",
       ParsedKind::Command,
       0x03,
       {0x01, 0x02, 0x03, 0x0F},
       "Lp"},
      {SoundEffectMode::Control, "ff zz", ParsedKind::Command, 0xFF, {}, ""},
      {SoundEffectMode::Control, "Lp:", ParsedKind::LabelDefinition, 0, {}, "Lp"},
      {SoundEffectMode::Control, ":Lp:", ParsedKind::Nothing, 0, {}, ""},
      {SoundEffectMode::Output,
       "0b11223344",
       ParsedKind::Command,
       0x0B,
       {0x11, 0x22, 0x33, 0x44},
       ""},
      {SoundEffectMode::Output, "", ParsedKind::Nothing, 0, {}, ""},
  };
  for (const auto& c : cases) {
    const ParsedCommandRecord parsed = ParseSoundEffectLine(c.mode, c.line);
    EXPECT_EQ(parsed.kind, c.kind) << c.line;
    EXPECT_EQ(parsed.code, c.code) << c.line;
    // operands may hold more elements than the command uses; operandCount says how many belong to
    // it.
    EXPECT_EQ(Bytes(parsed.operands.begin(), parsed.operands.begin() + parsed.operandCount),
              c.operands)
        << c.line;
    EXPECT_EQ(parsed.labelName, c.label) << c.line;
  }
}

}  // namespace
}  // namespace veltrano
