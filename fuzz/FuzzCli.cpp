// veltrano-cli's command line: the input's lines are the arguments. The run's current
// folder is a folder of its own holding a small NSF, track texts, definitions, a list
// and a ROM image; an argument with "/" or ".." is refused, so every name a command gets
// lies in that folder and every file it writes lands there. After each run the folder
// is put back: files a command made are removed, fixtures it changed are written anew.
// Since it changes its current folder, give it absolute paths (scripts/fuzz-run does).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzTempFolder.h"
#include "cli/Commands.h"
#include "disk/TextFile.h"
#include "generators/TestNsf.h"

namespace {

using namespace veltrano;

constexpr size_t kMaxArgs = 8;
constexpr size_t kRomSize = 0x60010;  // the smallest ROM image a game takes

struct Fixture {
  std::string bytes;
  struct timespec written {};
  off_t size = 0;
};

std::string SampleNsf() {
  const test::TestNsf nsf = test::LoopsAndJumpsNsf();
  return std::string(nsf.image().begin(), nsf.image().end());
}

std::map<std::string, Fixture> MakeFixtures() {
  std::map<std::string, Fixture> fixtures;
  fixtures["a.nsf"].bytes = SampleNsf();
  fixtures["t.txt"].bytes =
      TextFileBytes({"#music", "L:", "08 01 8A 0E 02 L", "17", "17", "17", "16 L 17"});
  fixtures["s.txt"].bytes = TextFileBytes(
      {"#se", "0A", "S:", "00 05 03", "01 2C 10", "00 80", "01 07 S 02 01", "00 40", "FF"});
  fixtures["n.txt"].bytes = TextFileBytes({"#null"});
  fixtures["m.txt"].bytes = TextFileBytes({"00 01 02 03 04 05 06 07", "10 11 12 13 14 15 16 17"});
  fixtures["l.txt"].bytes =
      TextFileBytes({"moddef=m.txt", "track00=t.txt", "track01=s.txt", "track02=n.txt"});
  fixtures["r.nes"].bytes.assign(kRomSize, '\x55');
  return fixtures;
}

void WriteFixture(const std::string& name, Fixture& fixture) {
  std::filesystem::remove_all(name);
  if (FILE* file = std::fopen(name.c_str(), "wb")) {
    std::fwrite(fixture.bytes.data(), 1, fixture.bytes.size(), file);
    std::fclose(file);
  }
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) std::abort();
  fixture.written = info.st_mtim;
  fixture.size = info.st_size;
}

bool Unchanged(const struct stat& info, const Fixture& fixture) {
  return S_ISREG(info.st_mode) && info.st_size == fixture.size &&
         info.st_mtim.tv_sec == fixture.written.tv_sec &&
         info.st_mtim.tv_nsec == fixture.written.tv_nsec;
}

std::map<std::string, Fixture>& Fixtures() {
  static std::map<std::string, Fixture> fixtures = [] {
    if (::chdir(fuzz::TempFolder().c_str()) != 0) std::abort();
    std::map<std::string, Fixture> made = MakeFixtures();
    for (auto& [name, fixture] : made) WriteFixture(name, fixture);
    return made;
  }();
  return fixtures;
}

void RestoreFolder() {
  std::map<std::string, Fixture>& fixtures = Fixtures();
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (fixtures.count(name) == 0) std::filesystem::remove_all(entry.path());
  }
  for (auto& [name, fixture] : fixtures) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !Unchanged(info, fixture)) WriteFixture(name, fixture);
  }
}

bool Arguments(const std::uint8_t* data, size_t size, std::vector<std::string>& args) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream lines(text);
  for (std::string arg; std::getline(lines, arg);) {
    if (arg.find('/') != std::string::npos || arg.find("..") != std::string::npos) return false;
    if (args.size() == kMaxArgs) return false;
    args.push_back(arg);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::vector<std::string> args;
  Fixtures();
  if (!Arguments(data, size, args)) return -1;
  // watch runs until a signal ends it: no single input can finish it (its own test does).
  if (!args.empty() && args.front() == "watch") return -1;
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::RunCommandLine(args, out, err);
  RestoreFolder();
  // A refusal or failure says why on standard error (a done write may warn there too); a
  // wrong command line ends by pointing to the help.
  if (status < 0 || status > 2) __builtin_trap();
  if (status != 0 && err.str().empty()) __builtin_trap();
  const std::string hint = "Try 'veltrano-cli --help'.\n";
  if (status == 2 && !err.str().ends_with(hint)) __builtin_trap();
  return 0;
}
