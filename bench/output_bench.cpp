// The three outputs over one data base: the printed list, the labels (one
// and four across) and the export file, each timed against a walk that
// reads the same records in the same order with the engine alone (NextKey
// and GetRec, no decoding, no output).
//
//   output_bench [--dir PATH] [COUNT]
//
// COUNT customers (default 100000) are stored in a fresh directory under
// /tmp (or PATH), which is removed afterwards. The screen is the headless
// one, so the figures are the program's own work and its file writes, not
// a terminal's (bench/terminal_work_bench.py times the same runs through a
// pseudo-terminal). The printer is the file LPT1.PRN in that directory.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "app/state/app_state.h"
#include "bench/bench_data_base.h"
#include "bench/figures.h"
#include "config/state/settings.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "output/panels/export_file.h"
#include "output/panels/labels.h"
#include "output/panels/print_list.h"
#include "output/state/output_run.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/testing/platform_testing.h"
#include "screen/ui/frame.h"
#include "storage/engine.h"

namespace {

namespace fs = std::filesystem;
namespace pt = platform::testing;

// The engine alone: every key of the index and its record's bytes.
int EngineWalk(char sort) {
  SortKey = sort;
  return WalkIndex(OrderIndex(SortOrder()), false);
}

}  // namespace

int main(int argc, char** argv) {
  std::string base = "/tmp";
  int count = 100000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) {
      base = argv[++i];
    } else {
      count = std::atoi(argv[i]);
    }
  }
  const fs::path dir = StartPanelBench(base, "output");

  const double build = Seconds([count] { FillBenchDataBase(count); });
  std::printf("%d customers stored in %.2f s\n\n", count, build);
  std::printf("%-28s %9s %9s %8s %12s\n", "job", "seconds", "engine", "ratio",
              "bytes out");

  const fs::path printer = dir / "LPT1.PRN";
  const auto report = [&](const char* job, char sort, double seconds,
                          const fs::path& file) {
    const double engine = Seconds([sort] { EngineWalk(sort); });
    std::printf("%-28s %9.3f %9.3f %8.1f %12llu\n", job, seconds, engine,
                seconds / engine, static_cast<unsigned long long>(Size(file)));
    fs::remove(file);
  };

  for (char sort : {'C', 'N', 'Z'}) {
    SortKey = sort;
    const double list = Seconds([] { PrintList(); });
    const std::string job = std::string("list to paper, by ") + sort;
    report(job.c_str(), sort, list, printer);
  }

  SortKey = 'N';
  for (uint16_t across : {1, 4}) {
    LabelsAcross = across;
    const double labels = Seconds([] { PrintLabels(); });
    const std::string job =
        "labels " + std::to_string(across) + " across, by N";
    report(job.c_str(), 'N', labels, printer);
  }

  // The panel accepts the remembered name (RUV-SAMP) with F10.
  pt::PushKey(platform::Key{0, platform::scan::kF10});
  const double exported = Seconds([] { ExportList(); });
  report("export file, by N", 'N', exported, dir / "RUV-SAMP.NUF");

  CloseDataBase();
  fs::remove_all(dir);
  return 0;
}
