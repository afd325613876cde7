// The copy of a data base to another, between files and a server either
// way, every customer under its own number: the way an office moves onto a
// server, and back.
#pragma once

#include <cstdint>
#include <string>

#include "tool/files/data_base.h"

struct DataBaseCopy {
  bool copied = false;
  int64_t customers = 0;
  std::string error;  // a one-line reason when not copied
  // Not copied because the target exists and was not to be replaced.
  bool target_exists = false;
};

// Reads every customer of from (open for reading, changing nothing) and
// makes to hold exactly them under the same numbers, with their keys and
// indexes. A to that exists is refused unless replace; replaced, its
// customers are given up (a server's in the same transaction as the new
// ones are stored). The engine must be started.
DataBaseCopy CopyDataBase(const DataBasePath& from, const DataBasePath& to,
                          bool replace);
