// The BENCH data base the benchmarks work on: its five files in the root of
// drive C (the benchmark's start directory).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/state/customer_file.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/testing/platform_testing.h"
#include "screen/ui/frame.h"
#include "storage/engine.h"
#include "storage/testing/engine_testing.h"

// The start of a benchmark that runs panels: a fresh directory under base
// (named after the benchmark and the process) as drive C, the printer the
// file LPT1.PRN there, the headless screen, where every wait for a key (the
// alignment legend, a closing panel) is answered with Enter, the engine,
// the default settings and the frame. Returns the directory (the caller
// removes it).
inline std::filesystem::path StartPanelBench(const std::string& base,
                                             const std::string& name) {
  namespace pt = platform::testing;
  const std::filesystem::path dir =
      std::filesystem::path(base) /
      ("ruvbase-" + name + "-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  platform::SetStartDirectoryForTest(dir.string());
  unsetenv("RUVBASE_LPT1");
  platform::PrinterSetUp();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  pt::UseHeadless();
  pt::SetExhaustedHandler([] { pt::PushKey(pt::EnterKey()); });
  InitEngine();
  SetDefaultSettings(true);
  UpdateClock = false;
  BuildPromptArrow();
  DrawFrame();
  return dir;
}

// Names the five files of BENCH in the open-data-base state.
inline void NameBenchFiles() {
  DataBaseName = "BENCH";
  DataFileName = "C:\\BENCH.DAT";
  CodeIndexName = "C:\\BENCH.IXC";
  NameIndexName = "C:\\BENCH.IXN";
  ZipIndexName = "C:\\BENCH.IXZ";
  BackupFileName = "C:\\BENCH.BAK";
}

// Customer i of the benchmarks: a code unique for each i, names, companies
// and zips drawn from random.
inline CustomerRecord BenchCustomer(int i, std::mt19937& random) {
  static const char* const kSyllables[] = {
      "Ba",  "ker", "Smi", "th",  "Jo",  "nes", "Mil", "ler", "Da",   "vis",
      "Wil", "son", "An",  "der", "Tay", "lor", "Moo", "re",  "Clar", "k"};
  static const char* const kFirst[] = {"John", "Mary",  "Peter", "Anna",
                                       "Paul", "Susan", "",      "Linda"};
  CustomerRecord r;
  char text[32];
  std::snprintf(text, sizeof text, "C%08u",
                static_cast<unsigned>((static_cast<uint64_t>(i) * 2654435761u) %
                                      100000000u));
  r.CustCode = text;
  r.Date = "03/05/1990";
  for (int s = 0; s < 3; ++s) r.LastName += kSyllables[random() % 20];
  r.FirstName = kFirst[random() % 8];
  r.Company =
      random() % 3 == 0 ? "" : "Company " + std::to_string(random() % 5000);
  r.Street = std::to_string(random() % 9999) + " Main Street";
  r.CityState = "Springfield, IL";
  std::snprintf(text, sizeof text, "%05u",
                static_cast<unsigned>(random() % 100000));
  r.Zip = text;
  r.BusPhone = "(217) 555-0100";
  r.HomePhone = "555-0199";
  r.Comments = "a customer of the benchmark";
  r.Attn = random() % 4 == 0 ? "Y" : "N";
  r.Spare = "N";
  return r;
}

// Makes BENCH empty (MakeBenchDataBase), then adds count customers
// (BenchCustomer, from a fixed seed) with their keys; left open.
inline void FillBenchDataBase(int count);

// Makes BENCH empty: the data file and the three indexes, open as the data
// base selection leaves them.
inline void MakeBenchDataBase() {
  NameBenchFiles();
  MakeFile(CustomerFile, DataFileName, CustRecLen);
  MakeIndexFiles();
  DataBaseOpen = IndexesOpen = true;
}

inline void FillBenchDataBase(int count) {
  MakeBenchDataBase();
  OpenDataBaseName = "BENCH";
  std::mt19937 random(12345);
  for (int i = 0; i < count; ++i) {
    CustRec = BenchCustomer(i, random);
    int32_t number = 0;
    AddCustomerWithKeys(number);
  }
}

// Walks the index with the engine alone: every key and its record, read
// as bytes or, with decode, into CustRec (nothing checked). The records
// reached.
inline int WalkIndex(IndexFile& index, bool decode) {
  ResetKey(index);
  CustomerBytes bytes{};
  KeyString key;
  int32_t number = 0;
  int records = 0;
  for (;;) {
    NextKey(index, number, key);
    if (!EngineOk) break;
    if (decode) {
      GetCustRec(CustomerFile, number);
    } else {
      GetRec(CustomerFile, number, bytes.data());
    }
    ++records;
  }
  return records;
}
