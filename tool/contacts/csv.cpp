#include "tool/contacts/csv.h"

#include "tool/contacts/text_input.h"

CsvReader MakeCsvReader(std::string_view text, char delimiter) {
  CsvReader reader;
  reader.text = text;
  reader.delimiter = delimiter;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") reader.position = 3;
  return reader;
}

CsvReader MakeCsvReader(TextInput& input, char delimiter) {
  CsvReader reader = MakeCsvReader(input.Ahead(kCsvWindowBytes), delimiter);
  reader.input = &input;
  return reader;
}

namespace {

// At the end of a row: a line break (CR LF, LF, CR alone, or the CR CR LF
// of files saved twice through a line-end conversion), or the end of the
// text. Moves past it. text_end: the row ended with the text, not at a line
// break (a CR that ends the text may be a CR LF cut short).
bool AtRowEnd(CsvReader& reader, bool& text_end) {
  const std::string_view t = reader.text;
  size_t& p = reader.position;
  text_end = p >= t.size() || (t[p] == '\r' && p + 1 == t.size());
  if (p >= t.size()) return true;
  if (t[p] == '\n') {
    ++p;
    return true;
  }
  if (t[p] != '\r') return false;
  if (t.substr(p, 3) == "\r\r\n") {
    p += 3;
  } else if (t.substr(p, 2) == "\r\n") {
    p += 2;
  } else {
    ++p;
  }
  return true;
}

// A row that ends where the text of a failed input stops is not whole.
CsvResult EndedRow(const CsvReader& reader, bool text_end) {
  return text_end && reader.cut_short ? CsvResult::kInputFault
                                      : CsvResult::kRow;
}

// Reads a quoted field; the position is at its opening quote. The row
// began at row_start; kRowTooLong once the field takes it past the limit.
CsvResult ReadQuoted(CsvReader& reader, size_t row_start, std::string& field) {
  const std::string_view t = reader.text;
  size_t& p = reader.position;
  ++p;
  for (;;) {
    const size_t quote = t.find('"', p);
    const size_t limit = row_start + kMaxCsvRowBytes;
    if (quote == std::string_view::npos) {
      if (t.size() > limit) return CsvResult::kRowTooLong;
      return reader.cut_short ? CsvResult::kInputFault : CsvResult::kBadQuote;
    }
    if (quote >= limit) return CsvResult::kRowTooLong;
    field.append(t.substr(p, quote - p));
    p = quote + 1;
    if (p < t.size() && t[p] == '"') {
      field.push_back('"');
      ++p;
      continue;
    }
    return CsvResult::kRow;
  }
}

}  // namespace

CsvResult ReadCsvRow(CsvReader& reader, std::vector<std::string>& fields) {
  fields.clear();
  if (reader.input != nullptr) {
    // The window moves on to the row, holding all of it unless it is too
    // long.
    reader.input->Advance(reader.position);
    reader.position = 0;
    reader.text = reader.input->Ahead(kCsvWindowBytes);
    reader.cut_short = reader.input->Failed();
  }
  const std::string_view t = reader.text;
  size_t& p = reader.position;
  if (p >= t.size()) {
    return reader.cut_short ? CsvResult::kInputFault : CsvResult::kEnd;
  }
  ++reader.row;
  const size_t row_start = p;
  bool text_end = false;
  // Blanks and tabs around a field are no part of it (a tab only where it
  // does not separate the fields); in quotes they are.
  const auto is_blank = [&reader](char c) {
    return (c == ' ' || c == '\t') && c != reader.delimiter;
  };
  for (;;) {
    std::string field;
    size_t start = p;
    while (start < t.size() && is_blank(t[start])) ++start;
    if (start < t.size() && t[start] == '"') {
      p = start;
      const CsvResult quoted = ReadQuoted(reader, row_start, field);
      if (quoted != CsvResult::kRow) return quoted;
      fields.push_back(std::move(field));
      while (p < t.size() && is_blank(t[p])) ++p;
      if (AtRowEnd(reader, text_end)) return EndedRow(reader, text_end);
      if (t[p] != reader.delimiter) return CsvResult::kBadQuote;
      ++p;
      continue;
    }
    while (p < t.size() && t[p] != reader.delimiter && t[p] != '\n' &&
           t[p] != '\r') {
      ++p;
    }
    if (p - row_start >= kMaxCsvRowBytes) return CsvResult::kRowTooLong;
    size_t end = p;
    while (end > start && is_blank(t[end - 1])) --end;
    fields.emplace_back(t.substr(start, end - start));
    if (AtRowEnd(reader, text_end)) return EndedRow(reader, text_end);
    ++p;  // the delimiter
  }
}

char SniffDelimiter(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const char candidates[] = {',', ';', '\t'};
  size_t counts[3] = {0, 0, 0};
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    for (size_t i = 0; i < 3; ++i) {
      if (c == candidates[i]) ++counts[i];
    }
  }
  size_t best = 0;
  for (size_t i = 1; i < 3; ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return candidates[best];
}

void AppendCsvField(std::string& line, std::string_view field) {
  bool quote = !field.empty() && (field.front() == ' ' || field.back() == ' ');
  for (size_t i = 0; i < field.size() && !quote; ++i) {
    const char c = field[i];
    quote = c == ',' || c == '"' || c == '\r' || c == '\n';
  }
  if (!quote) {
    line.append(field);
    return;
  }
  line.push_back('"');
  for (const char c : field) {
    if (c == '"') line.push_back('"');
    line.push_back(c);
  }
  line.push_back('"');
}
