// times every key of the browse list and the record display panel in a data
// base of 1,000,000 customers, on the headless terminal driver: from the key
// handed to the program to the next wait for a key, which is the work the
// key causes (reads, window shifts, painting the grid). Run by hand:
//
//   build/gcc/bench/browse_bench [COUNT] [--dir PATH]
//
// COUNT defaults to 1000000. The data base is made in a fresh directory
// under /tmp (or PATH) with codes unique and scattered, a few thousand last
// names and twelve first names (long runs of equal name keys) and random
// zips; it is closed after loading and opened again, so the page stack
// starts empty (the files stay in the system's cache). Prints, for each kind
// of key, how many were timed, the median, the 99th percentile and the
// slowest, in microseconds; a list move that read a batch of 100 records is
// counted apart from one that stayed in the window.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/state/app_state.h"
#include "bench/bench_data_base.h"
#include "config/state/settings.h"
#include "customer/panels/browse_list.h"
#include "customer/panels/find_record.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/testing/platform_testing.h"
#include "screen/ui/frame.h"
#include "storage/engine.h"
#include "tests/support/module_views.h"

namespace {

namespace pt = platform::testing;
namespace scan = platform::scan;
using platform::Key;
using Clock = std::chrono::steady_clock;

Key Ext(uint8_t s) { return Key{0, s}; }
const Key kDown = Ext(scan::kDown);
const Key kUp = Ext(scan::kUp);
const Key kPgDn = Ext(scan::kPgDn);
const Key kPgUp = Ext(scan::kPgUp);
const Key kHome = Ext(scan::kHome);
const Key kEnd = Ext(scan::kEnd);
const Key kF2 = Ext(scan::kF2);
const Key kF3 = Ext(scan::kF3);
const Key kF6 = Ext(scan::kF6);
const Key kF10 = Ext(scan::kF10);
const Key kTab = pt::TabKey();
const Key kEnter = pt::EnterKey();
const Key kEsc = pt::EscKey();

// One step of the plan: keys typed together, and the name under which the
// time to the next wait is counted (none: not timed). With list_move the
// name gets ", reads a batch" when the window was filled meanwhile.
struct Step {
  std::vector<Key> keys;
  std::string name;
  bool list_move = false;
};

std::deque<Step> plan;
std::map<std::string, std::vector<double>> times;
std::vector<std::string> order;  // names in the order first seen

// What a fill changes: the window's edges and, when the window was shifted
// first and filled back to the same edges, the entries at them.
struct WindowMark {
  int32_t start, end, aptr, first, last;
  bool operator==(const WindowMark&) const = default;
};
WindowMark Mark() {
  const BrowseWindow& w = CurrentBrowseWindow();
  const auto at = [&w](int32_t slot) {
    return slot >= 1 && slot <= kListSlots ? w.ListRec[slot] : 0;
  };
  return {w.StartR, w.EndR, w.Aptr, at(w.StartR), at(w.EndR)};
}

void Add(std::vector<Key> keys, std::string name = "", bool list_move = false) {
  plan.push_back({std::move(keys), std::move(name), list_move});
}
void Repeat(const Key& key, int count, const std::string& name,
            bool list_move = true) {
  for (int i = 0; i < count; ++i) Add({key}, name, list_move);
}
void Type(const std::string& text) {
  for (char c : text) Add({Key{static_cast<uint8_t>(c), 0}});
}

// At every wait for a key: the time of the step before, then the next.
Step running;
bool timing = false;
Clock::time_point started;
WindowMark before{};

void OnWait() {
  const auto now = Clock::now();
  if (timing && !running.name.empty()) {
    std::string name = running.name;
    if (running.list_move && !(Mark() == before)) name += ", reads a batch";
    if (!times.contains(name)) order.push_back(name);
    times[name].push_back(
        std::chrono::duration<double, std::micro>(now - started).count());
  }
  if (plan.empty()) {
    std::fprintf(stderr, "the plan ran out of keys\n");
    std::exit(1);
  }
  running = plan.front();
  plan.pop_front();
  before = Mark();
  timing = true;
  started = Clock::now();
  for (const Key& k : running.keys) pt::PushKey(k);
}

void Report() {
  std::printf("%-44s %7s %9s %9s %9s\n", "key", "count", "median", "p99",
              "max");
  for (const std::string& name : order) {
    std::vector<double>& t = times[name];
    std::sort(t.begin(), t.end());
    const auto at = [&t](double q) {
      return t[std::min(t.size() - 1, static_cast<size_t>(q * t.size()))];
    };
    std::printf("%-44s %7zu %9.1f %9.1f %9.1f\n", name.c_str(), t.size(),
                at(0.5), at(0.99), t.back());
  }
  std::printf("(microseconds; one frame is 16000)\n");
}

std::string Padded(unsigned value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  }
  return text;
}

