// Adding customers from a CSV file to the open data base, with the rules of
// record entry.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

struct ImportCounts {
  int64_t read = 0;     // data rows read
  int64_t added = 0;    // customers added
  int64_t refused = 0;  // rows refused
  int64_t cut = 0;      // texts cut to their field's capacity
};

// Imports the CSV text (UTF-8, a header row naming the columns by the
// record's field names in any order) into the open data base. Each refused
// row and each cut text is reported on messages with its row number (the
// header is row 1). False, with a one-line reason in error, when the
// header cannot be used or the quoting is broken; the rows before the
// broken one stay added.
bool ImportCsv(std::string_view csv, std::ostream& messages,
               ImportCounts& counts, std::string& error);
