// The record storage engine against SQLite on the same work: the same
// deterministic customers stored in a data file with three indexes (code
// unique, name and zip with duplicates) and in an SQLite table with the same
// three indexes, one transaction per job, SQLite's page cache as large as
// the engine's at its cap (both printed). Four sides: the engine as it runs
// (syncs at the first write and at close), the engine with its syncs
// skipped, SQLite with journal and synchronous off, and SQLite with its
// default rollback journal and synchronous=FULL.
//
//   engine_bench [--million] [--rounds N] [--dir PATH] [COUNT...]
//
// Default counts 10000 and 100000; --million adds 1000000. Each count runs
// N rounds (default 5) of the four sides in turn, and each job's median is
// printed, with the ratios ours / SQLite off and ours / SQLite FULL, the
// engine's record transfers (one system call each), the page cache's memory
// at the end of the adds and the file sizes. Files go to a fresh directory
// under /tmp (or PATH), removed afterwards. Then the cost of an add
// acknowledged one at a time, with and without its sync (SQLite: a
// transaction an add, synchronous FULL or OFF).

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "storage/engine.h"
#include "storage/testing/engine_testing.h"

namespace {

constexpr uint16_t kRecordSize = 282;

// A customer as the data file stores it: status, then counted strings.
struct Customer {
  std::string code, last, first, zip;
  uint8_t bytes[kRecordSize] = {};

  std::string NameKey() const {
    std::string key = last;
    key.resize(15, ' ');
    return key + first;
  }
};

void PutCounted(uint8_t* at, int capacity, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), capacity);
  at[0] = static_cast<uint8_t>(n);
  std::memcpy(at + 1, text.data(), n);
}

std::vector<Customer> MakeCustomers(int count) {
  static const char* const kSyllables[] = {
      "BA",  "KER", "SMI", "TH",  "JO",  "NES", "MIL", "LER", "DA",   "VIS",
      "WIL", "SON", "AN",  "DER", "TAY", "LOR", "MOO", "RE",  "CLAR", "K"};
  static const char* const kFirst[] = {"JOHN",  "MARY",  "PETER",  "ANNA",
                                       "PAUL",  "SUSAN", "MARK",   "LINDA",
                                       "JAMES", "KAREN", "ROBERT", "LISA"};
  std::mt19937 random(12345);
  std::vector<Customer> customers(count);
  for (int i = 0; i < count; ++i) {
    Customer& c = customers[i];
    // Codes unique, in a scattered order.
    const uint64_t code = (static_cast<uint64_t>(i) * 2654435761u) % 100000000u;
    char text[16];
    std::snprintf(text, sizeof text, "C%08llu",
                  static_cast<unsigned long long>(code));
    c.code = text;
    for (int s = 0; s < 3; ++s) c.last += kSyllables[random() % 20];
    c.first = kFirst[random() % 12];
    const std::string company = "COMPANY " + std::to_string(random() % 5000);
    const std::string street = std::to_string(random() % 9999) + " MAIN ST";
    std::snprintf(text, sizeof text, "%05u",
                  static_cast<unsigned>(random() % 100000));
    c.zip = text;
    PutCounted(c.bytes + 4, 15, c.code);
    PutCounted(c.bytes + 39, 15, c.last);
    PutCounted(c.bytes + 55, 10, c.first);
    PutCounted(c.bytes + 66, 40, company);
    PutCounted(c.bytes + 107, 40, street);
    PutCounted(c.bytes + 148, 30, "SPRINGFIELD, IL");
    PutCounted(c.bytes + 179, 10, c.zip);
  }
  return customers;  // codes unique for counts up to 100 million
}

struct Times {
  double add = 0, lookup = 0, walk = 0, remove = 0;
  uint64_t bytes = 0;
  int64_t cache_bytes = 0;  // the page cache after the adds
  // The engine's record transfers (reads + writes) per job.
  int64_t add_io = 0, lookup_io = 0, walk_io = 0, remove_io = 0;
};

