// The index rebuild and the backup against their peers on the same
// customers, in interleaved rounds, each job a process of its own so that
// its peak memory is its own:
//   - the program's rebuild (UTILITY menu, on the headless screen),
//   - `ruvbase-tool rebuild`,
//   - REINDEX of the sqlite3 shell on the same customers exported to an
//     SQLite data base (table and three indexes of `export --format sqlite`),
//   - the program's backup, against cp of the data file plus sync of the
//     copy (each backup and each copy taking the place of the one before).
//
//   rebuild_backup_bench [--rounds N] [--dir PATH] [COUNT...]
//
// Default count 100000, 5 rounds. Prints the median seconds and largest
// resident size of each job and the ratios. Files go to a fresh directory
// under /tmp (or PATH), removed afterwards. Needs the sqlite3 shell
// (scripts/setup installs it).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_data_base.h"
#include "bench/figures.h"
#include "utility/panels/backup_panels.h"
#include "utility/panels/rebuild_panel.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

#ifndef RUVBASE_TOOL
#define RUVBASE_TOOL "ruvbase-tool"
#endif

struct Timed {
  double seconds = 0;
  long max_rss_kb = 0;
};

// Runs the program with its arguments, standard output to /dev/null: its
// time and largest resident size. A failure ends the benchmark.
Timed Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) !=
      0) {
    std::perror("bench: posix_spawn");
    std::exit(2);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Timed timed;
  timed.seconds = Seconds(start);
  timed.max_rss_kb = usage.ru_maxrss;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench: %s failed (%d)\n", args[0].c_str(), status);
    std::exit(2);
  }
  return timed;
}

// The child's side: BENCH in dir filled with count customers, or the
// program's rebuild or backup of it, as the UTILITY menu runs them on the
// headless screen. (A child shares the memory of its parent until it
// starts its program, and so its peak would count the parent's: the
// parent keeps none of its own.)
int RunProgramJob(const std::string& job, const std::string& dir, int count) {
  platform::SetStartDirectoryForTest(dir);
  if (job == "fill") {
    InitEngine();
    SetDefaultSettings(true);
    FillBenchDataBase(count);
    CloseDataBase();
    return 0;
  }
  platform::testing::UseHeadless();
  platform::testing::SetExhaustedHandler(
      [] { platform::testing::PushKey(platform::testing::EnterKey()); });
  InitEngine();
  SetDefaultSettings(true);
  UpdateClock = false;
  NameBenchFiles();
  DrawFrame();
  OpenFile(CustomerFile, DataFileName, CustRecLen);
  DataBaseOpen = true;
  if (job == "rebuild") {
    RebuildIndexes();
  } else {
    BackupSelected = true;
    BackupDataBase();
  }
  CloseDataBase();
  return 0;
}

struct Job {
  explicit Job(const char* job_name) : name(job_name) {}
  const char* name;
  std::vector<double> seconds;
  long max_rss_kb = 0;
  void Add(const Timed& t) {
    seconds.push_back(t.seconds);
    max_rss_kb = std::max(max_rss_kb, t.max_rss_kb);
  }
  double Median() const { return ::Median(seconds); }
};

void Bench(const std::string& self, const fs::path& dir, int count,
           int rounds) {
  Spawn({self, "--program-job", "fill", dir.string(), std::to_string(count)});
  const std::string tool = RUVBASE_TOOL;
  const std::string data = (dir / "BENCH.DAT").string();
  const std::string sqlite = (dir / "bench.sqlite").string();
  const std::string copy = (dir / "COPY.DAT").string();
  Spawn({tool, "export", "-q", "--format", "sqlite", data, sqlite});

  Job program{"the program's rebuild"};
  Job ours{"ruvbase-tool rebuild"};
  Job reindex{"sqlite3 REINDEX"};
  Job backup{"the program's backup"};
  Job cp_sync{"cp + sync of the copy"};
  for (int r = 0; r < rounds; ++r) {
    program.Add(Spawn({self, "--program-job", "rebuild", dir.string(), "0"}));
    ours.Add(Spawn({tool, "rebuild", "-q", data}));
    reindex.Add(Spawn({"sqlite3", sqlite, "REINDEX;"}));
    backup.Add(Spawn({self, "--program-job", "backup", dir.string(), "0"}));
    // Each copy replaces the one before, as each backup does.
    cp_sync.Add(
        Spawn({"sh", "-c", "cp " + data + " " + copy + " && sync " + copy}));
  }
  std::printf("%d customers, data file %.1f MB, median of %d rounds\n", count,
              static_cast<double>(Size(data)) / 1e6, rounds);
  for (const Job* job : {&program, &ours, &reindex, &backup, &cp_sync}) {
    std::printf("  %-26s %8.3f s %9.1f MB peak (%.0f bytes a customer)\n",
                job->name, job->Median(),
                static_cast<double>(job->max_rss_kb) / 1024.0,
                static_cast<double>(job->max_rss_kb) * 1024.0 / count);
  }
  std::printf(
      "  tool / program rebuild %.2f, tool / REINDEX %.2f, "
      "backup / (cp + sync) %.2f\n",
      ours.Median() / program.Median(), ours.Median() / reindex.Median(),
      backup.Median() / cp_sync.Median());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--program-job") {
    return RunProgramJob(argv[2], argv[3], std::atoi(argv[4]));
  }
  fs::path base = fs::temp_directory_path();
  std::vector<int> counts;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) {
      base = argv[++i];
    } else if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      counts.push_back(std::atoi(arg.c_str()));
    }
  }
  if (counts.empty()) counts.push_back(100000);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  for (const int count : counts) {
    const fs::path dir =
        base / ("rebuild-backup-bench-" + std::to_string(getpid()) + "-" +
                std::to_string(count));
    fs::create_directories(dir);
    Bench(self, dir, count, rounds);
    fs::remove_all(dir);
  }
  return 0;
}
