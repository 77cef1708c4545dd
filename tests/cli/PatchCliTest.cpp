#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generators/TestNsf.h"
#include "sound/Messages.h"
#include "support/CliRun.h"
#include "support/TempDir.h"
#include "support/Told.h"

namespace veltrano {
namespace {

using test::RunCli;
using test::TempDir;

// A ROM and the same ROM with a hack in its middle and a few bytes more.
void MakeRoms(const TempDir& dir) {
  std::string rom(0x40010, '\x11');
  for (size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<char>(i * 7 + i / 256);
  std::string hacked = rom;
  hacked.replace(0x3CA50, 4, "\x0A\xFF\x0B\xFE");
  hacked += "more";
  test::WriteFileText(dir / "rom.nes", rom);
  test::WriteFileText(dir / "hack.nes", hacked);
}

TEST(CliPatch, MakesAndAppliesBothFormatsByTheExtension) {
  TempDir dir;
  MakeRoms(dir);
  const struct {
    std::string name;
    std::string magic;
  } cases[] = {
      {"hack.ips", "PATCH"}, {"hack.IPS", "PATCH"}, {"hack.bps", "BPS1"}, {"hack.Bps", "BPS1"}};
  for (const auto& [name, magic] : cases) {
    SCOPED_TRACE(name);
    const auto made = RunCli({"patch", dir / "rom.nes", dir / "hack.nes", dir / name});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, dir / name + "\n");
    const Bytes patch = test::ReadFileBytes(dir / name);
    EXPECT_EQ(std::string(patch.begin(), patch.begin() + static_cast<std::ptrdiff_t>(magic.size())),
              magic);
    const auto applied = RunCli({"apply", dir / name, dir / "rom.nes", dir / "out.nes"});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out, dir / "out.nes" + "\n");
    EXPECT_EQ(test::ReadFileBytes(dir / "out.nes"), test::ReadFileBytes(dir / "hack.nes"));
  }
}

TEST(CliPatch, WrongCommandLinesAreUsageErrorsAndWriteNothing) {
  TempDir dir;
  MakeRoms(dir);
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"patch", dir / "rom.nes", dir / "hack.nes", dir / "hack.txt"},
       "patch: PATCH must end in .ips or .bps"},
      {{"patch", dir / "rom.nes", dir / "hack.nes", dir / "hack"},
       "patch: PATCH must end in .ips or .bps"},
      {{"patch", dir / "rom.nes", dir / "hack.nes"}, "patch: missing PATCH"},
      {{"apply", dir / "hack.ips", dir / "rom.nes"}, "apply: missing OUT"},
      {{"apply", dir / "hack.ips", dir / "rom.nes", dir / "out.nes", "x"},
       "apply: extra operand 'x'"},
  };
  for (const auto& c : cases) {
    const auto run = RunCli(c.args);
    EXPECT_EQ(run.status, 2) << c.reason;
    EXPECT_EQ(run.err, test::WrongCommandLine(c.reason));
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"hack.nes", "rom.nes"}));
}

TEST(CliPatch, APatchThatDoesNotFitIsRefusedNamingItAndNothingIsWritten) {
  TempDir dir;
  MakeRoms(dir);
  ASSERT_EQ(RunCli({"patch", dir / "rom.nes", dir / "hack.nes", dir / "hack.bps"}).status, 0);
  test::WriteFileText(dir / "notes.ips", "not a patch");
  const struct {
    std::string patch;
    std::string rom;
    const char* message;
  } cases[] = {
      {"hack.bps", "hack.nes", kMsgPatchOtherRom},
      {"notes.ips", "rom.nes", kMsgPatchUnknownFormat},
  };
  for (const auto& c : cases) {
    const auto run = RunCli({"apply", dir / c.patch, dir / c.rom, dir / "out.nes"});
    EXPECT_EQ(run.status, 1) << c.patch;
    EXPECT_TRUE(test::Told(run.err, c.message, {dir / c.patch}));
    EXPECT_EQ(run.out, "");
  }
  const auto missing = RunCli({"apply", dir / "none.ips", dir / "rom.nes", dir / "out.nes"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{"hack.bps", "hack.nes", "notes.ips", "rom.nes"}));
}

}  // namespace
}  // namespace veltrano