int64_t TransfersSince() {
  const EngineIoCounts counts = EngineIoCountsForTest();
  ResetEngineIoCountsForTest();
  return counts.reads + counts.writes;
}

// --- The engine ----------------------------------------------------------

// Stores the customer and its three keys; its record number.
int32_t AddCustomer(DataFile& data, IndexFile& code_index,
                    IndexFile& name_index, IndexFile& zip_index,
                    const Customer& c) {
  int32_t n = 0;
  AddRec(data, n, c.bytes);
  KeyString key = c.code;
  AddKey(code_index, n, key);
  key = c.NameKey();
  AddKey(name_index, n, key);
  key = c.zip;
  AddKey(zip_index, n, key);
  return n;
}

Times RunEngine(const std::vector<Customer>& customers,
                const std::vector<int>& probes, bool syncs) {
  SetEngineSyncsOffForTest(!syncs);
  Times t;
  DataFile data;
  IndexFile code_index, name_index, zip_index;
  TransfersSince();
  auto start = std::chrono::steady_clock::now();
  MakeFile(data, "BENCH.DAT", kRecordSize);
  MakeIndex(code_index, "BENCH.IXC", 15, 0);
  MakeIndex(name_index, "BENCH.IXN", 25, 1);
  MakeIndex(zip_index, "BENCH.IXZ", 10, 1);
  std::vector<int32_t> numbers(customers.size());
  for (size_t i = 0; i < customers.size(); ++i) {
    numbers[i] =
        AddCustomer(data, code_index, name_index, zip_index, customers[i]);
  }
  t.cache_bytes = PageCacheBytesForTest();
  CloseIndex(code_index);
  CloseIndex(name_index);
  CloseIndex(zip_index);
  CloseFile(data);
  t.add = Seconds(start);
  t.add_io = TransfersSince();

  OpenFile(data, "BENCH.DAT", kRecordSize);
  OpenIndex(code_index, "BENCH.IXC", 15, 0);
  OpenIndex(name_index, "BENCH.IXN", 25, 1);
  OpenIndex(zip_index, "BENCH.IXZ", 10, 1);
  uint8_t record[kRecordSize];
  int found = 0;
  TransfersSince();
  start = std::chrono::steady_clock::now();
  for (int i : probes) {
    KeyString key = customers[i].code;
    int32_t r = 0;
    FindKey(code_index, r, key);
    if (EngineOk) {
      GetRec(data, r, record);
      ++found;
    }
  }
  t.lookup = Seconds(start);
  t.lookup_io = TransfersSince();
  if (found != static_cast<int>(probes.size())) std::printf("lookup lost!\n");

  start = std::chrono::steady_clock::now();
  int walked = 0;
  KeyString key;
  int32_t r = 0;
  ResetKey(name_index);
  for (NextKey(name_index, r, key); EngineOk; NextKey(name_index, r, key)) {
    GetRec(data, r, record);
    ++walked;
  }
  t.walk = Seconds(start);
  t.walk_io = TransfersSince();
  if (walked != static_cast<int>(customers.size())) std::printf("walk lost!\n");

  start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < customers.size(); i += 2) {
    const Customer& c = customers[i];
    int32_t n = numbers[i];
    key = c.code;
    DeleteKey(code_index, n, key);
    key = c.NameKey();
    DeleteKey(name_index, n, key);
    key = c.zip;
    DeleteKey(zip_index, n, key);
    DeleteRec(data, n);
  }
  CloseIndex(code_index);
  CloseIndex(name_index);
  CloseIndex(zip_index);
  CloseFile(data);
  t.remove = Seconds(start);
  t.remove_io = TransfersSince();
  for (const char* f : {"BENCH.DAT", "BENCH.IXC", "BENCH.IXN", "BENCH.IXZ"}) {
    t.bytes += Size(f);
  }
  return t;
}

