// What believing no file costs, on data bases of many customers:
//
//  - the count at open: CountIndexEntries of the three indexes against the
//    data file (the open of a data base closed cleanly), at each COUNT;
//  - the checked walk of the output runs against the plain walk (NextKey
//    and the record into CustRec, nothing checked), by each index, and the
//    share the checks take of each whole output run (list, labels, export
//    file);
//  - an acknowledged add: AddCustomerWithKeys with and without the sync of
//    the data file that precedes the success message.
//
//   trust_bench [--dir PATH] [--adds N] [COUNT...]
//
// Default COUNT 100000 and 1000000. Each figure is the median of five
// interleaved runs (warm page cache). Files go to a fresh directory under
// /tmp (or PATH), removed afterwards; PATH on the disk in question tells
// the sync's real cost (a tmpfs makes it nearly free).

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/state/app_state.h"
#include "bench/bench_data_base.h"
#include "bench/figures.h"
#include "config/state/settings.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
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

constexpr int kRounds = 5;

// Runs the jobs in turn, kRounds times over: the median of each.
std::vector<double> Interleaved(
    const std::vector<std::function<void()>>& jobs) {
  std::vector<std::vector<double>> times(jobs.size());
  for (int round = 0; round < kRounds; ++round) {
    for (size_t j = 0; j < jobs.size(); ++j)
      times[j].push_back(Seconds(jobs[j]));
  }
  std::vector<double> medians;
  for (auto& t : times) medians.push_back(Median(t));
  return medians;
}

// BENCH filled, closed cleanly and opened again as the selection opens it.
void Build(int count) {
  FillBenchDataBase(count);
  CloseDataBaseFiles();
  OpenFile(CustomerFile, DataFileName, CustRecLen);
  DataBaseOpen = true;
  OpenIndexFiles();
  IndexesOpen = true;
}

// The walk the output runs made before the checks.
int PlainWalk(IndexFile& index) { return WalkIndex(index, true); }

int CheckedWalkOf(Order order) {
  const std::unique_ptr<OrderWalk> walk = Customers().Walk(order, OrderRange{});
  CustomerRecord customer;
  int32_t number = 0;
  int records = 0;
  while (walk->Next(customer, number)) ++records;
  return walk->Damaged() ? -1 : records;
}

void CountCheck(int count) {
  IndexFile* const indexes[] = {&CodeIndex, &NameIndex, &ZipIndex};
  const std::vector<double> t = Interleaved({[&] {
    for (IndexFile* index : indexes) {
      int64_t entries = 0;
      if (!CountIndexEntries(*index, entries) || entries != count) {
        std::printf("count check failed!\n");
      }
    }
  }});
  std::printf("%9d customers: count at open of the three indexes %8.3f s\n",
              count, t[0]);
}

void Walks(int count) {
  std::printf("%9d customers: %-10s %10s %10s %8s\n", count, "walk", "plain",
              "checked", "extra");
  for (Order order : {Order::kCode, Order::kName, Order::kZip}) {
    IndexFile& index = OrderIndex(order);
    const std::vector<double> t =
        Interleaved({[&] { PlainWalk(index); },
                     [&] {
                       if (CheckedWalkOf(order) != count) {
                         std::printf("checked walk failed!\n");
                       }
                     }});
    std::printf("%21s by %c %14.3f %10.3f %7.1f %%\n", "",
                static_cast<char>(order), t[0], t[1],
                100.0 * (t[1] - t[0]) / t[0]);
  }
  // The output runs as a whole, of which the checks are a part: what the
  // checked walk takes beyond the plain one, against each run's time.
  SortKey = 'N';
  const fs::path start = platform::StartDirectory();
  const std::vector<double> t = Interleaved(
      {[] { PlainWalk(NameIndex); }, [] { CheckedWalkOf(Order::kName); },
       [&] {
         PrintList();
         fs::remove(start / "LPT1.PRN");
       },
       [&] {
         LabelsAcross = 4;
         PrintLabels();
         fs::remove(start / "LPT1.PRN");
       },
       [&] {
         // The panel takes the remembered name with F10.
         pt::PushKey(platform::Key{0, platform::scan::kF10});
         ExportList();
       }});
  const double checks = t[1] - t[0];
  const char* const runs[] = {"list to paper", "labels 4 across",
                              "export file"};
  for (int r = 0; r < 3; ++r) {
    std::printf("%21s %-16s by N %7.3f s: the checks %4.1f %% of it\n", "",
                runs[r], t[2 + r], 100.0 * checks / t[2 + r]);
  }
}

void Adds(int adds) {
  int next = 50'000'000;
  std::mt19937 random(777);
  const auto add = [&](bool sync) {
    for (int i = 0; i < adds; ++i) {
      CustRec = BenchCustomer(next++, random);
      int32_t number = 0;
      AddCustomerWithKeys(number);
      if (sync) SyncRecords(CustomerFile);
    }
  };
  const std::vector<double> t =
      Interleaved({[&] { add(false); }, [&] { add(true); }});
  std::printf("%d adds: %.1f us an add without the sync, %.1f us with it\n",
              adds, 1e6 * t[0] / adds, 1e6 * t[1] / adds);
}

}  // namespace

int main(int argc, char** argv) {
  std::string base = "/tmp";
  int adds = 200;
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) {
      base = argv[++i];
    } else if (arg == "--adds" && i + 1 < argc) {
      adds = std::atoi(argv[++i]);
    } else {
      counts.push_back(std::atoi(argv[i]));
    }
  }
  if (counts.empty()) counts = {100000, 1000000};
  const fs::path dir = StartPanelBench(base, "trust");

  for (const int count : counts) {
    const double built = Seconds([count] { Build(count); });
    std::printf("%9d customers stored in %.1f s\n", count, built);
    CountCheck(count);
    Walks(count);
    Adds(adds);
    CloseDataBase();
    for (const char* ext : {".DAT", ".IXC", ".IXN", ".IXZ"}) {
      fs::remove(dir / (std::string("BENCH") + ext));
    }
  }
  fs::remove_all(dir);
  return 0;
}