void MakeDataBase(int count) {
  MakeBenchDataBase();
  static const char* const kSyllables[] = {
      "Ba",  "ker", "Smi", "th",  "Jo",  "nes", "Mil", "ler", "Da",   "vis",
      "Wil", "son", "An",  "der", "Tay", "lor", "Moo", "re",  "Clar", "k"};
  static const char* const kFirst[] = {"John",  "Mary",  "Peter",  "Anna",
                                       "Paul",  "Susan", "Mark",   "Linda",
                                       "James", "Karen", "Robert", "Lisa"};
  std::mt19937 random(4711);
  for (int i = 0; i < count; ++i) {
    CustomerRecord r;
    const uint64_t code = (static_cast<uint64_t>(i) * 2654435761u) % 100000000u;
    r.CustCode = "C" + Padded(static_cast<unsigned>(code), 8);
    r.Date = "01/02/1990";
    for (int s = 0; s < 3; ++s) r.LastName += kSyllables[random() % 20];
    r.FirstName = kFirst[random() % 12];
    r.Company = "Company " + std::to_string(random() % 5000);
    r.Street = std::to_string(random() % 9999) + " Main St";
    r.CityState = "Springfield, IL";
    r.Zip = Padded(static_cast<unsigned>(random() % 100000), 5);
    r.BusPhone = "555-0100";
    r.Attn = "N";
    r.Spare = "N";
    CustRec = r;
    int32_t number = 0;
    AddCustomerWithKeys(number);
    if ((i + 1) % 100000 == 0) {
      std::fprintf(stderr, "  %d customers stored\n", i + 1);
    }
  }
  CloseDataBase();
  OpenFile(CustomerFile, DataFileName, CustRecLen);
  OpenIndexFiles();
  DataBaseOpen = IndexesOpen = true;
  OpenDataBaseName = "BENCH";
}

// The browse list in one sort order: held-down keys both ways, pages, both
// ends, and the actions on a record.
void PlanList(bool full) {
  const int held = full ? 20000 : 3000;
  Repeat(kDown, held, "list Down");
  Repeat(kPgDn, held / 10, "list PgDn");
  Repeat(kUp, held / 2, "list Up");
  Repeat(kPgUp, held / 20, "list PgUp");
  Add({kEnd}, "list End (window built at the end)");
  Repeat(kUp, held, "list Up");
  Repeat(kPgUp, held / 10, "list PgUp");
  Add({kHome}, "list Home (window built at the start)");
  if (!full) {
    Add({kEsc});
    return;
  }
  for (int i = 0; i < 50; ++i) {
    Repeat(kDown, 37, "list Down");
    Add({kF10}, "list F10 (display panel painted)");
    Add({kEsc}, "display Esc (list repainted)");
    Add({kF2}, "list F2 (edit panel painted)");
    Add({kEsc}, "edit Esc (record read, list repainted)");
    // A new first name: a saved change of the name key moves the line.
    Add({kF2});
    Add({kTab, kTab, kTab, kHome, kF6, Key{'Z', 0}, Key{'o', 0}, kF10},
        "edit F10 (saved, line moved)");
    Add({kF3}, "list F3 (verify panel painted)");
    Add({kEnter}, "verify Enter (deleted, list repainted)");
  }
  Add({kEsc});
}

// The FIND Display Panel in one order: found by a typed value, then
// stepping, both ends and the actions.
void PlanFind(const std::string& value) {
  Type(value);
  Add({kF10}, "find F10 (searched, display panel painted)");
  Repeat(kDown, 2000, "display Down", false);
  Repeat(kUp, 2000, "display Up", false);
  Repeat(kPgDn, 200, "display PgDn", false);
  Repeat(kPgUp, 200, "display PgUp", false);
  for (int i = 0; i < 50; ++i) {
    Add({kEnd}, "display End");
    Add({kHome}, "display Home");
    Add({kF2}, "display F2 (edit panel painted)");
    Add({kEsc}, "edit Esc (record read, panel repainted)");
    Add({kF3}, "display F3 (verify panel painted)");
    Add({kEnter}, "verify Enter (deleted, next shown)");
  }
  Add({kEsc});  // display panel
  Add({kEsc});  // entry panel
}

}  // namespace

int main(int argc, char** argv) {
  int count = 1000000;
  std::string base = "/tmp";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
      base = argv[++i];
    } else {
      count = std::atoi(argv[i]);
    }
  }
  if (count < 1000) {
    std::fprintf(stderr, "usage: browse_bench [COUNT >= 1000] [--dir PATH]\n");
    return 2;
  }
  std::string pattern = base + "/ruvbrowse.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  platform::SetStartDirectoryForTest(pattern);
  pt::UseHeadless();
  InitEngine();
  SetDefaultSettings(true);
  UpdateClock = false;
  BuildPromptArrow();
  DrawFrame();

  std::fprintf(stderr, "storing %d customers in %s\n", count, pattern.c_str());
  const auto load_begin = Clock::now();
  MakeDataBase(count);
  const double load =
      std::chrono::duration<double>(Clock::now() - load_begin).count();
  std::printf("%d customers stored in %.1f s\n\n", count, load);

  pt::SetExhaustedHandler(OnWait);
  for (char sort : {'N', 'C', 'Z'}) {
    SortKey = sort;
    PlanList(sort == 'N');
    timing = false;
    BrowseList();
  }
  const struct {
    char order;
    std::string value;
  } finds[] = {{'C', "C5"}, {'N', "Smith"}, {'Z', "5"}};
  for (const auto& f : finds) {
    PlanFind(f.value);
    timing = false;
    FindRecord(f.order);
  }
  Report();
  CloseDataBase();
  std::filesystem::remove_all(pattern);
  return 0;
}
