// veltrano-bench: times whole veltrano-cli processes on generated inputs against the floor
// of copying the same bytes (cp, cp -r, tar) measured in the same run, and the growth of
// each input family per doubling of its size; and the desktop application's start to its
// first paint, its loading of the largest image, and the save-and-hear loop on that image
// (from a save to the rebuilt image and to the first sound buffer), offscreen, against their
// goals; and the driver model's speed against real time, on the busiest song of the largest
// image.
//
//   veltrano-bench [--quick] [--repeat N] [--cli PATH] [--keep] [--web MODULE]
//
// --quick runs small sizes once (a check that everything runs, not a measurement);
// --cli times another veltrano-cli; --keep leaves the generated folder and prints its path;
// --web times the browser build's module (veltrano.js) in Node against the native export.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "generators/GameRom.h"
#include "generators/TestNsf.h"
#include "generators/TrackGenerator.h"
#include "model/DriverModel.h"
#include "model/SongLength.h"
#include "sound/Errors.h"
#include "sound/NsfHeader.h"
#include "sound/Numbers.h"
#include "sound/TrackTable.h"

extern char** environ;

namespace veltrano::bench {

namespace {

namespace fs = std::filesystem;

constexpr double kGrowthLimit = 2.2;
// How many times faster than the game the driver model runs a song at least.
constexpr double kModelSpeedGoal = 2000;

struct Options {
  bool quick = false;
  int repeat = 5;
  std::string cli = VELTRANO_CLI_PATH;
  bool keep = false;
  std::string web;  // the browser build's veltrano.js; empty: not timed
};

using Command = std::vector<std::string>;

// CPU time (user and system) of the last process RunOnce waited for, in seconds.
double lastCpuSeconds = 0;

// Wall time of one process in seconds, its standard output to `out`; a failing process stops
// the benchmark.
double RunOnce(const Command& command, const std::string& out = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The writes of the grown inputs land over other tracks, which veltrano-cli warns about.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + command.front());
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  lastCpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string line;
    for (const std::string& arg : command) line += arg + " ";
    throw std::runtime_error("failed: " + line);
  }
  return std::chrono::duration<double>(end - start).count();
}

// The figure in milliseconds that a probe prints on its standard output, in seconds.
double ProbedSeconds(const Command& command, const fs::path& out) {
  RunOnce(command, out);
  std::ifstream printed(out);
  double ms = -1;
  if (!(printed >> ms)) throw std::runtime_error("no figure from " + command.front());
  return ms / 1e3;
}

// The `count` figures in milliseconds that a probe prints, one a line, in seconds.
std::vector<double> ProbedFigures(const Command& command, const fs::path& out, size_t count) {
  RunOnce(command, out);
  std::ifstream printed(out);
  std::vector<double> figures;
  for (double ms = 0; figures.size() < count && printed >> ms;) figures.push_back(ms / 1e3);
  if (figures.size() != count) throw std::runtime_error("too few figures from " + command.front());
  return figures;
}

// The least CPU time among the runs of the last Best.
double bestCpuSeconds = 0;

