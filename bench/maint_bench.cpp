// Times the maintenance utilities on a data base of many customers (100000
// unless a count is given), as the UTILITY menu runs them (panels on the
// headless driver, the status line counting): the index rebuild, the
// backup, and the restore followed by its rebuild; next to the time `cp`
// takes to copy the same data file. Files are in a fresh directory under
// /tmp (warm page cache), removed afterwards. The same runs through a
// pseudo-terminal: bench/terminal_work_bench.py. Run by hand:
//   build/gcc/bench/maint_bench [count]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench/bench_data_base.h"
#include "bench/figures.h"
#include "config/state/settings.h"
#include "customer/state/customer_file.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "platform/files.h"
#include "platform/testing/platform_testing.h"
#include "screen/ui/frame.h"
#include "storage/engine.h"
#include "storage/testing/engine_testing.h"
#include "utility/panels/backup_panels.h"
#include "utility/panels/rebuild_panel.h"
#include "utility/state/backup_restore.h"
#include "utility/state/index_rebuild.h"

namespace {

namespace pt = platform::testing;
using Clock = std::chrono::steady_clock;

// Deterministic customers with unique codes in a scattered order.
void FillDataFile(int count) {
  static const char* const kSyllables[] = {"BA",  "KER", "SMI", "TH", "JO",
                                           "NES", "MIL", "LER", "DA", "VIS"};
  static const char* const kFirst[] = {"JOHN", "MARY", "PETER", "ANNA"};
  std::mt19937 random(12345);
  for (int i = 0; i < count; ++i) {
    CustRec = CustomerRecord{};
    char text[16];
    std::snprintf(text, sizeof text, "C%08llu",
                  static_cast<unsigned long long>(
                      (static_cast<uint64_t>(i) * 2654435761U) % 100000000U));
    CustRec.CustCode = text;
    for (int s = 0; s < 3; ++s) CustRec.LastName += kSyllables[random() % 10];
    CustRec.FirstName = kFirst[random() % 4];
    CustRec.Company = "COMPANY " + std::to_string(random() % 5000);
    CustRec.Street = std::to_string(random() % 9999) + " MAIN ST";
    CustRec.CityState = "SPRINGFIELD, IL";
    std::snprintf(text, sizeof text, "%05u",
                  static_cast<unsigned>(random() % 100000));
    CustRec.Zip = text;
    int32_t number = 0;
    AddCustRec(CustomerFile, number);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  char pattern[] = "/tmp/ruvbench.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::filesystem::path dir = pattern;
  platform::SetStartDirectoryForTest(pattern);
  pt::UseHeadless();
  InitEngine();
  SetDefaultSettings(true);
  UpdateClock = false;
  NameBenchFiles();
  DrawFrame();

  MakeFile(CustomerFile, DataFileName, CustRecLen);
  DataBaseOpen = true;
  FillDataFile(count);
  CloseFile(CustomerFile);
  const double megabytes =
      static_cast<double>(std::filesystem::file_size(dir / "BENCH.DAT")) / 1e6;

  const std::string cp =
      "cp " + (dir / "BENCH.DAT").string() + " " + (dir / "COPY.DAT").string();
  auto start = Clock::now();
  if (std::system(cp.c_str()) != 0) return 1;
  const double cp_time = Seconds(start);

  OpenFile(CustomerFile, DataFileName, CustRecLen);
  start = Clock::now();
  RebuildIndexes();
  const double rebuild_time = Seconds(start);

  BackupSelected = true;
  start = Clock::now();
  BackupDataBase();
  const double backup_time = Seconds(start);

  OpenFile(BackupFile, BackupFileName, CustRecLen);
  BackupOpen = true;
  start = Clock::now();
  RestoreDataBase();
  const double restore_time = Seconds(start);
  start = Clock::now();
  RebuildIndexes();
  const double restore_rebuild_time = Seconds(start);
  const int32_t restored = LiveRecs(CustomerFile);
  CloseDataBase();

  std::printf("%d customers, data file %.1f MB\n", count, megabytes);
  std::printf("cp of the data file:         %8.3f s\n", cp_time);
  std::printf("index rebuild:               %8.3f s\n", rebuild_time);
  std::printf("backup:                      %8.3f s\n", backup_time);
  std::printf("restore (data file only):    %8.3f s\n", restore_time);
  std::printf("restore with its rebuild:    %8.3f s\n",
              restore_time + restore_rebuild_time);
  std::printf("records restored:            %8d\n", restored);
  std::filesystem::remove_all(dir);
  return 0;
}
