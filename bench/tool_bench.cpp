// ruvbase-tool's jobs against their peers on the same data, each with its
// peak memory: N deterministic customers imported into a new data base
// (data file and three indexes) and into a new SQLite table with the same
// three indexes (code unique, name and zip with duplicates, created before
// the rows arrive, as ours are); then our export in every format against
// the sqlite3 shell's sorted SELECT and against the engine's bare walk of
// the code index (NextKey and GetRec, nothing decoded, nothing written);
// check; labels and the list as PDF against a list-shaped awk job over the
// CSV; and a delete of 1,000 customers by their codes. Every program runs
// as a user runs it, with its default durability.
//
//   tool_bench [--dir PATH] [--rounds R] [COUNT...]
//   tool_bench --walk DIR    (the engine's walk alone, which it times)
//
// Default count 100000, 3 rounds. The rounds are interleaved (each runs
// every job once, the import into a fresh data base); the figures are the
// medians of the rounds, the peak memory (the largest resident set of the
// job's processes, as /usr/bin/time reports it) the largest of them. Files go
// to a fresh directory under /tmp (or PATH), removed afterwards. Needs the
// sqlite3 shell and awk and /usr/bin/time (scripts/setup installs them).

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_data_base.h"
#include "bench/customer_csv.h"
#include "bench/tool_run.h"

namespace {

namespace fs = std::filesystem;

struct Figure {
  std::vector<double> seconds;
  double peak_mb = 0;
};

// What a child process took: seconds, and its peak resident set in MB.
struct Took {
  double seconds = 0;
  double peak_mb = 0;
};

// The command under /usr/bin/time, which reports the peak resident set of
// what it ran: a child forked from this benchmark would count what it was
// forked with.
Took RunMeasured(const std::string& command, const fs::path& dir) {
  const fs::path peak = dir / "peak.txt";
  const fs::path script = dir / "job.sh";
  std::ofstream(script) << command << "\n";
  const std::string timed =
      "/usr/bin/time -f %M -o " + peak.string() + " sh " + script.string();
  Took took;
  took.seconds = Run(timed);
  std::ifstream in(peak);
  double kb = 0;
  in >> kb;
  took.peak_mb = kb / 1024.0;
  return took;
}

// The engine's bare walk of BENCH's code index in dir (tool_bench --walk
// DIR runs it): every key and its record's bytes.
int BareWalk(const fs::path& dir) {
  platform::SetStartDirectoryForTest(dir.string());
  InitEngine();
  NameBenchFiles();
  OpenFile(CustomerFile, DataFileName, CustRecLen);
  OpenIndex(CodeIndex, CodeIndexName, CodeKeyLen, 0);
  const int records = WalkIndex(CodeIndex, false);
  CloseIndex(CodeIndex);
  CloseFile(CustomerFile);
  return records > 0 ? 0 : 1;
}

// Every (count / 1000)th code of the CSV, one a line.
std::string SomeCodes(const std::string& csv, int count) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // the header
  std::string codes;
  const int every = std::max(1, count / 1000);
  for (int n = 0; std::getline(in, line); ++n) {
    if (n % every == 0) codes += line.substr(0, line.find(',')) + "\n";
  }
  return codes;
}