// --- SQLite ----------------------------------------------------------------

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s: %s\n", sql, error);
    std::exit(1);
  }
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
  return statement;
}

void BindText(sqlite3_stmt* statement, int column, const std::string& text) {
  sqlite3_bind_text(statement, column, text.data(),
                    static_cast<int>(text.size()), SQLITE_STATIC);
}

// The page cache SQLite is given, in KiB: the memory of the engine's page
// cache at its cap, so that both sides hold the same.
int64_t sqlite_cache_kib = 0;

void SameCache(sqlite3* db) {
  const std::string cache =
      "PRAGMA cache_size=-" + std::to_string(sqlite_cache_kib);
  Exec(db, cache.c_str());
}

// Adds one at a time as the ADD panel acknowledges them, on a data base of
// the first customers: each add synced (SyncRecords, as before the success
// message) or not. Seconds an add, the median of interleaved runs.
struct AckTimes {
  double unsynced = 0;
  double synced = 0;
};

AckTimes AcknowledgedAdds(const std::vector<Customer>& customers, int adds) {
  std::vector<double> unsynced;
  std::vector<double> synced;
  for (int round = 0; round < 5; ++round) {
    for (const bool sync : {false, true}) {
      DataFile data;
      IndexFile code_index, name_index, zip_index;
      MakeFile(data, "ACK.DAT", kRecordSize);
      MakeIndex(code_index, "ACK.IXC", 15, 0);
      MakeIndex(name_index, "ACK.IXN", 25, 1);
      MakeIndex(zip_index, "ACK.IXZ", 10, 1);
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < adds; ++i) {
        AddCustomer(data, code_index, name_index, zip_index,
                    customers[static_cast<size_t>(i)]);
        if (sync) SyncRecords(data);
      }
      (sync ? synced : unsynced).push_back(Seconds(start) / adds);
      CloseIndex(code_index);
      CloseIndex(name_index);
      CloseIndex(zip_index);
      CloseFile(data);
    }
  }
  std::sort(unsynced.begin(), unsynced.end());
  std::sort(synced.begin(), synced.end());
  return AckTimes{unsynced[2], synced[2]};
}

// The customer table with its three indexes, and its insert statement.
sqlite3_stmt* MakeCustomerTable(sqlite3* db) {
  Exec(db,
       "CREATE TABLE customer(code TEXT, name_key TEXT, zip TEXT, data BLOB)");
  Exec(db, "CREATE UNIQUE INDEX customer_code ON customer(code)");
  Exec(db, "CREATE INDEX customer_name ON customer(name_key)");
  Exec(db, "CREATE INDEX customer_zip ON customer(zip)");
  return Prepare(
      db, "INSERT INTO customer(code, name_key, zip, data) VALUES(?,?,?,?)");
}

void InsertCustomer(sqlite3_stmt* insert, const Customer& c) {
  const std::string name_key = c.NameKey();
  BindText(insert, 1, c.code);
  BindText(insert, 2, name_key);
  BindText(insert, 3, c.zip);
  sqlite3_bind_blob(insert, 4, c.bytes, kRecordSize, SQLITE_STATIC);
  sqlite3_step(insert);
  sqlite3_reset(insert);
}

// The same in SQLite with the same durability: a transaction an add,
// synchronous FULL (the WAL synced at each commit); and without (OFF).
AckTimes SqliteAcknowledgedAdds(const std::vector<Customer>& customers,
                                int adds) {
  std::vector<double> unsynced;
  std::vector<double> synced;
  for (int round = 0; round < 5; ++round) {
    for (const bool sync : {false, true}) {
      std::remove("ack.sqlite");
      std::remove("ack.sqlite-wal");
      sqlite3* db = nullptr;
      sqlite3_open("ack.sqlite", &db);
      Exec(db, "PRAGMA journal_mode=WAL");
      Exec(db, sync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
      SameCache(db);
      sqlite3_stmt* insert = MakeCustomerTable(db);
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < adds; ++i) {
        InsertCustomer(insert, customers[static_cast<size_t>(i)]);
      }
      (sync ? synced : unsynced).push_back(Seconds(start) / adds);
      sqlite3_finalize(insert);
      sqlite3_close(db);
    }
  }
  std::sort(unsynced.begin(), unsynced.end());
  std::sort(synced.begin(), synced.end());
  return AckTimes{unsynced[2], synced[2]};
}

