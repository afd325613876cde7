// ruvbase-tool's import into a data base that holds customers already: a
// data base of N customers is made once, then N further customers (other
// codes) are imported into a fresh copy of it, each run timed as a user
// runs the command (with its sync at the close). Given several programs,
// their runs are interleaved, and each program's data base after the
// import is compared byte for byte with the first one's.
//
//   import_bench [--dir PATH] [--runs R] [--count N] [TOOL...]
//
// Defaults: 100000 customers, 7 runs, the built ruvbase-tool. Files go to
// a fresh directory under /tmp (or PATH), removed afterwards.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/customer_csv.h"
#include "bench/figures.h"
#include "bench/tool_run.h"
#include "platform/tests/temp_dir.h"
#include "storage/testing/engine_testing.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kExtensions[] = {".DAT", ".IXC", ".IXN", ".IXZ"};

// The four files of the data base of that base name in dir, without the
// seals, whose stamps every close draws anew.
std::string DataBaseBytes(const fs::path& dir, const std::string& base) {
  std::string bytes;
  for (const char* extension : kExtensions) {
    bytes += WithoutSealForTest(
        platform::testing::ReadHostFile(dir / (base + extension)));
  }
  return bytes;
}

void CopyDataBase(const fs::path& from_dir, const fs::path& to_dir,
                  const std::string& to_base) {
  for (const char* extension : kExtensions) {
    fs::copy_file(from_dir / (std::string("START") + extension),
                  to_dir / (to_base + extension),
                  fs::copy_options::overwrite_existing);
  }
}

}  // namespace

int main(int argc, char** argv) {
  fs::path base = fs::temp_directory_path();
  int runs = 7;
  int count = 100000;
  std::vector<std::string> tools;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) {
      base = argv[++i];
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (arg == "--count" && i + 1 < argc) {
      count = std::atoi(argv[++i]);
    } else {
      tools.push_back(arg);
    }
  }
  if (tools.empty()) tools.emplace_back(RUVBASE_TOOL);
  const fs::path dir = base / ("import-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path first = dir / "first.csv";
  const fs::path more = dir / "more.csv";
  std::ofstream(first, std::ios::binary) << MakeCustomerCsv(count);
  std::ofstream(more, std::ios::binary) << MakeCustomerCsv(count, 1, 1147);
  Run(tools[0] + " import " + (dir / "START.DAT").string() + " " +
      first.string() + " > /dev/null");

  std::vector<std::vector<double>> seconds(tools.size());
  std::vector<std::string> results(tools.size());
  for (int run = 0; run < runs; ++run) {
    for (size_t t = 0; t < tools.size(); ++t) {
      CopyDataBase(dir, dir, "RUN");
      seconds[t].push_back(Run(tools[t] + " import " +
                               (dir / "RUN.DAT").string() + " " +
                               more.string() + " > /dev/null"));
      if (run == 0) results[t] = DataBaseBytes(dir, "RUN");
    }
  }
  std::printf("%d customers imported into %d, %d runs each\n", count, count,
              runs);
  std::printf("  %-40s %10s %8s %s\n", "program", "median (s)", "ratio",
              "files");
  const double reference = Median(seconds[0]);
  for (size_t t = 0; t < tools.size(); ++t) {
    const double median = Median(seconds[t]);
    std::printf("  %-40s %10.3f %8.3f %s\n", tools[t].c_str(), median,
                median / reference,
                results[t] == results[0] ? "same" : "DIFFER");
  }
  fs::remove_all(dir);
  return 0;
}