void Bench(const fs::path& dir, int count, int rounds) {
  // The CSV is let go before anything runs: a child's peak counts what it
  // was forked with.
  const fs::path csv = dir / "in.csv";
  const fs::path codes = dir / "codes.txt";
  {
    const std::string csv_text = MakeCustomerCsv(count);
    std::ofstream(csv, std::ios::binary) << csv_text;
    std::ofstream(codes) << SomeCodes(csv_text, count);
  }
  const fs::path sql = dir / "import.sql";
  std::ofstream(sql)
      << "CREATE TABLE customers(CustCode TEXT, Date TEXT, LastName TEXT,"
         " FirstName TEXT, Company TEXT, Street TEXT, CityState TEXT,"
         " Zip TEXT, BusPhone TEXT, HomePhone TEXT, Comments TEXT,"
         " Attn TEXT);\n"
         "CREATE UNIQUE INDEX code ON customers(upper(CustCode));\n"
         "CREATE INDEX name ON customers(upper(substr(LastName ||"
         " '               ', 1, 15) || FirstName));\n"
         "CREATE INDEX zip ON customers(upper(Zip));\n"
         ".mode csv\n"
         ".import --skip 1 "
      << csv.string() << " customers\n";
  const fs::path out_sql = dir / "export.sql";
  std::ofstream(out_sql) << ".mode csv\n.headers on\n.once "
                         << (dir / "sqlite_out.csv").string()
                         << "\nSELECT * FROM customers ORDER BY"
                            " upper(CustCode);\n";
  // The list's columns: code, name, company, phone, a line each.
  const std::string awk =
      "awk -F, 'NR > 1 { printf \"%-10.10s %-15.15s %-10.10s %-20.20s "
      "%-14.14s\\n\", $1, $3, $4, $5, $9 }' " +
      csv.string() + " > " + (dir / "list.txt").string();
  const std::string tool = RUVBASE_TOOL;
  const std::string db = (dir / "BENCH.DAT").string();
  const std::string sqlite_db = (dir / "bench.sqlite").string();
  const std::string out = (dir / "out").string();

  // The jobs of a round, in the order they run; ours first in each pair.
  const std::vector<std::pair<std::string, std::string>> jobs = {
      {"import", tool + " import -q " + db + " " + csv.string()},
      {"sqlite3 import", "sqlite3 " + sqlite_db + " < " + sql.string()},
      {"export csv", tool + " export -q " + db + " " + out + ".csv"},
      {"sqlite3 sorted select",
       "sqlite3 " + sqlite_db + " < " + out_sql.string()},
      {"export json", tool + " export -q " + db + " " + out + ".json"},
      {"export vcard", tool + " export -q " + db + " " + out + ".vcf"},
      {"export ldif", tool + " export -q " + db + " " + out + ".ldif"},
      {"export sqlite", tool + " export -q " + db + " " + out + ".db"},
      {"check", tool + " check " + db + " > /dev/null"},
      {"labels (5160)", tool + " labels -q " + db + " --sheet 5160 -o " + out +
                            "-labels.pdf 2> /dev/null"},
      {"list (A4)",
       tool + " list -q " + db + " --paper a4 -o " + out + "-list.pdf"},
      {"awk list-shaped", awk},
      // In the same order as the export, before the delete.
      {"engine walk (code)",
       "/proc/" + std::to_string(getpid()) + "/exe --walk " + dir.string()},
      {"delete 1000", tool + " delete -q --yes " + db + " --codes-from " +
                          codes.string() + " > /dev/null"},
  };
  std::map<std::string, Figure> figures;
  for (int round = 0; round < rounds; ++round) {
    for (const char* f : {"BENCH.DAT", "BENCH.IXC", "BENCH.IXN", "BENCH.IXZ",
                          "bench.sqlite", "out.db"}) {
      fs::remove(dir / f);
    }
    for (const auto& [name, command] : jobs) {
      const Took took = RunMeasured(command, dir);
      Figure& figure = figures[name];
      figure.seconds.push_back(took.seconds);
      figure.peak_mb = std::max(figure.peak_mb, took.peak_mb);
    }
  }
  const auto median = [&figures](const std::string& name) {
    return Median(figures[name].seconds);
  };
  std::printf("%d customers (CSV %llu bytes), %d rounds\n", count,
              static_cast<unsigned long long>(Size(csv)), rounds);
  std::printf("  %-24s %10s %10s\n", "job", "median (s)", "peak (MB)");
  for (const auto& [name, command] : jobs) {
    std::printf("  %-24s %10.3f %10.1f\n", name.c_str(), median(name),
                figures[name].peak_mb);
  }
  std::printf(
      "  ratios: import / sqlite3 %.2f; export csv / sqlite3 select "
      "%.2f; export csv / engine walk %.2f; list / awk %.2f\n",
      median("import") / median("sqlite3 import"),
      median("export csv") / median("sqlite3 sorted select"),
      median("export csv") / median("engine walk (code)"),
      median("list (A4)") / median("awk list-shaped"));
}

}  // namespace

int main(int argc, char** argv) {
  fs::path base = fs::temp_directory_path();
  std::vector<int> counts;
  int rounds = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--walk" && i + 1 < argc) return BareWalk(argv[i + 1]);
    if (arg == "--dir" && i + 1 < argc) {
      base = argv[++i];
    } else if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      counts.push_back(std::atoi(arg.c_str()));
    }
  }
  if (counts.empty()) counts.push_back(100000);
  for (const int count : counts) {
    const fs::path dir = base / ("tool-bench-" + std::to_string(getpid()) +
                                 "-" + std::to_string(count));
    fs::create_directories(dir);
    Bench(dir, count, rounds);
    fs::remove_all(dir);
  }
  return 0;
}