// journal and synchronous off, or the default journal and synchronous=FULL;
// the cache as large as the engine's.
void Durability(sqlite3* db, bool full) {
  SameCache(db);
  if (full) {
    Exec(db, "PRAGMA journal_mode=DELETE");
    Exec(db, "PRAGMA synchronous=FULL");
  } else {
    Exec(db, "PRAGMA journal_mode=OFF");
    Exec(db, "PRAGMA synchronous=OFF");
  }
}

Times RunSqlite(const std::vector<Customer>& customers,
                const std::vector<int>& probes, bool full) {
  Times t;
  sqlite3* db = nullptr;
  std::remove("bench.sqlite");
  auto start = std::chrono::steady_clock::now();
  sqlite3_open("bench.sqlite", &db);
  Durability(db, full);
  sqlite3_stmt* insert = MakeCustomerTable(db);
  Exec(db, "BEGIN");
  for (const Customer& c : customers) InsertCustomer(insert, c);
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  t.add = Seconds(start);

  sqlite3_open("bench.sqlite", &db);
  Durability(db, full);
  uint8_t record[kRecordSize];
  int found = 0;
  start = std::chrono::steady_clock::now();
  Exec(db, "BEGIN");
  sqlite3_stmt* select =
      Prepare(db, "SELECT data FROM customer WHERE code = ?");
  for (int i : probes) {
    BindText(select, 1, customers[i].code);
    if (sqlite3_step(select) == SQLITE_ROW) {
      std::memcpy(record, sqlite3_column_blob(select, 0), kRecordSize);
      ++found;
    }
    sqlite3_reset(select);
  }
  sqlite3_finalize(select);
  Exec(db, "COMMIT");
  t.lookup = Seconds(start);
  if (found != static_cast<int>(probes.size())) std::printf("lookup lost!\n");

  start = std::chrono::steady_clock::now();
  Exec(db, "BEGIN");
  sqlite3_stmt* walk =
      Prepare(db, "SELECT data FROM customer ORDER BY name_key, rowid");
  int walked = 0;
  while (sqlite3_step(walk) == SQLITE_ROW) {
    std::memcpy(record, sqlite3_column_blob(walk, 0), kRecordSize);
    ++walked;
  }
  sqlite3_finalize(walk);
  Exec(db, "COMMIT");
  t.walk = Seconds(start);
  if (walked != static_cast<int>(customers.size())) std::printf("walk lost!\n");

  start = std::chrono::steady_clock::now();
  Exec(db, "BEGIN");
  sqlite3_stmt* erase = Prepare(db, "DELETE FROM customer WHERE code = ?");
  for (size_t i = 0; i < customers.size(); i += 2) {
    BindText(erase, 1, customers[i].code);
    sqlite3_step(erase);
    sqlite3_reset(erase);
  }
  sqlite3_finalize(erase);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  t.remove = Seconds(start);
  t.bytes = Size("bench.sqlite");
  return t;
}

// The medians of one side over its rounds.
struct Side {
  std::vector<Times> rounds;
  double Job(double Times::*job) const {
    std::vector<double> values;
    for (const Times& t : rounds) values.push_back(t.*job);
    return Median(values);
  }
};

