// The open of a data base closed cleanly, as the data base selection opens
// it: the data file, its repair, the three indexes with everything done to
// believe them, and the close of the unchanged files.
//
//   open_bench [--dir PATH] [--rounds N] [--keep] [--unsealed] COUNT...
//
// Default COUNT 1000000 and 3000000, N 9. Each data base BENCH of COUNT
// customers is made in PATH/open-COUNT (default under /tmp): the records
// appended in blocks, the indexes made by the index rebuild, all closed
// cleanly. A directory that holds a data base already is used as it is
// (its files are never written by the opens), so that two builds of the
// program can be timed by turns on the same files: run each with --keep
// and the same --dir, alternately. Prints the median of the N opens (warm
// page cache) and the fastest and slowest; --keep leaves the files. With
// --unsealed, last, one open of the data base as an older program's close
// leaves it (no checksums in the headers): the whole check of the three
// indexes against the records, and the close that seals them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_data_base.h"
#include "bench/figures.h"
#include "customer/state/customer_file.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "storage/engine.h"
#include "storage/testing/engine_testing.h"
#include "utility/state/index_rebuild.h"

namespace {

namespace fs = std::filesystem;

// BENCH of count customers in the start directory, closed cleanly.
void MakeOpenBase(int count) {
  NameBenchFiles();
  MakeFile(CustomerFile, DataFileName, CustRecLen);
  DataBaseOpen = true;
  std::mt19937 random(12345);
  constexpr int kBlock = 4096;
  std::vector<uint8_t> block(static_cast<size_t>(kBlock) * CustRecLen);
  for (int first = 0; first < count; first += kBlock) {
    const int n = std::min(kBlock, count - first);
    for (int i = 0; i < n; ++i) {
      const CustomerBytes bytes = ToBytes(BenchCustomer(first + i, random));
      std::copy(bytes.begin(), bytes.end(),
                block.begin() + static_cast<ptrdiff_t>(i) * CustRecLen);
    }
    AppendRecs(CustomerFile, n, block.data());
  }
  RebuildIndexFiles(RebuildHooks{});
  CloseDataBaseFiles();
}

// One open as the selection does it, then the close.
bool OpenAndClose() {
  OpenFile(CustomerFile, DataFileName, CustRecLen);
  if (!EngineOk) return false;
  DataBaseOpen = true;
  RepairCustomerFile(CustomerFile);
  const bool sound = OpenIndexFiles();
  IndexesOpen = sound;
  CloseDataBaseFiles();
  CloseIndexHandles();
  return sound;
}

// Takes the checksums out of the four headers (bytes 18 to 45).
void Unseal(const fs::path& dir) {
  for (const char* ext : {".DAT", ".IXC", ".IXN", ".IXZ"}) {
    std::fstream f(dir / (std::string("BENCH") + ext),
                   std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(18);
    const std::string zeros(28, '\0');
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string base = "/tmp";
  int rounds = 9;
  bool keep = false;
  bool unsealed = false;
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) {
      base = argv[++i];
    } else if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--keep") {
      keep = true;
    } else if (arg == "--unsealed") {
      unsealed = true;
    } else {
      counts.push_back(std::atoi(argv[i]));
    }
  }
  if (counts.empty()) counts = {1000000, 3000000};
  const fs::path work = StartPanelBench(base, "open");
  for (const int count : counts) {
    const fs::path dir = fs::path(base) / ("open-" + std::to_string(count));
    fs::create_directories(dir);
    platform::SetStartDirectoryForTest(dir.string());
    NameBenchFiles();
    if (!fs::exists(dir / "BENCH.DAT")) {
      const double made = Seconds([count] { MakeOpenBase(count); });
      std::printf("%9d customers made in %.1f s\n", count, made);
    }
    std::vector<double> times;
    bool sound = true;
    for (int r = 0; r < rounds; ++r) {
      times.push_back(Seconds([&sound] { sound = OpenAndClose() && sound; }));
    }
    std::printf("%9d customers: open %7.1f ms (median of %d; %.1f .. %.1f)%s\n",
                count, 1e3 * Median(times), rounds,
                1e3 * *std::min_element(times.begin(), times.end()),
                1e3 * *std::max_element(times.begin(), times.end()),
                sound ? "" : "  THE INDEXES WERE NOT BELIEVED");
    if (unsealed) {
      Unseal(dir);
      bool checked = false;
      const double t = Seconds([&checked] { checked = OpenAndClose(); });
      std::printf("%9d customers: open without checksums %7.1f ms%s\n", count,
                  1e3 * t, checked ? "" : "  THE INDEXES WERE NOT BELIEVED");
    }
    if (!keep) fs::remove_all(dir);
  }
  fs::remove_all(work);
  return 0;
}
