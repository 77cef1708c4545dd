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
const Lines kMusicBody = {"17", "17", "17", "17"};

Lines WithHeader(const Lines& head, const Lines& body) {
  Lines lines = head;
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

TEST(EncodeTrack, OnlyTheFirstPreparedLineDecidesTheKind) {
  const struct {
    Lines lines;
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

  EXPECT_EQ(EncodeTrackLines({"#music", "M:", "16 M", "17", "17", "17", "17"}, "b.txt", 0, buffer),
            16);
  EXPECT_EQ(ThrownBy([&] {
              EncodeTrackLines({"#music", "16 L0", "17", "17", "17", "17"}, "c.txt", 0, buffer);
            }).message,
            "c.txt\r\nラベル\"L0\"は宣言されていません");
  EXPECT_EQ(ThrownBy([&] {
              EncodeTrackLines({"#music", "V"}, "d.txt", 0, buffer);
            }).message,
            "d.txt\r\n2行目\r\n'$V' は整数ではありません");
}

}  // namespace
}  // namespace veltrano
