#include <gtest/gtest.h>

#include <filesystem>

#include "disk/WholeFile.h"
#include "generators/GameRom.h"
#include "generators/TestNsf.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/Told.h"

namespace veltrano {
namespace {

using test::RunCli;
using test::TempDir;
using test::TestNsf;

void MakeFiles(const TempDir& dir, size_t romSize) {
  TestNsf nsf(0x1000);
  nsf.Table(0x8A45, {0x8A45}).At(0x8A45, {0x0A, 0xFF});
  nsf.Save(dir / "x.nsf");
  WriteFileReplacing(dir / "in.nes", test::GameRom(4, romSize, 0x11));
}

TEST(CliRom, CopiesTheSoundDataIntoANewRomFile) {
  TempDir dir;
  MakeFiles(dir, 0x80010);
  const auto run = RunCli({"rom", dir / "x.nsf", "4x", dir / "in.nes", dir / "out.nes"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes out = test::ReadFileBytes(dir / "out.nes");
  ASSERT_EQ(out.size(), 0x80010u);
  EXPECT_EQ(out[0x3CA50], 1);                       // the track count behind the table's start
  EXPECT_EQ(out[0x3CA50 + 5], 0x0A);                // the track's first byte at $8A45
  EXPECT_EQ(out[0x3CA50 + 0x1000 - 0xAC0 - 1], 0);  // the last byte the NSF holds
  EXPECT_EQ(out[0x3CA50 + 0x1000 - 0xAC0], 0x11);   // nothing behind it
  EXPECT_EQ(out[0x3A010], 0x11);
}

TEST(CliRom, ATooSmallRomIsRefusedAndNothingIsWritten) {
  TempDir dir;
  MakeFiles(dir, 0x80010 - 1);
  const auto run = RunCli({"rom", dir / "x.nsf", "6", dir / "in.nes", dir / "out.nes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(test::Told(
      run.err,
      "ROMのファイルサイズが不正です: 必要な大きさ: 524304バイト、このファイル: 524303バイト",
      {"", dir / "in.nes"}));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.nes", "x.nsf"}));
}

// A track that would reach past what the type copies is cut in the game: the write is
// refused whatever the ROM, naming the track, its bytes outside and the type's limit. The
// same NSF fits a type that copies further.
TEST(CliRom, SoundDataPastTheTypesLimitIsRefusedAndNothingIsWritten) {
  TempDir dir;
  TestNsf nsf(0x80 + 0xD010 - 0x8000);
  nsf.Table(0x8A47, {0x8A47, 0xCFFF}).At(0x8A47, {0x0A, 0xFF}).At(0xCFFF, {0x0A, 0xFF});
  nsf.Save(dir / "x.nsf");
  WriteFileReplacing(dir / "in.nes", test::GameRom(2, 0x80010));
  const auto run = RunCli({"rom", dir / "x.nsf", "3", dir / "in.nes", dir / "out.nes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "veltrano-cli: ロックマン3のROMに入りきりません(書き込めるのは$CFFFまで)\n"
            "トラック01の1バイトが$D000以降にあります\n");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.nes", "x.nsf"}));
  EXPECT_EQ(RunCli({"rom", dir / "x.nsf", "5", dir / "in.nes", dir / "out.nes"}).status, 0);
}

// A ROM of another game would have its code overwritten: refused, saying what was found
// and which game's driver it holds; --force writes anyway (a driver another hack moved).
TEST(CliRom, ARomOfAnotherGameIsRefusedUnlessForced) {
  TempDir dir;
  MakeFiles(dir, 0x80010);
  WriteFileReplacing(dir / "rm5.nes", test::GameRom(2, 0x80010, 0x11));
  Bytes noSignature = test::GameRom(3, 0x80010, 0x11);
  noSignature[0] = 'X';
  WriteFileReplacing(dir / "odd.nes", noSignature);
  const struct {
    const char* type;
    const char* rom;
    std::string told;
  } cases[] = {
      {"6", "rm5.nes",
       "ロックマン6のサウンドドライバ(4C 6C 80 4C FE 80)がBANK34の先頭にありません。そこにある"
       "バイト: 11 11 11 11 11 11: このROMはロックマン5のものと思われます"},
      {"3", "in.nes",
       "ロックマン3のサウンドドライバ(4C 6C 80 4C FE 80)がBANK16の先頭にありません。そこにある"
       "バイト: 11 11 11 11 11 11: このROMはロックマン4のものと思われます"},
      {"6", "odd.nes", "iNESの識別子(NES 1A)がありません。先頭のバイト: 58 45 53 1A"},
  };
  for (const auto& c : cases) {
    const auto run = RunCli({"rom", dir / "x.nsf", c.type, dir / c.rom, dir / "out.nes"});
    EXPECT_EQ(run.status, 1) << c.rom;
    EXPECT_EQ(run.err, dir / c.rom + ": " + c.told + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.nes"));
    const auto forced =
        RunCli({"rom", dir / "x.nsf", c.type, dir / c.rom, dir / "out.nes", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_TRUE(std::filesystem::remove(dir / "out.nes"));
  }
  // The 4 extended type shares type 4's first bank: the same game.
  EXPECT_EQ(RunCli({"rom", dir / "x.nsf", "4x", dir / "in.nes", dir / "out.nes"}).status, 0);
}

TEST(CliRom, AnUnknownTypeIsAWrongCommandLine) {
  TempDir dir;
  MakeFiles(dir, 0x80010);
  for (const std::string type : {"7", "4X", "rm4"}) {
    const auto run = RunCli({"rom", dir / "x.nsf", type, dir / "in.nes", dir / "out.nes"});
    EXPECT_EQ(run.status, 2) << type;
    EXPECT_EQ(run.err, test::WrongCommandLine("rom: unknown TYPE '" + type + "'"));
  }
  EXPECT_EQ(RunCli({"rom", dir / "x.nsf", "", dir / "in.nes", dir / "out.nes"}).err,
            test::WrongCommandLine("rom: empty TYPE"));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.nes", "x.nsf"}));
}

}  // namespace
}  // namespace veltrano
