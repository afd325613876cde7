// ruvbase-tool's import and export against the sqlite3 shell on the same
// CSV: N deterministic customers imported into a new data base (data file
// and three indexes) and into a new SQLite table with the same three
// indexes (code unique, name and zip with duplicates, created before the
// rows arrive, as ours are), then exported again in code order. Both run
// as the programs a user runs, with their default durability.
//
//   tool_bench [--dir PATH] [COUNT...]
//
// Default count 100000. Files go to a fresh directory under /tmp (or
// PATH), removed afterwards. Needs the sqlite3 shell (scripts/setup
// installs it).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/customer_csv.h"
#include "bench/tool_run.h"

namespace {

namespace fs = std::filesystem;

void Bench(const fs::path& dir, int count) {
  const fs::path csv = dir / "in.csv";
  std::ofstream(csv, std::ios::binary) << MakeCustomerCsv(count);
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
  const std::string tool = RUVBASE_TOOL;
  const std::string db = (dir / "BENCH.DAT").string();
  const std::string sqlite_db = (dir / "bench.sqlite").string();
  const double our_import =
      Run(tool + " import " + db + " " + csv.string() + " > /dev/null");
  const double our_export = Run(tool + " export " + db + " " +
                                (dir / "out.csv").string() + " > /dev/null");
  const double sqlite_import =
      Run("sqlite3 " + sqlite_db + " < " + sql.string());
  const double sqlite_export =
      Run("sqlite3 " + sqlite_db + " < " + out_sql.string());
  const uint64_t ours = Size(dir / "BENCH.DAT") + Size(dir / "BENCH.IXC") +
                        Size(dir / "BENCH.IXN") + Size(dir / "BENCH.IXZ");
  std::printf("%d customers (CSV %llu bytes)\n", count,
              static_cast<unsigned long long>(Size(csv)));
  std::printf("  %-8s %10s %10s %8s\n", "job", "ours (s)", "sqlite3 (s)",
              "ratio");
  std::printf("  %-8s %10.3f %10.3f %8.2f\n", "import", our_import,
              sqlite_import, our_import / sqlite_import);
  std::printf("  %-8s %10.3f %10.3f %8.2f\n", "export", our_export,
              sqlite_export, our_export / sqlite_export);
  std::printf("  files: ours %llu bytes, sqlite %llu bytes\n",
              static_cast<unsigned long long>(ours),
              static_cast<unsigned long long>(Size(sqlite_db)));
}

}  // namespace

int main(int argc, char** argv) {
  fs::path base = fs::temp_directory_path();
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) {
      base = argv[++i];
    } else {
      counts.push_back(std::atoi(arg.c_str()));
    }
  }
  if (counts.empty()) counts.push_back(100000);
  for (const int count : counts) {
    const fs::path dir = base / ("tool-bench-" + std::to_string(getpid()) +
                                 "-" + std::to_string(count));
    fs::create_directories(dir);
    Bench(dir, count);
    fs::remove_all(dir);
  }
  return 0;
}
