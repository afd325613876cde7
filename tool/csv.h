// Comma-separated values as RFC 4180 lays them out: fields separated by
// commas (or another delimiter: the semicolon of spreadsheets in many
// locales, the tab), rows by CR LF (a lone LF is taken too), a field in
// double quotes may hold delimiters, line breaks and doubled quotes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads rows from a text held in memory. A UTF-8 byte order mark at the
// start is skipped.
struct CsvReader {
  std::string_view text;
  size_t position = 0;
  int64_t row = 0;  // number of the row read last, 1-based
  char delimiter = ',';
};

CsvReader MakeCsvReader(std::string_view text, char delimiter = ',');

// The delimiter of the text's first row: whichever of comma, semicolon and
// tab stands there most often outside quotes; a comma when none does.
char SniffDelimiter(std::string_view text);

// The most bytes the fields and commas of one row may take.
constexpr size_t kMaxCsvRowBytes = 65536;

enum class CsvResult {
  kRow,         // fields hold the next row
  kEnd,         // no row left
  kBadQuote,    // a quoted field without its closing quote, or text after it
  kRowTooLong,  // the row goes on past kMaxCsvRowBytes
};

// Reads the next row into fields. An empty line is a row of one empty
// field. A row longer than kMaxCsvRowBytes is refused as soon as the
// reader has passed the limit, before more of it is held (a row of
// millions of commas would be millions of fields).
CsvResult ReadCsvRow(CsvReader& reader, std::vector<std::string>& fields);

// Appends the field, in double quotes when it holds a comma, a quote, a
// line break or a blank at either end (doubled quotes inside).
void AppendCsvField(std::string& line, std::string_view field);
