// ruvbase-tool duplicates on a large data base: N customers of varied
// names (8000 last names of three syllables, 16 first names), streets and
// zips, one in 50 of them a planted copy of an earlier one (the same name
// and zip at a new street, the same phone, a letter of the last name
// left out at the same street, the first name as its initial), imported
// with the tool, then the finder run several times. Prints the median
// seconds and the largest resident size, also per customer.
//
//   duplicates_bench [--dir PATH] [--runs R] [--keep] [COUNT...]
//
// Default count 1000000, 5 runs. Files go to a fresh directory under /tmp
// (or PATH), removed afterwards unless --keep.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/tool_run.h"

namespace {

namespace fs = std::filesystem;

struct Row {
  std::string last, first, street, zip, phone;
};

Row RandomRow(std::mt19937& random) {
  static const char* const kSyllables[] = {
      "Ba",  "ker", "Smi", "th",  "Jo",  "nes", "Mil", "ler", "Da",   "vis",
      "Wil", "son", "An",  "der", "Tay", "lor", "Moo", "re",  "Clar", "k"};
  static const char* const kFirst[] = {
      "John",  "Mary", "Peter", "Anna",  "Paul", "Susan",  "Linda", "Carl",
      "Edith", "Hugo", "Irene", "Jakob", "Karl", "Louise", "Mona",  "Otto"};
  static const char* const kStreets[] = {"Main St.", "Elm St.",  "Oak Ave.",
                                         "Pine Rd.", "Lake Dr.", "Hill St."};
  Row r;
  for (int s = 0; s < 3; ++s) r.last += kSyllables[random() % 20];
  r.first = kFirst[random() % 16];
  r.street = std::to_string(random() % 9999 + 1) + " " +
             kStreets[random() % 6] + " " + std::to_string(random() % 50);
  char text[32];
  std::snprintf(text, sizeof text, "%05u",
                static_cast<unsigned>(random() % 100000));
  r.zip = text;
  std::snprintf(text, sizeof text, "(%03u) %03u-%04u",
                static_cast<unsigned>(random() % 800 + 200),
                static_cast<unsigned>(random() % 1000),
                static_cast<unsigned>(random() % 10000));
  r.phone = text;
  return r;
}

// Writes the CSV of count customers to path, a row at a time (the
// benchmark stays small: the resident size of the tool it measures starts
// from its parent's).
void WriteCsv(const fs::path& path, int count) {
  std::mt19937 random(2027);
  std::vector<Row> recent;  // the last rows, which the copies are of
  constexpr size_t kRecent = 4096;
  std::ofstream out(path, std::ios::binary);
  out << "CustCode,LastName,FirstName,Street,CityState,Zip,HomePhone\r\n";
  for (int i = 0; i < count; ++i) {
    Row row = RandomRow(random);
    if (i % 50 == 49) {
      row = recent[random() % recent.size()];
      switch ((i / 50) % 4) {
        case 0:  // the same name and zip, a new street
          row.street = RandomRow(random).street;
          row.phone.clear();
          break;
        case 1:  // the same phone only
          row = Row{RandomRow(random).last, "Ann", "1 Other Way", "99999",
                    row.phone};
          break;
        case 2:  // a letter left out, the same street, another zip
          row.last.erase(1, 1);
          row.zip = RandomRow(random).zip;
          row.phone.clear();
          break;
        default:  // the initial, the same zip, another street
          row.first.resize(1);
          row.street = RandomRow(random).street;
          row.phone.clear();
          break;
      }
    }
    out << "D" << i << "," << row.last << "," << row.first << "," << row.street
        << ",\"Springfield, IL\"," << row.zip << "," << row.phone << "\r\n";
    if (recent.size() < kRecent) {
      recent.push_back(row);
    } else {
      recent[static_cast<size_t>(i) % kRecent] = row;
    }
  }
}

void Bench(const fs::path& dir, int count, int runs) {
  const fs::path csv = dir / "in.csv";
  WriteCsv(csv, count);
  const std::string db = (dir / "BENCH.DAT").string();
  Run(std::string(RUVBASE_TOOL) + " import -q " + db + " " + csv.string());
  std::vector<double> seconds;
  std::vector<double> households;
  long rss = 0;
  int status = 0;
  for (int r = 0; r < runs; ++r) {
    // Interleaved: the plain rules, then with the households.
    const Timed plain = RunTool({"duplicates", db});
    const Timed with = RunTool({"duplicates", db, "--households"});
    seconds.push_back(plain.seconds);
    households.push_back(with.seconds);
    rss = std::max({rss, plain.max_rss_kb, with.max_rss_kb});
    status = plain.status;
  }
  const Timed csv_run =
      RunTool({"duplicates", db, "--csv", "-o", (dir / "groups.csv").string()});
  std::printf("%d customers, %d runs (exit status %d)\n", count, runs, status);
  std::printf("  duplicates               median %.3f s\n", Median(seconds));
  std::printf("  duplicates --households  median %.3f s\n", Median(households));
  std::printf("  groups as CSV: %llu bytes (%.3f s)\n",
              static_cast<unsigned long long>(Size(dir / "groups.csv")),
              csv_run.seconds);
  std::printf("  largest resident size %ld KB, %.0f bytes a customer\n", rss,
              static_cast<double>(rss) * 1024.0 / count);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path base = fs::temp_directory_path();
  std::vector<int> counts;
  int runs = 5;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--dir" && i + 1 < argc) {
      base = argv[++i];
    } else if (arg == "--keep") {
      keep = true;
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      counts.push_back(std::atoi(arg.c_str()));
    }
  }
  if (counts.empty()) counts.push_back(1000000);
  for (const int count : counts) {
    const fs::path dir =
        base / ("duplicates-bench-" + std::to_string(getpid()) + "-" +
                std::to_string(count));
    fs::create_directories(dir);
    Bench(dir, count, runs);
    if (keep) {
      std::printf("  kept in %s\n", dir.c_str());
    } else {
      fs::remove_all(dir);
    }
  }
  return 0;
}
