#include <gtest/gtest.h>

#include "sound/TrackEncode.h"
#include "sound/internal/MusicAssembler.h"
#include "sound/internal/ParsedCommand.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::ThrownBy;

constexpr int kStart = 0x100;  // $8100
constexpr std::uint8_t kUntouched = 0xEE;

struct Assembled {
  int result;
  Bytes buffer;
};

Assembled Assemble(Lines lines, int start = kStart, size_t size = 0x400) {
  Bytes buffer(size, kUntouched);
  const int result = EncodeTrackLines(std::move(lines), "t.txt", start, buffer);
  return {result, buffer};
}

Bytes Slice(const Bytes& bytes, int from, int count) {
  return Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

Lines Music(const Lines& body) {
  Lines lines{"#music"};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

// The SQ1 stream (its end command included) of a track whose other channels hold only
// their end command; SQ1 begins at $8109.
Bytes FirstStream(const Lines& body) {
  Lines lines = Music(body);
  lines.insert(lines.end(), {"17", "17", "17"});
  const Assembled track = Assemble(lines);
  return Slice(track.buffer, kStart + 9, track.result - 9 - 3);
}

TEST(AssembleMusic, FourEndCommandsMakeAThirteenByteTrack) {
  const Assembled track = Assemble(Music({"17", "17", "17", "17"}));
  EXPECT_EQ(track.result, 13);
  EXPECT_EQ(Slice(track.buffer, kStart - 1, 15),
            (Bytes{kUntouched, 0x00, 0x81, 0x09, 0x81, 0x0A, 0x81, 0x0B, 0x81, 0x0C, 0x17, 0x17,
                   0x17, 0x17, kUntouched}));
}

TEST(AssembleMusic, EachChannelStartsBehindTheEndCommandBeforeIt) {
  const Assembled track =
      Assemble(Music({"//      SQ1 Channel", "8A 8B", "17", "05 01 02", "17", "17", "8A", "17"}));
  EXPECT_EQ(track.result, 19);
  EXPECT_EQ(Slice(track.buffer, kStart, 20),
            (Bytes{0x00, 0x81, 0x09, 0x81, 0x0C, 0x81, 0x10, 0x81, 0x11, 0x8A,
                   0x8B, 0x17, 0x05, 0x01, 0x02, 0x17, 0x17, 0x8A, 0x17, kUntouched}));
}

TEST(AssembleMusic, AcceptsEveryFormOfTheText) {
  const struct {
    Lines body;
    Bytes stream;
  } cases[] = {
      // Several commands on one line, and every operand length.
      {{"05 01 80 8A 17"}, {0x05, 0x01, 0x80, 0x8A, 0x17}},
      {{"00 01 02 03 04 68", "06 0F 07 0c 08 2C", "09 03 0A 01 0B 02", "0C 03 0D 04 18 05 17"},
       {0x00, 0x01, 0x02, 0x03, 0x04, 0x68, 0x06, 0x0F, 0x07, 0x0C, 0x08, 0x2C, 0x09,
        0x03, 0x0A, 0x01, 0x0B, 0x02, 0x0C, 0x03, 0x0D, 0x04, 0x18, 0x05, 0x17}},
      // Lower case and leading zeros; only the low eight bits are stored.
      {{"8a", "008A", "0000000e 2 l", "l:", "17"}, {0x8A, 0x8A, 0x0E, 0x02, 0x81, 0x0F, 0x17}},
      {{"100", "17"}, {0x00, 0x17}},
      // Words of 2^31 and more are large values: note or rest bytes like any above 1F.
      {{"FFFFFFFF 80000020 7FFFFFFF", "17"}, {0xFF, 0x20, 0xFF, 0x17}},
      // Undefined opcodes are dropped with their one operand word; the line goes on.
      {{"19 05", "1f 0 8A", "17"}, {0x8A, 0x17}},
      // Blanks, comments, definitions, and lines that are only a colon or start with one.
      {{"", "  // only", "V=8A\t// note", "v  V", ":", ":x:", "05\t01   80", "17"},
       {0x8A, 0x8A, 0x05, 0x01, 0x80, 0x17}},
      // A label definition writes nothing and stands for the next byte written.
      {{"8A", "L:", "16 L", "17"}, {0x8A, 0x16, 0x81, 0x0A, 0x17}},
      {{"A:B:", "8A", "16 A", "17"}, {0x8A, 0x16, 0x81, 0x09, 0x17}},
      // A jump to a label further down, and the three jumps with operand and label.
      {{"16 End", "8A", "End:", "17"}, {0x16, 0x81, 0x0D, 0x8A, 0x17}},
      {{"L:", "0E 02 L", "11 FF L", "12 68 L 15 00 L", "17"},
       {0x0E, 0x02, 0x81, 0x09, 0x11, 0xFF, 0x81, 0x09, 0x12, 0x68, 0x81, 0x09, 0x15, 0x00, 0x81,
        0x09, 0x17}},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstStream(c.body), c.stream) << c.body.front();
}

TEST(AssembleMusic, LabelsAreSharedByTheChannelsAndEndWithTheFourthEndCommand) {
  // N is the first byte of NOI; nothing behind the fourth end command is read.
  const Assembled track = Assemble(Music({"16 N", "17", "17", "17", "N:", "8A", "17", "zz"}));
  EXPECT_EQ(track.result, 17);
  EXPECT_EQ(Slice(track.buffer, kStart + 7, 11),
            (Bytes{0x81, 0x0F, 0x16, 0x81, 0x0F, 0x17, 0x17, 0x17, 0x8A, 0x17, kUntouched}));

  EXPECT_EQ(ThrownBy([] {
              Assemble(Music({"16 Late", "17", "17", "17", "17", "Late:"}));
            }).message,
            "t.txt\r\n2行目\r\nラベル\"Late\"は宣言されていません");
}

TEST(AssembleMusic, ErrorsCarryTheirExactMessages) {
  const struct {
    Lines body;
    const char* errorClass;
    const char* message;
  } cases[] = {
      // The line counts from 1 with the header, empty and definition lines included.
      {{"", "A=5", "L:", "8A", "L:", "17"},
       "DuplicationLabelDefineException",
       "t.txt\r\n6行目\r\nラベル\"L\"が多重定義されています"},
      {{"16 L", "L:", "8A", "L:"},
       "DuplicationLabelDefineException",
       "t.txt\r\n5行目\r\nラベル\"L\"が多重定義されています"},
      {{"16 X", "17", "17", "17", "17"},
       "UndeclaredLabelException",
       "t.txt\r\n2行目\r\nラベル\"X\"は宣言されていません"},
      {{"Loop:", "16 loop", "17", "17", "17", "17"},
       "UndeclaredLabelException",
       "t.txt\r\n3行目\r\nラベル\"loop\"は宣言されていません"},
      {{"17", "17", "17"},
       "NoEndInstructionException",
       "t.txt\r\n終了命令(17)が無いままトラックが終了しています"},
      {{}, "NoEndInstructionException", "t.txt\r\n終了命令(17)が無いままトラックが終了しています"},
      {{"zz"}, "ConvertException", "t.txt\r\n2行目\r\n'$zz' は整数ではありません"},
      {{"0x8A"}, "ConvertException", "t.txt\r\n2行目\r\n'$0x8A' は整数ではありません"},
      {{"100000000"}, "ConvertException", "t.txt\r\n2行目\r\n'$100000000' は整数ではありません"},
      {{"19"}, "ConvertException", "t.txt\r\n2行目\r\n'$' は整数ではありません"},
      {{"05 01"}, "ConvertException", "t.txt\r\n2行目\r\n'$' は整数ではありません"},
      {{"0E"}, "ConvertException", "t.txt\r\n2行目\r\n'$' は整数ではありません"},
      {{"E= 5", "E"}, "ConvertException", "t.txt\r\n3行目\r\n'$' は整数ではありません"},
      // A jump without its label word would otherwise take whichever label comes next.
      {{"8A", "16", "X:", "17", "17", "17", "17"},
       "Exception",
       "t.txt\r\n3行目\r\nジャンプ先のラベルがありません"},
      {{"0E 02 // L"}, "Exception", "t.txt\r\n2行目\r\nジャンプ先のラベルがありません"},
      {{"8A 12 68"}, "Exception", "t.txt\r\n2行目\r\nジャンプ先のラベルがありません"},
  };
  for (const auto& c : cases) {
    const auto thrown = ThrownBy([&] { Assemble(Music(c.body)); });
    EXPECT_EQ(thrown.errorClass, c.errorClass) << c.message;
    EXPECT_EQ(thrown.message, c.message);
  }
}

TEST(AssembleMusic, RefusesThe129thLabelNameAndThe129thJump) {
  Lines labels = Music({});
  Lines jumps = Music({"L:"});
  for (int i = 0; i < 129; ++i) {
    labels.push_back("L" + std::to_string(i) + ":");
    jumps.push_back("16 L");
  }
  EXPECT_EQ(ThrownBy([&] { Assemble(labels); }).message, "t.txt\r\nラベルが128個を越えています");
  EXPECT_EQ(ThrownBy([&] { Assemble(jumps); }).message,
            "t.txt\r\nジャンプ命令が128個を越えています");

  labels.resize(1 + 128);
  jumps.resize(1 + 1 + 128);
  for (Lines* lines : {&labels, &jumps}) lines->insert(lines->end(), {"17", "17", "17", "17"});
  EXPECT_EQ(Assemble(labels).result, 13);
  EXPECT_EQ(Assemble(jumps).result, 13 + 128 * 3);
}

TEST(AssembleMusic, NeverWritesOutsideItsBuffer) {
  const Lines track = Music({"17", "17", "17", "17"});
  const std::string sizeOver = "t.txt\r\n書き込み中にNSFファイルのサイズをオーバーしました";
  for (const int size : {13, 12, 8, 1, 0}) {
    Bytes memory(size + 2, kUntouched);
    const ByteSpan buffer = ByteSpan(memory).subspan(1, static_cast<size_t>(size));
    const auto thrown = ThrownBy([&] { EncodeTrackLines(track, "t.txt", 0, buffer); });
    EXPECT_EQ(thrown.message, size == 13 ? "" : sizeOver) << size;
    EXPECT_EQ(memory.front(), kUntouched);
    EXPECT_EQ(memory.back(), kUntouched);
  }
  for (const int start : {-1, 0x400, 0x7FFFFFFF})
    EXPECT_EQ(ThrownBy([&] { Assemble(track, start); }).message, sizeOver) << start;
}

TEST(ParseMusicCommand, FillsTheParseRecordAndReturnsTheRestOfTheLine) {
  const struct {
    const char* line;
    ParsedKind kind;
    int code;
    Bytes operands;
    const char* label;
    const char* rest;
  } cases[] = {
      {"05 01 80 8A 17", ParsedKind::Command, 0x05, {0x01, 0x80}, "", "8A 17"},
      {"0e 2 Loop 8A", ParsedKind::Command, 0x0E, {0x02}, "Loop", "8A"},
      {"16 L//x", ParsedKind::Command, 0x16, {}, "L", ""},
      {"17 17", ParsedKind::Command, 0x17, {}, "", "17"},
      {"  8a  // note", ParsedKind::NoteOrRest, 0, {0x8A}, "", ""},
      {"A:B:", ParsedKind::LabelDefinition, 0, {}, "A", ""},
      {":x:", ParsedKind::Nothing, 0, {}, "", ""},
      {"1A 05 8A", ParsedKind::Nothing, 0, {}, "", "8A"},
  };
  for (const auto& c : cases) {
    std::string rest = "old";
    const ParsedCommandRecord parsed = ParseMusicCommand(c.line, rest);
    EXPECT_EQ(parsed.kind, c.kind) << c.line;
    if (c.kind == ParsedKind::Command) {
      EXPECT_EQ(parsed.code, c.code) << c.line;
    }
    EXPECT_EQ(Bytes(parsed.operands.begin(), parsed.operands.begin() + parsed.operandCount),
              c.operands)
        << c.line;
    EXPECT_EQ(parsed.labelName, c.label) << c.line;
    EXPECT_EQ(rest, c.rest) << c.line;
  }
}

}  // namespace
}  // namespace veltrano
