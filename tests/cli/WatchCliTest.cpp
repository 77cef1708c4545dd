#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include "generators/TestNsf.h"
#include "sound/Errors.h"
#include "support/CliRun.h"
#include "support/TempDir.h"

namespace veltrano {
namespace {

using test::TempDir;
using test::TestNsf;

// Long enough for a loaded machine; a line that never comes fails, it does not hang.
constexpr int kLineTimeoutMs = 10000;

// veltrano-cli watch running as a child, its standard output and error read by line.
class WatchProcess {
 public:
  explicit WatchProcess(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      ::setenv("LC_ALL", "C", 1);
      std::string program = test::CliPath();
      std::vector<std::string> copies = args;
      std::vector<char*> argv = {program.data()};
      for (std::string& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_.fd = out[0];
    err_.fd = err[0];
  }
  ~WatchProcess() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_.fd);
    ::close(err_.fd);
  }
  WatchProcess(const WatchProcess&) = delete;
  WatchProcess& operator=(const WatchProcess&) = delete;

  // The next line of standard output, or nothing when none came in time.
  std::optional<std::string> OutLine() { return NextLine(out_); }
  // The next line of standard error, or nothing when none came in time.
  std::optional<std::string> ErrLine() { return NextLine(err_); }

  // Stops it with signal (SIGINT as Ctrl-C does); its exit status, -1 for a death by signal.
  int Stop(int signal) {
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  struct Stream {
    int fd = -1;
    std::string pending;
  };

  static std::optional<std::string> NextLine(Stream& stream) {
    for (;;) {
      const size_t end = stream.pending.find('\n');
      if (end != std::string::npos) {
        std::string line = stream.pending.substr(0, end);
        stream.pending.erase(0, end + 1);
        return line;
      }
      pollfd ready = {stream.fd, POLLIN, 0};
      if (::poll(&ready, 1, kLineTimeoutMs) <= 0) return std::nullopt;
      char buffer[4096];
      const ssize_t size = ::read(stream.fd, buffer, sizeof buffer);
      if (size <= 0) return std::nullopt;
      stream.pending.append(buffer, static_cast<size_t>(size));
    }
  }

  pid_t pid_ = -1;
  bool reaped_ = false;
  Stream out_, err_;
};

// Written in place as most editors do: truncated and rewritten, one close.
void SaveInPlace(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void MakeBase(const TempDir& dir) {
  TestNsf nsf(0x1000);
  nsf.Table(0x8A45, {0x8A45}).At(0x8A45, {0x0A, 0xFF});
  nsf.Save(dir / "base.nsf");
  SaveInPlace(dir / "m.txt", "01 02 03 04 05 06 07 08\n");
  SaveInPlace(dir / "t_SE.txt", "#se\n0B\nFF\n");
  SaveInPlace(dir / "list.txt", "moddef=m.txt\ntrack00=t_SE.txt\n");
}

// The first byte of the first track in a build from MakeBase's list.
constexpr size_t kTrackByte = 0xACD;
constexpr size_t kTrackCount = 6;

testing::AssertionResult Rebuilt(std::optional<std::string> line, const std::string& name) {
  if (!line) return testing::AssertionFailure() << "no line on standard output";
  if (line->find(" rebuilt ") == std::string::npos ||
      line->find(name + " changed") == std::string::npos)
    return testing::AssertionFailure() << "line: " << *line;
  return testing::AssertionSuccess();
}

TEST(CliWatch, RebuildsOnEverySaveAndKeepsTheLastGoodBuild) {
  TempDir dir;
  MakeBase(dir);
  const std::string out = dir / "out.nsf";
  WatchProcess watch({"watch", dir / "base.nsf", dir / "list.txt", out});
  const auto first = watch.OutLine();
  ASSERT_TRUE(first) << "no first build";
  EXPECT_NE(first->find(" built " + out), std::string::npos) << *first;
  EXPECT_EQ(test::ReadFileBytes(out)[kTrackByte], 0x0B);

  SaveInPlace(dir / "t_SE.txt", "#se\n0C\nFF\n");
  ASSERT_TRUE(Rebuilt(watch.OutLine(), "t_SE.txt"));
  EXPECT_EQ(test::ReadFileBytes(out)[kTrackByte], 0x0C);

  // An editor's atomic save: a new file renamed over the old one.
  SaveInPlace(dir / "t_SE.txt.tmp", "#se\n0D\nFF\n");
  ASSERT_EQ(std::rename((dir / "t_SE.txt.tmp").c_str(), (dir / "t_SE.txt").c_str()), 0);
  ASSERT_TRUE(Rebuilt(watch.OutLine(), "t_SE.txt"));
  EXPECT_EQ(test::ReadFileBytes(out)[kTrackByte], 0x0D);

  const Bytes good = test::ReadFileBytes(out);
  SaveInPlace(dir / "t_SE.txt", "#se\n0E\n");
  const auto error = watch.ErrLine();
  ASSERT_TRUE(error) << "no error on standard error";
  EXPECT_NE(error->find(dir / "t_SE.txt"), std::string::npos) << *error;
  EXPECT_NE(error->find("終了命令(FF)が無いままトラックが終了しています"), std::string::npos)
      << *error;
  EXPECT_EQ(test::ReadFileBytes(out), good);

  SaveInPlace(dir / "t_SE.txt", "#se\n0E\nFF\n");
  ASSERT_TRUE(Rebuilt(watch.OutLine(), "t_SE.txt"));
  EXPECT_EQ(test::ReadFileBytes(out)[kTrackByte], 0x0E);

  // A track the list gains is watched from then on.
  SaveInPlace(dir / "t2_SE.txt", "#se\n0F\nFF\n");
  SaveInPlace(dir / "list.txt", "moddef=m.txt\ntrack00=t_SE.txt\ntrack01=t2_SE.txt\n");
  ASSERT_TRUE(Rebuilt(watch.OutLine(), "list.txt"));
  EXPECT_EQ(test::ReadFileBytes(out)[kTrackCount], 2);
  SaveInPlace(dir / "t2_SE.txt", "#se\n0A\nFF\n");
  ASSERT_TRUE(Rebuilt(watch.OutLine(), "t2_SE.txt"));

  EXPECT_EQ(watch.Stop(SIGINT), 0);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"base.nsf", "list.txt", "m.txt", "out.nsf",
                                                     "t2_SE.txt", "t_SE.txt"}));
}

TEST(CliWatch, ASaveOutsideTheListIsNoRoundAndEitherStopSignalEndsIt) {
  for (const int signal : {SIGINT, SIGTERM}) {
    TempDir dir;
    MakeBase(dir);
    WatchProcess watch({"watch", dir / "base.nsf", dir / "list.txt", dir / "out.nsf"});
    ASSERT_TRUE(watch.OutLine());
    SaveInPlace(dir / "other.txt", "x\n");
    // The save that follows is the round's cause, not the unlisted file before it.
    SaveInPlace(dir / "m.txt", "01 02 03 04 05 06 07 09\n");
    const auto line = watch.OutLine();
    ASSERT_TRUE(Rebuilt(line, "m.txt"));
    EXPECT_EQ(line->find("other.txt"), std::string::npos) << *line;
    EXPECT_EQ(watch.Stop(signal), 0) << signal;
  }
}

}  // namespace
}  // namespace veltrano
