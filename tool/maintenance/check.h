// The check of a data base: its four files read without changing them,
// and every fault said in plain words.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "tool/files/data_base.h"

struct CheckSummary {
  int64_t faults = 0;
  int64_t customers = 0;  // live records in the data file
};

// Checks the data base: each file's header against its length, the data
// file's free list (every deleted slot on it once, no live slot on it),
// each index's tree rules, every live customer indexed exactly once under
// each of its three keys, no key pointing at a deleted slot or outside the
// file. A data base on a server (open for reading): every customer's keys
// against its fields, the codes' uniqueness, the live count against the
// customers there. Writes one line per fault to out, then a closing line
// (sound, or the number of faults) to closing.
CheckSummary CheckDataBase(const DataBasePath& db, std::ostream& out,
                           std::ostream& closing);

// "1 customer", "2 customers": the count as the closing lines of check and
// rebuild say it.
std::string CustomerCount(int64_t n);

// A key in double quotes, in UTF-8, as the lines of check and rebuild show
// it.
std::string QuotedKey(const std::string& key);
