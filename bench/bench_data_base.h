// The BENCH data base the benchmarks work on: its five files in the root of
// drive C (the benchmark's start directory).
#pragma once

#include "config/settings.h"
#include "customer/customer_record.h"
#include "customer/database_state.h"
#include "storage/engine.h"

// Names the five files of BENCH in the open-data-base state.
inline void NameBenchFiles() {
  DataBaseName = "BENCH";
  DataFileName = "C:\\BENCH.DAT";
  CodeIndexName = "C:\\BENCH.IXC";
  NameIndexName = "C:\\BENCH.IXN";
  ZipIndexName = "C:\\BENCH.IXZ";
  BackupFileName = "C:\\BENCH.BAK";
}

// Makes BENCH empty: the data file and the three indexes, open as the data
// base selection leaves them.
inline void MakeBenchDataBase() {
  NameBenchFiles();
  MakeFile(CustomerFile, DataFileName, CustRecLen);
  MakeIndexFiles();
  DataBaseOpen = IndexesOpen = true;
}
