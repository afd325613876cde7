// The index rebuild from the command line: the three index files made anew
// from the data file by the program's own rebuild, with the duplicate codes
// listed first.
#pragma once

#include <cstdint>
#include <ostream>

struct RebuildReport {
  int64_t duplicates = 0;  // live records whose code a lower slot has
  bool rebuilt = false;    // the index files were made anew
  int64_t keyed = 0;       // customers in the new indexes
};

// CustomerFile must be open (the indexes need not be). Lists every live
// record whose code key an earlier slot already has. Without
// delete_duplicates and with duplicates found, stops there with nothing
// changed; otherwise rebuilds, the duplicates deleted as the program's
// rebuild deletes them. Leaves the indexes open when it rebuilt.
RebuildReport RebuildFromDataFile(bool delete_duplicates, std::ostream& out);
