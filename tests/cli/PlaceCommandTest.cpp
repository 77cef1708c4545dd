#include <gtest/gtest.h>

#include "disk/TextFile.h"
#include "generators/TestNsf.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/Told.h"

namespace veltrano {
namespace {

using test::RunCli;
using test::TempDir;
using test::TestNsf;
using test::Told;

// One definition at $8A47, two-byte sound effects back to back: track 0 at $8A4F, track 1
// at $8A51; the data ends at $8A53, the image at $8A80.
TestNsf TwoEffects(int address0 = 0x8A4F) {
  TestNsf nsf(0xB00);
  nsf.Table(0x8A47, {address0, 0x8A51})
      .At(0x8A47, {1, 2, 3, 4, 5, 6, 7, 8})
      .At(0x8A4F, {0x0A, 0xFF})
      .At(0x8A51, {0x0B, 0xFF});
  return nsf;
}

// Ten bytes that jump back to their second byte.
const std::vector<std::string> kLoopingEffect = {"#se",   "0B", "Label0:", "01 07 Label0 02 01",
                                                 "00 40", "FF"};

TEST(CliPlace, MovesATrackThatOverrunsItsNeighbourBehindTheDataAndRepointsTheTable) {
  TempDir dir;
  TwoEffects().Save(dir / "x.nsf");
  WriteTextLines(dir / "t.txt", kLoopingEffect);
  // The same with the room of a ROM type that holds it.
  for (const std::vector<std::string>& rom : {std::vector<std::string>{}, {"--rom", "3"}}) {
    std::vector<std::string> args = {"place", dir / "x.nsf", "0x0", dir / "t.txt", dir / "out.nsf"};
    args.insert(args.end(), rom.begin(), rom.end());
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir / "out.nsf\n$8A53\n");
    EXPECT_EQ(run.err, "");
    // Track 1 and the definitions as they were; the old bytes of track 0 are left behind.
    TestNsf expected = TwoEffects(0x8A53);
    expected.At(0x8A53, {0x0B, 0x01, 0x07, 0x8A, 0x54, 0x02, 0x01, 0x00, 0x40, 0xFF});
    EXPECT_EQ(test::ReadFileBytes(dir / "out.nsf"), expected.image());
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "x.nsf"), TwoEffects().image());
}

TEST(CliPlace, ATrackThatFitsStaysWhereItIs) {
  TempDir dir;
  TwoEffects().Save(dir / "x.nsf");
  WriteTextLines(dir / "t.txt", kLoopingEffect);
  const auto run = RunCli({"place", dir / "x.nsf", "1", dir / "t.txt", dir / "out.nsf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir / "out.nsf\n$8A51\n");
  TestNsf expected = TwoEffects();
  expected.At(0x8A51, {0x0B, 0x01, 0x07, 0x8A, 0x52, 0x02, 0x01, 0x00, 0x40, 0xFF});
  EXPECT_EQ(test::ReadFileBytes(dir / "out.nsf"), expected.image());
}

TEST(CliPlace, ARefusedPlacementTellsWhyAndWritesNothing) {
  TempDir dir;
  TwoEffects().Save(dir / "x.nsf");
  // 58 bytes, 13 more than the image has behind the data.
  std::vector<std::string> big = {"#se", "0B", "Label0:"};
  for (int i = 0; i < 7; ++i) big.insert(big.end(), {"01 07 Label0 02 01", "00 40"});
  big.push_back("FF");
  WriteTextLines(dir / "big.txt", big);
  WriteTextLines(dir / "nohead.txt", {"", "#se", "0A", "FF"});
  test::WriteFileText(dir / "out.nsf", "old");
  const struct {
    std::string index;
    std::string track;
    std::vector<std::string> rom;
    std::string place;
    std::string text;
  } cases[] = {
      {"0",
       dir / "big.txt",
       {},
       "",
       "トラック00の大きさ58バイトが入る空き領域がありません(最大の空き: $8A53-$8A7F、45バイト)"},
      {"1",
       dir / "big.txt",
       {"--rom", "4"},
       "",
       "トラック01の大きさ58バイトが入る空き領域がありません(最大の空き: $8A53-$8A7F、45バイト)"},
      {"2", dir / "big.txt", {}, "", "トラック番号が不正です"},
      {"0",
       dir / "nohead.txt",
       {},
       dir / "nohead.txt",
       "1行目が#music・#se・#nullのいずれでもありません"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"place", dir / "x.nsf", c.index, c.track, dir / "out.nsf"};
    args.insert(args.end(), c.rom.begin(), c.rom.end());
    const auto run = RunCli(args);
    EXPECT_EQ(run.status, 1) << c.index << " " << c.track;
    EXPECT_TRUE(Told(run.err, c.text, {c.place}));
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(test::ReadFileText(dir / "out.nsf"), "old");
}

TEST(CliPlace, ANullTextEmptiesTheTableEntry) {
  TempDir dir;
  TwoEffects().Save(dir / "x.nsf");
  WriteTextLines(dir / "n.txt", {"#null"});
  const auto run = RunCli({"place", dir / "x.nsf", "0", dir / "n.txt", dir / "out.nsf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir / "out.nsf\n$0000\n");
  EXPECT_EQ(test::ReadFileBytes(dir / "out.nsf"), TwoEffects(0).image());
}

TEST(CliPlace, TakesFourOperandsAnIndexAndAKnownRomType) {
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"place", "a.nsf", "0", "t.txt"}, "place: missing OUT"},
      {{"place", "a.nsf", "0", "t.txt", "o", "p"}, "place: extra operand 'p'"},
      {{"place", "a.nsf", "x1", "t.txt", "o"},
       "place: INDEX 'x1' is neither decimal nor hex with 0x"},
      {{"place", "a.nsf", "0", "t.txt", "o", "--rom"}, "place: missing TYPE after --rom"},
      {{"place", "a.nsf", "0", "t.txt", "o", "--rom", "7"}, "place: unknown TYPE '7'"},
      {{"place", "a.nsf", "0", "t.txt", "o", "--force"}, "place: unknown option '--force'"},
  };
  for (const auto& c : cases) {
    const auto run = RunCli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, test::WrongCommandLine(c.reason));
  }
}

}  // namespace
}  // namespace veltrano
