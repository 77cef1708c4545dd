/*
 * Checks EncodeTrackLines from outside: how the first line chooses the kind of track, that nothing
 * is carried from one file to the next, and what becomes of words too large for a byte. Each test
 * encodes into a buffer filled with kUntouched and checks the returned byte count, the buffer, the
 * warnings or the thrown message.
 */
#include <gtest/gtest.h>

#include "disk/TextFile.h"
#include "generators/TestNsf.h"
#include "sound/TrackEncode.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::TempDir;
using test::ThrownBy;

constexpr std::uint8_t kUntouched = 0xEE;
// Assembles to 13 bytes behind a #music line: nine in front and one for each 17.
const Lines kMusicBody = {"17", "17", "17", "17"};

Lines WithHeader(const Lines& head, const Lines& body) {
  Lines lines = head;
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

// The header must match exactly, upper and lower case included, once comments and outer blanks are
// gone. An empty first line is not skipped, and #music=1 is a definition, which leaves that line
// empty.
TEST(EncodeTrack, OnlyTheFirstPreparedLineDecidesTheKind) {
  const struct {
    Lines lines;
    // Bytes written; 0 for a null track and -1 when the first line names no kind.
    int result;
  } cases[] = {
      {WithHeader({"#music"}, kMusicBody), 13},
      {WithHeader({"  #music\t// 曲"}, kMusicBody), 13},
      {{"#se", "0A", "FF"}, 2},
      {{"#se // 効果音", "0A", "FF"}, 2},
      {{"#null"}, 0},
      {{"#null // 空", "zz", "16"}, 0},
      {WithHeader({"#MUSIC"}, kMusicBody), -1},
      {WithHeader({"#music x"}, kMusicBody), -1},
      {WithHeader({"#music=1"}, kMusicBody), -1},
      {WithHeader({"", "#music"}, kMusicBody), -1},
      {{"#SE", "0A", "FF"}, -1},
      {{"#se_music"}, -1},
      {{}, -1},
  };
  for (const auto& c : cases) {
    Bytes buffer(0x100, kUntouched);
    EXPECT_EQ(EncodeTrackLines(c.lines, "t.txt", 0x10, buffer), c.result)
        << (c.lines.empty() ? "(no lines)" : c.lines.front());
    if (c.result <= 0) {
      EXPECT_EQ(buffer, Bytes(0x100, kUntouched)) << (c.lines.empty() ? "" : c.lines.front());
    }
  }
}

TEST(EncodeTrack, LabelsDefinitionsAndTheNameBelongToOneFile) {
  Bytes buffer(0x100, kUntouched);
  // A file that stops half-way leaves its tables full; the next file starts afresh.
  Lines full = {"#se", "0A"};
  for (int i = 0; i < 128; ++i) full.push_back("L" + std::to_string(i) + ":");
  full.push_back("V=8A");
  full.push_back("zz");
  EXPECT_EQ(ThrownBy([&] { EncodeTrackLines(full, "a.txt", 0, buffer); }).message,
            "a.txt\r\n132行目\r\n'$zz' は整数ではありません");

  // M would be a 129th name if the labels of a.txt were still there. In the same way L0 would be
  // found in c.txt, and V would become 8A in d.txt.
  EXPECT_EQ(EncodeTrackLines({"#music", "M:", "16 M", "17", "17", "17", "17"}, "b.txt", 0, buffer),
            16);
  EXPECT_EQ(ThrownBy([&] {
              EncodeTrackLines({"#music", "16 L0", "17", "17", "17", "17"}, "c.txt", 0, buffer);
            }).message,
            "c.txt\r\n2行目\r\nラベル\"L0\"は宣言されていません");
  EXPECT_EQ(ThrownBy([&] {
              EncodeTrackLines({"#music", "V"}, "d.txt", 0, buffer);
            }).message,
            "d.txt\r\n2行目\r\n'$V' は整数ではありません");
}

// Blanks forgotten between bytes make one long word: it keeps its low byte, as the format
// has always read it, and the warning names the line and the word.
TEST(EncodeTrack, AWordAboveAByteKeepsItsLowByteAndIsNamedInAWarning) {
  const auto wide = [](const std::string& word, const std::string& low) {
    return "'$" + word + "' は1バイトに収まらないため、下位の" + low + "を書き込みました";
  };
  // The value counts, not the length of the word: 0018 fits and gives no warning, while 100 is
  // written as 00.
  const struct {
    std::string line;  // line 2, after the header
    Bytes bytes;       // what the line writes
    std::vector<std::string> warned;
  } cases[] = {
      {"8A8C8F", {0x8F}, {wide("8A8C8F", "8F")}},
      {"09 1234", {0x09, 0x34}, {wide("1234", "34")}},
      {"05 100 1FF", {0x05, 0x00, 0xFF}, {wide("100", "00"), wide("1FF", "FF")}},
      {"0018 8A", {0x18, 0x8A}, {}},
      {"19 1234 8A", {0x8A}, {}},
      {"8A 8C", {0x8A, 0x8C}, {}},
  };
  for (const auto& c : cases) {
    Bytes buffer(0x100, kUntouched);
    Warnings warnings;
    const int written =
        EncodeTrackLines(WithHeader({"#music", c.line}, kMusicBody), "t.txt", 0, buffer, &warnings);
    ASSERT_EQ(written, 13 + static_cast<int>(c.bytes.size())) << c.line;
    // The line's own bytes start behind the nine that begin a music track.
    EXPECT_EQ(Bytes(buffer.begin() + 9, buffer.begin() + 9 + c.bytes.size()), c.bytes) << c.line;
    std::vector<std::string> warned;
    for (const Message& warning : warnings) {
      EXPECT_EQ(warning.file, "t.txt");
      EXPECT_EQ(warning.line, 2);
      warned.push_back(warning.text);
    }
    EXPECT_EQ(warned, c.warned) << c.line;
  }
}

}  // namespace
}  // namespace veltrano