void Row(const char* job, double Times::*time, int64_t transfers,
         const Side& ours, const Side& unsynced, const Side& off,
         const Side& full) {
  const double o = ours.Job(time);
  const double f = off.Job(time);
  const double u = full.Job(time);
  std::printf("  %-30s %9.3f %9.3f %9.3f %9.3f %7.2f %7.2f %11lld\n", job, o,
              unsynced.Job(time), f, u, f > 0 ? o / f : 0.0,
              u > 0 ? o / u : 0.0, static_cast<long long>(transfers));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts;
  std::string dir;
  bool million = false;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--million") {
      million = true;
    } else if (arg == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      counts.push_back(std::atoi(arg.c_str()));
    }
  }
  if (counts.empty()) counts = {10000, 100000};
  if (million) counts.push_back(1000000);
  bool remove_dir = false;
  if (dir.empty()) {
    std::string pattern = "/tmp/engine-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    dir = pattern;
    remove_dir = true;
  }
  // Files named without a drive go to the start directory: make it this one
  // before the engine names any file.
  if (chdir(dir.c_str()) != 0) return 1;
  InitEngine();
  sqlite_cache_kib = PageCacheCapBytesForTest() / 1024;

  std::printf("medians of %d interleaved rounds, seconds\n", rounds);
  std::printf(
      "memory: the engine's page cache at most %.1f MB (%lld pages), "
      "SQLite cache_size=-%lld (KiB)\n",
      static_cast<double>(PageCacheCapBytesForTest()) / 1e6,
      static_cast<long long>(PageCacheCapForTest()),
      static_cast<long long>(sqlite_cache_kib));
  std::printf("  %-30s %9s %9s %9s %9s %7s %7s %11s\n", "job", "ours",
              "no sync", "SQL off", "SQL FULL", "/off", "/FULL", "transfers");
  for (int count : counts) {
    const std::vector<Customer> customers = MakeCustomers(count);
    std::vector<int> probes(100000);
    std::mt19937 random(99);
    for (int& p : probes) p = static_cast<int>(random() % count);
    Side ours, unsynced, off, full;
    for (int round = 0; round < rounds; ++round) {
      ours.rounds.push_back(RunEngine(customers, probes, true));
      unsynced.rounds.push_back(RunEngine(customers, probes, false));
      off.rounds.push_back(RunSqlite(customers, probes, false));
      full.rounds.push_back(RunSqlite(customers, probes, true));
    }
    SetEngineSyncsOffForTest(false);
    const Times& last = ours.rounds.back();
    std::printf("%d customers\n", count);
    Row("add (AddRec + 3 AddKey)", &Times::add, last.add_io, ours, unsynced,
        off, full);
    Row("100000 look-ups by code", &Times::lookup, last.lookup_io, ours,
        unsynced, off, full);
    Row("walk in name order, read each", &Times::walk, last.walk_io, ours,
        unsynced, off, full);
    Row("delete every second record", &Times::remove, last.remove_io, ours,
        unsynced, off, full);
    std::printf("  %-30s %9.1f MB (SQLite %.1f MB)\n", "file sizes",
                static_cast<double>(last.bytes) / 1e6,
                static_cast<double>(off.rounds.back().bytes) / 1e6);
    std::printf("  %-30s %9.1f MB\n", "page cache after the adds",
                static_cast<double>(last.cache_bytes) / 1e6);
  }
  // Acknowledged adds: the first 1000 customers, one at a time.
  const std::vector<Customer> first = MakeCustomers(1000);
  const AckTimes ours = AcknowledgedAdds(first, 1000);
  const AckTimes theirs = SqliteAcknowledgedAdds(first, 1000);
  std::printf("1000 adds one at a time, per add\n");
  std::printf("  %-34s %9.1f us %9.1f us\n", "not synced", ours.unsynced * 1e6,
              theirs.unsynced * 1e6);
  std::printf("  %-34s %9.1f us %9.1f us\n", "synced before the message",
              ours.synced * 1e6, theirs.synced * 1e6);
  if (remove_dir) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  return 0;
}