// The fastest of `repeat` runs; `before` runs ahead of each (not timed), to clear outputs.
double Best(const Command& command, int repeat, const std::function<void()>& before = {}) {
  double best = 1e30;
  bestCpuSeconds = 1e30;
  for (int i = 0; i < repeat; ++i) {
    if (before) before();
    best = std::min(best, RunOnce(command));
    bestCpuSeconds = std::min(bestCpuSeconds, lastCpuSeconds);
  }
  return best;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string Repeated(const std::string& piece, size_t bytes) {
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text += piece;
  return text;
}

constexpr const char* kFourEnds = "17\r\n17\r\n17\r\n17\r\n";

struct Row {
  std::string size;
  double time = 0;
  double floor = 0;
  double cpu = -1;       // CPU time where it has a goal of its own
  double realTime = -1;  // the real time of the driver's frames the row runs
};

struct Family {
  std::string name;
  std::vector<Row> rows;
  bool grows = true;  // false: the rows are different commands, not one input doubled
};

std::string Human(size_t value, bool bytes) {
  char text[32];
  if (bytes && value >= (1u << 20) && value % (1u << 20) == 0)
    std::snprintf(text, sizeof text, "%zu MB", value >> 20);
  else if (bytes && value >= 1024)
    std::snprintf(text, sizeof text, "%zu KB", value >> 10);
  else if (bytes)
    std::snprintf(text, sizeof text, "%zu B", value);
  else if (value >= 1000 && value % 1000 == 0)
    std::snprintf(text, sizeof text, "%zuk", value / 1000);
  else
    std::snprintf(text, sizeof text, "%zu", value);
  return text;
}

class Bench {
 public:
  Bench(Options options, fs::path root) : options_(std::move(options)), root_(std::move(root)) {}

  void Run() {
    const size_t mb = options_.quick ? 16 * 1024 : 1 << 20;
    const size_t lines = options_.quick ? 1000 : 20000;
    const size_t files = options_.quick ? 256 : 1000;
    PrepareImages();
    LargestImage();
    Commands();
    Desktop();
    for (const auto& [name, build] :
         std::vector<std::pair<std::string, std::function<std::string(size_t)>>>{
             {"write: one line of `19 00 ` words",
              [](size_t n) { return "#music\r\n" + Repeated("19 00 ", n) + "\r\n" + kFourEnds; }},
             {"write: one definition value line", [](size_t n) {
                return "#music\r\nV=" + Repeated("19 00 ", n) + "\r\nV\r\n" + kFourEnds;
              }}}) {
      Family family{name, {}};
      for (size_t n = mb; n <= 8 * mb; n *= 2)
        family.rows.push_back(Write(build(n), Human(n, true)));
      families_.push_back(family);
    }
    Family definitions{"write: definition lines", {}};
    for (size_t n = lines; n <= 8 * lines; n *= 2) {
      std::string text = "#music\r\n";
      for (size_t i = 0; i < n; ++i) text += "D" + std::to_string(i) + "=19 00\r\n";
      definitions.rows.push_back(Write(text + "D7 D8\r\n" + kFourEnds, Human(n, false)));
    }
    families_.push_back(definitions);
    ListLines(lines);
    Tracks();
    CrowdedFolder(files);
    Print();
  }

 private:
  // Track counts of the images; the last is the largest image.
  std::vector<int> Counts() const {
    return options_.quick ? std::vector<int>{3, 7, 15, 31} : std::vector<int>{31, 63, 127, 255};
  }

  fs::path Largest() const { return root_ / ("image" + std::to_string(Counts().back())); }

  fs::path Fresh(const std::string& name) {
    const fs::path path = root_ / name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
  }

  void PrepareImages() {
    for (int count : Counts()) {
      const fs::path folder = Fresh("image" + std::to_string(count));
      test::LaidOutImage(count, false).Save(folder / "x.nsf");
    }
    const fs::path se = Fresh("se");
    test::LaidOutImage(Counts().back(), true).Save(se / "x.nsf");
  }

  // Export of `image` into a fresh folder `out`; returns the time, with the floor of cp -r.
  Row Export(const fs::path& image, const fs::path& out, const std::string& size) {
    const auto clear = [&]() {
      fs::remove_all(out);
      fs::create_directories(out);
    };
    Row row{size};
    row.time = Best({options_.cli, "export", image, out}, options_.repeat, clear);
    row.cpu = bestCpuSeconds;
    const fs::path copy = out.string() + "-copy";
    row.floor = Best({"cp", "-r", out, copy}, options_.repeat, [&]() { fs::remove_all(copy); });
    return row;
  }

  // Build from the list in `folder` (with all its inputs); floor: tar of those inputs.
  Row Build(const fs::path& image, const fs::path& list, const std::vector<std::string>& inputs,
            const std::string& size) {
    Row row{size};
    const fs::path out = root_ / "built.nsf";
    row.time = Best({options_.cli, "build", image, list, out}, options_.repeat);
    Command tar = {"tar", "-cPf", root_ / "inputs.tar", image, list};
    tar.insert(tar.end(), inputs.begin(), inputs.end());
    row.floor = Best(tar, options_.repeat);
    return row;
  }

  Row Write(const std::string& text, const std::string& size) {
    const fs::path folder = Fresh("write");
    WriteText(folder / "t_music.txt", text);
    const fs::path image = Largest() / "x.nsf";
    Row row{size};
    row.time =
        Best({options_.cli, "write", image, "9000", folder / "t_music.txt", folder / "out.nsf"},
             options_.repeat);
    row.floor = Best({"cp", image, folder / "t_music.txt", Fresh("write-copy")}, options_.repeat);
    return row;
  }

  void LargestImage() {
    const fs::path folder = Largest();
    Family family{"export: the largest image (" + std::to_string(Counts().back()) + " tracks)", {}};
    family.rows.push_back(Export(folder / "x.nsf", folder / "out", "32 KB"));
    families_.push_back(family);
    if (!options_.web.empty()) WebExport(family.rows.back().time);
  }

  // veltrano.html beside the module.
  std::string WebPagePath() const {
    return (fs::path(options_.web).parent_path() / "veltrano.html").string();
  }

  // The same export by the browser build's module in Node against the native export's whole
  // process: "export" with the module loaded (the page loads it once, when it opens; the best
  // of the rounds), "whole process" with Node's start and the module's loading as well.
  void WebExport(double nativeSeconds) {
    const fs::path image = Largest() / "x.nsf";
    const fs::path out = root_ / "web-out";
    const std::string rounds = std::to_string(options_.repeat);
    Family family{"browser (floor: the native export; the page's goal)", {}, false};
    Row inModule{"export"};
    inModule.time = ProbedSeconds(
        {"node", VELTRANO_WEB_EXPORT_SCRIPT, options_.web, image, out, rounds}, root_ / "web.txt");
    inModule.floor = nativeSeconds;
    family.rows.push_back(inModule);
    Row whole{"whole process"};
    whole.time =
        Best({"node", VELTRANO_WEB_EXPORT_SCRIPT, options_.web, image, out, "1"}, options_.repeat);
    whole.floor = nativeSeconds;
    family.rows.push_back(whole);
    // The page next to the module: from its opening to the moment it takes an NSF.
    Row ready{"page ready"};
    ready.time = ProbedSeconds({"node", VELTRANO_WEB_PAGE_START_SCRIPT, WebPagePath(), rounds},
                               root_ / "page.txt");
    ready.floor = 1.0;
    family.rows.push_back(ready);
    families_.push_back(family);
  }

  // A command on the largest image against cp of the files it reads into a fresh folder.
  Row OnLargest(const std::string& name, const Command& args, const std::vector<fs::path>& reads) {
    Row row{name};
    Command command = {options_.cli};
    command.insert(command.end(), args.begin(), args.end());
    row.time = Best(command, options_.repeat);
    std::vector<std::string> copy = {"cp"};
    for (const fs::path& path : reads) copy.push_back(path);
    copy.push_back(Fresh("command-copy"));
    row.floor = Best(copy, options_.repeat);
    return row;
  }

  // Every other command on the largest image; the ROM is a blank image of the smallest size
  // the type takes.
  void Commands() {
    const fs::path image = Largest() / "x.nsf";
    const fs::path out = Fresh("commands");
    const fs::path rom = out / "game.nes";
    const veltrano::Bytes game = veltrano::test::GameRom(2, 0x80010);
    WriteText(rom, std::string(game.begin(), game.end()));
    const fs::path track = Largest() / "out" / "x_Track00_music.txt";
    Family family{"commands on the largest image (ratio to cp)", {}, false};
    family.rows.push_back(OnLargest("tracks", {"tracks", image}, {image}));
    family.rows.push_back(OnLargest("decode", {"decode", image, "0", out}, {image}));
    family.rows.push_back(OnLargest("moddefs", {"moddefs", image, out / "m.txt"}, {image}));
    // The track at its own address: the write replaces its bytes with the same ones.
    const std::string address = Hex4(ReadTrackAddress(test::ReadFileBytes(image), 0));
    family.rows.push_back(
        OnLargest("write", {"write", image, address, track, out / "w.nsf"}, {image, track}));
    family.rows.push_back(
        OnLargest("rom 5", {"rom", image, "5", rom, out / "o.nes"}, {image, rom}));
    families_.push_back(family);
    // The driver model's lengths of every song of the largest image, against its goal.
    Family model{"driver model (floor: the goal)", {}, false};
    Row info{"info"};
    info.time = Best({options_.cli, "info", image}, options_.repeat);
    info.floor = 0.050;
    model.rows.push_back(info);
    const Bytes bytes = test::ReadFileBytes(image);
    const int song = BusiestSong(bytes);
    // Ten minutes of frames, whole and in the process: the process's start is most of the
    // whole time, so the model's own speed shows only in the second row.
    const double realTime = SecondsOfFrames(kMaxSongFrames);
    Row trace{"song " + std::to_string(song)};
    trace.time =
        Best({options_.cli, "trace", image, std::to_string(song), std::to_string(kMaxSongFrames)},
             options_.repeat);
    trace.floor = realTime / kModelSpeedGoal;
    trace.realTime = realTime;
    model.rows.push_back(trace);
    Row inProcess{"model"};
    inProcess.time = BestRun(bytes, song - 1);
    inProcess.floor = realTime / kModelSpeedGoal;
    inProcess.realTime = realTime;
    model.rows.push_back(inProcess);
    families_.push_back(model);
  }

  // The song (music or effect: each track is a song of the NSF) that keeps the driver
  // busiest: the most register writes and notes read in ten minutes of frames, first of
  // equals; a song the model refuses is none. 1-based.
  static int BusiestSong(const Bytes& image) {
    const Game game = GameToPlay(image, std::nullopt);
    int busiest = 0;
    size_t most = 0;
    for (int i = 0; i < ReadTrackCount(image); ++i) {
      size_t made = 0;
      try {
        DriverModel model(image, game);
        model.Start(i);
        for (int frame = 1; frame <= kMaxSongFrames; ++frame) {
          const DriverFrame& played = model.Advance();
          made += played.writes.size() + played.notes.size();
        }
      } catch (const Exception&) {
        continue;
      }
      if (made <= most) continue;
      most = made;
      busiest = i + 1;
    }
    if (busiest == 0) throw std::runtime_error("no song the model plays in the largest image");
    return busiest;
  }

  // The best of `repeat` runs of the model alone over ten minutes of frames of `sound`, as
  // trace runs it: every frame's register writes kept.
  double BestRun(const Bytes& image, int sound) const {
    const Game game = GameToPlay(image, std::nullopt);
    double best = 1e30;
    for (int i = 0; i < options_.repeat; ++i) {
      const auto start = std::chrono::steady_clock::now();
      DriverModel model(image, game);
      RegisterWrites writes = model.Start(sound).writes;
      for (int frame = 1; frame <= kMaxSongFrames; ++frame) {
        const RegisterWrites& made = model.Advance().writes;
        writes.insert(writes.end(), made.begin(), made.end());
      }
      const auto end = std::chrono::steady_clock::now();
      best = std::min(best, std::chrono::duration<double>(end - start).count());
    }
    return best;
  }

  // Exported files of `folder`/out named by its list (the build's inputs).
  std::vector<std::string> ExportedFiles(const fs::path& out) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(out)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  void Tracks() {
    Family exports{"export: tracks", {}};
    Family builds{"build: tracks", {}};
    for (int count : Counts()) {
      const fs::path folder = root_ / ("image" + std::to_string(count));
      exports.rows.push_back(Export(folder / "x.nsf", folder / "out", std::to_string(count)));
      const fs::path list = folder / "out" / "x_TrackList.txt";
      builds.rows.push_back(
          Build(folder / "x.nsf", list, ExportedFiles(folder / "out"), std::to_string(count)));
    }
    families_.push_back(exports);
    families_.push_back(builds);
  }

  // A list of one track whose "moddef" line is repeated: every line is read and parsed.
  void ListLines(size_t base) {
    const fs::path folder = Fresh("list");
    WriteText(folder / "t_music.txt", std::string("#music\r\n") + kFourEnds);
    WriteText(folder / "m_moddef.txt", "00 01 02 03 04 05 06 07\r\n");
    Family family{"build: list lines", {}};
    for (size_t n = base; n <= 8 * base; n *= 2) {
      std::string text = "track00=" + (folder / "t_music.txt").string() + "\r\n";
      const std::string line = "moddef=" + (folder / "m_moddef.txt").string() + "\r\n";
      for (size_t i = 1; i < n; ++i) text += line;
      WriteText(folder / "list.txt", text);
      family.rows.push_back(Build(Largest() / "x.nsf", folder / "list.txt",
                                  {folder / "t_music.txt", folder / "m_moddef.txt"},
                                  Human(n, false)));
    }
    families_.push_back(family);
  }

  // 255 "_se.txt" names, the files spelled "_SE.txt", among `base` to 8 x `base` entries.
  void CrowdedFolder(size_t base) {
    const fs::path source = root_ / "se";
    const fs::path out = Fresh("crowded");
    RunOnce({options_.cli, "export", source / "x.nsf", out});
    const std::vector<std::string> inputs = ExportedFiles(out);
    Family family{
        "build: " + std::to_string(Counts().back()) + " `_se.txt` names in a folder of N files",
        {}};
    size_t present = inputs.size();
    for (size_t n = base; n <= 8 * base; n *= 2) {
      for (; present < n; ++present) WriteText(out / ("other" + std::to_string(present)), "");
      family.rows.push_back(
          Build(source / "x.nsf", out / "x_TrackList.txt", inputs, Human(n, false)));
    }
    families_.push_back(family);
  }

  // Whole-process start of the desktop application to its first paint, and the loading of
  // the largest image into its window, offscreen; the floor column holds each one's goal.
  void Desktop() {
    Family family{"desktop, offscreen (floor: the goal)", {}, false};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string probe = VELTRANO_START_PROBE_PATH;
    Row start{"start"};
    start.time = Best({probe}, options_.repeat);
    start.floor = 0.100;
    family.rows.push_back(start);
    Row load{"load"};
    load.time = 1e30;
    for (int i = 0; i < options_.repeat; ++i)
      load.time =
          std::min(load.time, ProbedSeconds({probe, Largest() / "x.nsf"}, root_ / "probe.txt"));
    load.floor = 0.010;
    family.rows.push_back(load);
    // The probe takes the best of its own rounds.
    const fs::path out = Largest() / "out";
    const std::vector<double> loop =
        ProbedFigures({VELTRANO_LOOP_PROBE_PATH, Largest() / "x.nsf", out / "x_TrackList.txt",
                       out / "x_Track00_music.txt", std::to_string(options_.repeat)},
                      root_ / "loop.txt", 2);
    family.rows.push_back({"rebuild", loop[0], 0.100});
    family.rows.push_back({"hear", loop[1], 0.300});
    families_.push_back(family);
  }

  void Print() const {
    std::printf("%-52s %8s %10s %10s %7s %7s\n", "operation", "size", "time ms", "floor ms",
                "ratio", "growth");
    // The families of one command each are measured against their floor; the families
    // that grow an input are measured by their growth.
    bool flagged = false;
    for (const Family& family : families_) {
      for (size_t i = 0; i < family.rows.size(); ++i) {
        const Row& row = family.rows[i];
        char growth[16] = "";
        if (i > 0 && family.grows) {
          const double g = row.time / family.rows[i - 1].time;
          std::snprintf(growth, sizeof growth, "%.2f%s", g, g > kGrowthLimit ? " !" : "");
          flagged = flagged || g > kGrowthLimit;
        }
        std::printf("%-52s %8s %10.1f %10.1f %7.2f %7s\n", i == 0 ? family.name.c_str() : "",
                    row.size.c_str(), row.time * 1e3, row.floor * 1e3, row.time / row.floor,
                    growth);
        if (row.cpu >= 0) std::printf("%-52s %8s %10.1f\n", "", "cpu ms", row.cpu * 1e3);
        if (row.realTime >= 0)
          std::printf("%-52s %8s %10.0f\n", "", "x real", row.realTime / row.time);
      }
    }
    if (options_.quick)
      std::printf("quick pass: sizes too small for ratios and growth to mean anything\n");
    else
      std::printf("%s\n", flagged ? "growth over 2.2 per doubling: marked !"
                                  : "every growth per doubling at most 2.2");
  }

  Options options_;
  fs::path root_;
  std::vector<Family> families_;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      options.quick = true;
      options.repeat = 1;
    } else if (arg == "--keep") {
      options.keep = true;
    } else if (arg == "--repeat" && i + 1 < argc) {
      options.repeat = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--cli" && i + 1 < argc) {
      options.cli = argv[++i];
    } else if (arg == "--web" && i + 1 < argc) {
      options.web = argv[++i];
    } else {
      throw std::runtime_error(
          "usage: veltrano-bench [--quick] [--repeat N] [--cli PATH] [--keep] [--web MODULE]");
    }
  }
  return options;
}

}  // namespace

int Main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  std::string pattern = (fs::temp_directory_path() / "veltrano-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder");
  const fs::path root = pattern;
  try {
    Bench(options, root).Run();
  } catch (...) {
    if (!options.keep) fs::remove_all(root);
    throw;
  }
  if (options.keep)
    std::printf("inputs and outputs kept in %s\n", root.c_str());
  else
    fs::remove_all(root);
  return 0;
}

}  // namespace veltrano::bench

int main(int argc, char** argv) {
  try {
    return veltrano::bench::Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veltrano-bench: %s\n", e.what());
    return 1;
  }
}
