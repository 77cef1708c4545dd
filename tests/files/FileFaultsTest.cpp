#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "disk/WholeFile.h"
#include "files/TrackList.h"
#include "files/internal/NsfFile.h"
#include "files/internal/RomWrite.h"
#include "files/internal/TrackFiles.h"
#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "support/TempDir.h"
#include "support/Thrown.h"

namespace veltrano {
namespace {

using test::TempDir;
using test::ThrownBy;

TEST(FileFaults, EveryReaderNamesAPathItCannotRead) {
  TempDir dir;
  test::WriteFileText(dir / "file", "x");
  // A FIFO without a writer would block a reader that opened it as a file.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  Bytes buffer(kSoundWindowSize);
  const struct {
    const char* reader;
    std::function<void(const std::string&)> read;
  } readers[] = {
      {"NSF", [](const std::string& p) { LoadNsf(p); }},
      {"list", [](const std::string& p) { ReadTrackList(p); }},
      {"track", [&](const std::string& p) { EncodeTrack(p, 0, buffer); }},
      {"ROM", [](const std::string& p) { LoadRom(p, 0); }},
      {"definitions", [&](const std::string& p) { EncodeModDefs(p, 0, buffer); }},
  };
  const struct {
    std::string path;
    const char* text;
  } paths[] = {
      {dir.path(), "ファイルを読み込めません: Is a directory"},
      {dir / "missing.txt", "ファイルを開けません: No such file or directory"},
      {dir / "file/below.txt", "ファイルを開けません: Not a directory"},
      {dir / "fifo", "ファイルを読み込めません: 通常のファイルではありません(名前付きパイプ)"},
      {"/dev/zero", "ファイルを読み込めません: 通常のファイルではありません(デバイス)"},
  };
  for (const auto& reader : readers)
    for (const auto& path : paths) {
      const test::Thrown thrown = ThrownBy([&] { reader.read(path.path); });
      EXPECT_EQ(thrown.errorClass, "FileException") << reader.reader;
      EXPECT_EQ(thrown.message, path.path + "\r\n" + path.text) << reader.reader;
    }
  for (const auto& reader : readers)
    EXPECT_EQ(ThrownBy([&] { reader.read(""); }).message, "ファイル名が空です") << reader.reader;
}

// Runs the save in a child whose files may grow to `limit` bytes only: a device that
// fills up, without needing a device. Returns the child's message ("" when it saved).
std::string SaveWithFileSizeLimit(const std::string& path, size_t bytes, rlim_t limit,
                                  const TempDir& dir) {
  const std::string report = dir / "report";
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    const test::Thrown thrown =
        ThrownBy([&] { WriteFileReplacing(path, std::string(bytes, 'n')); });
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
    test::WriteFileText(report, thrown.message);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const std::string message = test::ReadFileText(report);
  ::unlink(report.c_str());
  return message;
}

TEST(FileFaults, AFullDeviceLeavesTheOldFileWholeAndNoTemporary) {
  TempDir dir;
  test::WriteFileText(dir / "game.nes", "the old ROM image");
  const std::string message = SaveWithFileSizeLimit(dir / "game.nes", 4096, 1024, dir);
  EXPECT_EQ(message,
            dir / "game.nes" + std::string("\r\nファイルに書き込めません: File too large"));
  EXPECT_EQ(test::ReadFileText(dir / "game.nes"), "the old ROM image");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.nes"});

  EXPECT_EQ(SaveWithFileSizeLimit(dir / "game.nes", 1000, 1024, dir), "");
  EXPECT_EQ(test::ReadFileText(dir / "game.nes"), std::string(1000, 'n'));
}

}  // namespace
}  // namespace veltrano
