// ruvbase-tool labels, envelopes and list for N customers to PDF: a data
// base of N generated customers (a third without a company, one in ten
// with ATTN, some lines longer than a label holds) imported by the tool,
// then labels on sheet 5160, envelopes DL with a return address and the
// list on A4, each run R times, interleaved; the medians of the seconds,
// the largest resident sizes and the sizes of the PDFs. Run it at two
// counts to see the memory stay flat.
//
//   sheets_bench [--dir PATH] [--runs R] [COUNT]
//
// Default 100000 customers, 5 runs. Files go to a fresh directory under
// /tmp (or PATH), removed afterwards.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/tool_run.h"

namespace {

namespace fs = std::filesystem;

std::string MakeCsv(int count) {
  static const char* const kLast[] = {"Abernathy", "Birchall", "Calloway",
                                      "Delacourt", "Eastwick", "Fairbanks",
                                      "Gallagher", "Holloway", "Iverson"};
  static const char* const kFirst[] = {"Ann",   "Bernard", "Carla", "Dorian",
                                       "Edith", "Felix",   "Greta", "Homer"};
  static const char* const kCompanies[] = {
      "Harrow Books & Maps", "Riverbend Insurance Agency",
      "Tidewater Office Products & Stationery", "Kestrel Marine"};
  static const char* const kTowns[] = {"Maple Falls, OR", "Cedar Hollow, WI",
                                       "Clearwater Mill, OH", "Port Alder, WA"};
  std::mt19937 random(4711);
  std::string csv =
      "CustCode,LastName,FirstName,Company,Street,CityState,Zip,Attn\r\n";
  for (int i = 0; i < count; ++i) {
    const bool company = random() % 3 != 0;
    const bool attn = company && random() % 10 == 0;
    char row[256];
    std::snprintf(row, sizeof row,
                  "C%07d,%s,%s,%s,\"%u %s\",\"%s\",%05u,%s\r\n", i,
                  kLast[random() % std::size(kLast)],
                  kFirst[random() % std::size(kFirst)],
                  company ? kCompanies[random() % std::size(kCompanies)] : "",
                  static_cast<unsigned>(random() % 9000 + 1),
                  random() % 5 == 0 ? "Sycamore Avenue, Suite 1200" : "Elm St.",
                  kTowns[random() % std::size(kTowns)],
                  static_cast<unsigned>(random() % 100000), attn ? "Y" : "N");
    csv += row;
  }
  return csv;
}

void Bench(const fs::path& dir, int count, int runs) {
  const fs::path csv = dir / "in.csv";
  std::ofstream(csv, std::ios::binary) << MakeCsv(count);
  const std::string tool = RUVBASE_TOOL;
  const std::string db = (dir / "BENCH.DAT").string();
  Run(tool + " import " + db + " " + csv.string() + " > /dev/null 2>&1");
  const fs::path return_address = dir / "return.txt";
  std::ofstream(return_address) << "Harrow Books & Maps\n1 Elm St.\n"
                                   "Maple Falls, OR 97420\n";
  struct Job {
    const char* name;
    fs::path pdf;
    std::vector<std::string> args;
  };
  Job jobs[] = {
      {"labels (5160, 30 a page)",
       dir / "labels.pdf",
       {"labels", "--sheet", "5160"}},
      {"envelopes (DL)",
       dir / "envelopes.pdf",
       {"envelopes", "--envelope", "DL", "--return-address",
        return_address.string()}},
      {"list (A4)", dir / "list.pdf", {"list", "--paper", "a4"}},
  };
  constexpr size_t kJobs = std::size(jobs);
  std::vector<double> seconds[kJobs];
  long max_rss_kb[kJobs] = {};
  for (int r = 0; r < runs; ++r) {
    for (size_t j = 0; j < kJobs; ++j) {
      const Job& job = jobs[j];
      std::vector<std::string> args = job.args;
      args.insert(args.begin() + 1, {"-q", db});
      args.insert(args.end(), {"-o", job.pdf.string()});
      const Timed timed = RunTool(args);
      if (timed.status != 0) {
        std::fprintf(stderr, "bench: %s gave %d\n", job.name, timed.status);
      }
      seconds[j].push_back(timed.seconds);
      max_rss_kb[j] = std::max(max_rss_kb[j], timed.max_rss_kb);
    }
  }
  std::printf("%d customers, median of %d interleaved runs\n", count, runs);
  std::printf("  %-24s %8s %10s %12s\n", "job", "seconds", "max RSS KB",
              "PDF bytes");
  for (size_t j = 0; j < kJobs; ++j) {
    std::printf("  %-24s %8.3f %10ld %12llu\n", jobs[j].name,
                Median(seconds[j]), max_rss_kb[j],
                static_cast<unsigned long long>(Size(jobs[j].pdf)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  fs::path base = fs::temp_directory_path();
  int count = 100000;
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) {
      base = argv[++i];
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      count = std::atoi(arg.c_str());
    }
  }
  const fs::path dir = base / ("sheets-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  Bench(dir, count, runs);
  fs::remove_all(dir);
  return 0;
}
