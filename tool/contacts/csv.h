// Comma-separated values as RFC 4180 lays them out: fields separated by
// commas (or another delimiter: the semicolon of spreadsheets in many
// locales, the tab), rows by CR LF (LF, CR alone and CR CR LF are taken
// too), a field in double quotes may hold delimiters, line breaks and
// doubled quotes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TextInput;

// Reads rows from a text held in memory, or from an input read as it goes
// (tool/contacts/text_input.h), which then holds at most a row's worth ahead. A
// UTF-8 byte order mark at the start of a text is skipped.
struct CsvReader {
  std::string_view text;  // the whole text, or what the input holds ahead
  size_t position = 0;
  int64_t row = 0;  // number of the row read last, 1-based
  char delimiter = ',';
  TextInput* input = nullptr;
  bool cut_short = false;  // the input failed where text ends
};

CsvReader MakeCsvReader(std::string_view text, char delimiter = ',');
CsvReader MakeCsvReader(TextInput& input, char delimiter);

// The delimiter of the text's first row: whichever of comma, semicolon and
// tab stands there most often outside quotes; a comma when none does.
char SniffDelimiter(std::string_view text);

// The most bytes the fields and commas of one row may take.
constexpr size_t kMaxCsvRowBytes = 65536;
// What a reader of an input holds ahead of a row: the limit, the line
// break after it and the byte that shows it went on.
constexpr size_t kCsvWindowBytes = kMaxCsvRowBytes + 4;

enum class CsvResult {
  kRow,         // fields hold the next row
  kEnd,         // no row left
  kBadQuote,    // a quoted field without its closing quote, or text after it
  kRowTooLong,  // the row goes on past kMaxCsvRowBytes
  kInputFault,  // the input could not be read on (TextInput::Error)
};

// Reads the next row into fields, each without the blanks and tabs around
// it (those inside quotes stay). An empty line is a row of one empty
// field. A row longer than kMaxCsvRowBytes is refused as soon as the
// reader has passed the limit, before more of it is held (a row of
// millions of commas would be millions of fields).
CsvResult ReadCsvRow(CsvReader& reader, std::vector<std::string>& fields);

// Appends the field, in double quotes when it holds a comma, a quote, a
// line break or a blank at either end (doubled quotes inside).
void AppendCsvField(std::string& line, std::string_view field);
