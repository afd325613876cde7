/*
 * Adds customers to the open data base from CSV text: the header row settles which field each
 * column fills, and every later row is then built, checked and stored by itself. A row passes
 * through the global CustRec, which BuildRecord fills and AddCustomer stores, so the two must run
 * in that order for the same row. A refused row is reported and the run goes on; an unusable
 * header or broken quoting ends it, and the rows already added stay.
 */
#include "tool/import.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "base/text.h"
#include "customer/customer_record.h"
#include "customer/database_state.h"
#include "platform/cp437.h"
#include "storage/engine.h"
#include "tool/csv.h"
#include "tool/progress.h"
#include "utility/backup_restore.h"

namespace {

// The columns a CSV file may name: the twelve fields of the record panel.
constexpr size_t kColumnCount = 12;

// The index is not checked: it must come from ColumnByName and be 0 or more. ReadHeader sees to
// that by failing on an unknown name.
const CustomerTextField& Column(int field) {
  return CustomerTextFields()[static_cast<size_t>(field)];
}

// Compares without regard to case, so "custcode" and "CustCode" give the same index; -1 when no
// field has the name.
int ColumnByName(const std::string& name) {
  for (size_t i = 0; i < kColumnCount; ++i) {
    if (UpperCase(name) == UpperCase(CustomerTextFields()[i].name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string ColumnNames() {
  std::string names;
  for (size_t i = 0; i < kColumnCount; ++i) {
    if (i > 0) names += ", ";
    names += CustomerTextFields()[i].name;
  }
  return names;
}

// Code and ATTN flag are typed in upper case.
bool UpperCaseColumn(const CustomerTextField& field) {
  // Tells the field by its member pointer, so neither its place in the table nor its printed name
  // matters.
  return field.member == &CustomerRecord::CustCode ||
         field.member == &CustomerRecord::Attn;
}

// Control characters are given by number alone, others with their glyph too: é becomes "é"
// (U+00E9), a line feed U+000A (a line break).
std::string CharacterName(char32_t ch) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
  std::string name = code;
  if (ch == '\n' || ch == '\r') return name + " (a line break)";
  if (ch == '\t') return name + " (a tab)";
  if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) return name;
  std::string glyph = "\"";
  platform::AppendUtf8(glyph, ch);
  return glyph + "\" (" + name + ")";
}

// Why the text of a column cannot be taken, or empty.
std::string ConversionFault(const platform::Utf8Conversion& c) {
  switch (c.fault) {
    case platform::Utf8Fault::kNone:
      return "";
    case platform::Utf8Fault::kNotUtf8:
      return "is not UTF-8 at character " + std::to_string(c.position);
    case platform::Utf8Fault::kControl:
      return "holds the control character " + CharacterName(c.character) +
             " at character " + std::to_string(c.position);
    case platform::Utf8Fault::kNoEquivalent:
      return "holds " + CharacterName(c.character) + " at character " +
             std::to_string(c.position) + ", which code page 437 lacks";
  }
  return "";
}

std::string RuleFault(RecordFault fault) {
  switch (fault) {
    case RecordFault::kNone:
      return "";
    case RecordFault::kAttnNotYesNo:
      return "Attn must be Y or N";
    case RecordFault::kAttnWithoutCompanyOrName:
      return "Attn Y needs a Company and a LastName or FirstName";
    case RecordFault::kCodeMissing:
      return "CustCode is missing";
  }
  return "";
}

// The header row: which column holds which field. False with a reason.
bool ReadHeader(const std::vector<std::string>& names,
                std::vector<int>& field_of_column, std::string& error) {
  // -1 marks a column not yet matched. When this returns true none is left, so BuildRecord can use
  // each entry as an index. Fields the header leaves out are no fault here.
  field_of_column.assign(names.size(), -1);
  std::array<bool, kColumnCount> seen{};
  for (size_t c = 0; c < names.size(); ++c) {
    const int field = ColumnByName(names[c]);
    if (field < 0) {
      error = "the header names an unknown column \"" + names[c] +
              "\" (the columns are " + ColumnNames() + ")";
      return false;
    }
    // Checked by field index and not by spelling, so "Attn,ATTN" counts as the same column twice.
    if (seen[static_cast<size_t>(field)]) {
      error = "the header names the column " + names[c] + " twice";
      return false;
    }
    seen[static_cast<size_t>(field)] = true;
    field_of_column[c] = field;
  }
  return true;
}

void Refuse(std::ostream& messages, int64_t row, const std::string& reason,
            ImportCounts& counts) {
  messages << "row " << row << ": refused: " << reason << "\n";
  ++counts.refused;
}

// Builds the record of one row; false (reported) when it is refused.
bool BuildRecord(const std::vector<std::string>& fields,
                 const std::vector<int>& field_of_column, int64_t row,
                 std::ostream& messages, ImportCounts& counts,
                 std::vector<int>& cut_columns) {
  // Must come before the loop below, which indexes field_of_column by the row's own fields. A
  // short row is not padded: two fields under three names are refused.
  if (fields.size() != field_of_column.size()) {
    Refuse(messages, row,
           "it has " + std::to_string(fields.size()) +
               " fields where the header names " +
               std::to_string(field_of_column.size()),
           counts);
    return false;
  }
  // CustRec still holds the previous row; without the reset, fields that the header does not name
  // would keep that customer's text.
  CustRec = CustomerRecord{};
  cut_columns.clear();
  for (size_t c = 0; c < fields.size(); ++c) {
    const CustomerTextField& column = Column(field_of_column[c]);
    platform::Utf8Conversion text = platform::Utf8ToCp437(fields[c]);
    const std::string fault = ConversionFault(text);
    if (!fault.empty()) {
      Refuse(messages, row, std::string(column.name) + " " + fault, counts);
      return false;
    }
    if (UpperCaseColumn(column)) text.text = UpperCase(text.text);
    // Measured after the conversion, where a character is one byte: é takes two bytes in UTF-8 but
    // counts once against the capacity.
    if (text.text.size() > column.capacity) {
      text.text.resize(column.capacity);
      // Only noted here; ImportCsv reports and counts the cuts once the row is added, so a refused
      // row adds none.
      cut_columns.push_back(field_of_column[c]);
    }
    CustRec.*column.member = std::move(text.text);
  }
  // After the loop, so that an empty Attn and a missing Attn column both become N before the entry
  // rules are checked.
  if (CustRec.Attn.empty()) CustRec.Attn = "N";
  CustRec.Spare = "N";
  CustRec.Status = 0;
  const std::string rule = RuleFault(CheckEntryRules(CustRec));
  if (!rule.empty()) {
    Refuse(messages, row, rule, counts);
    return false;
  }
  if (IsBackupTrailer(CustRec)) {
    Refuse(messages, row,
           "CustCode " + std::string(BackupTrailerCode) +
               " is kept for the backup's information record",
           counts);
    return false;
  }
  return true;
}

// Adds CustRec with its three keys; false (reported) when its code is
// taken.
bool AddCustomer(int64_t row, std::ostream& messages, ImportCounts& counts) {
  KeyString code = MakeCodeKey(CustRec);
  int32_t taken_by = 0;
  // The outcome comes back in the global EngineOk, to be read before another engine call. Success
  // means the code is taken, perhaps by an earlier row of this same file: of two rows with K1, the
  // second is refused.
  FindKey(CodeIndex, taken_by, code);
  if (EngineOk) {
    Refuse(messages, row,
           "CustCode " + platform::Cp437ToUtf8(MakeCodeKey(CustRec)) +
               " is already in the data base (record " +
               std::to_string(taken_by) + ")",
           counts);
    return false;
  }
  int32_t record_number = 0;
  if (!AddCustomerWithKeys(record_number)) {
    // Not reached with sound indexes: the code was free and the record
    // number is new.
    Refuse(messages, row, "its keys could not be added", counts);
    return false;
  }
  return true;
}

}  // namespace

// The counts are added to, never reset, so the caller passes them zeroed. The header's faults
// return before StartProgress; both exits after it call EndProgress.
bool ImportCsv(std::string_view csv, std::ostream& messages,
               ImportCounts& counts, std::string& error) {
  CsvReader reader = MakeCsvReader(csv);
  std::vector<std::string> fields;
  std::vector<int> field_of_column;
  const CsvResult header = ReadCsvRow(reader, fields);
  if (header == CsvResult::kEnd) {
    error = "the file is empty (a header row is needed)";
    return false;
  }
  if (header == CsvResult::kBadQuote) {
    error = "row 1: a quoted field is not closed";
    return false;
  }
  if (!ReadHeader(fields, field_of_column, error)) return false;
  // Progress is measured in bytes of the CSV text, since the number of rows is not known
  // beforehand.
  StartProgress("import", static_cast<int64_t>(csv.size()));
  std::vector<int> cut_columns;
  for (;;) {
    const CsvResult result = ReadCsvRow(reader, fields);
    if (result == CsvResult::kEnd) break;
    if (result == CsvResult::kBadQuote) {
      EndProgress();
      error = "row " + std::to_string(reader.row) +
              ": a quoted field is not closed, or text follows its quote";
      return false;
    }
    ShowProgress(static_cast<int64_t>(reader.position));
    // A line with nothing on it is no row.
    if (fields.size() == 1 && fields[0].empty()) continue;
    // From here a row ends either in one Refuse or in one added, so read grows by as much as added
    // and refused together.
    ++counts.read;
    if (!BuildRecord(fields, field_of_column, reader.row, messages, counts,
                     cut_columns)) {
      continue;
    }
    if (!AddCustomer(reader.row, messages, counts)) continue;
    ++counts.added;
    for (const int field : cut_columns) {
      messages << "row " << reader.row << ": " << Column(field).name
               << " cut to " << Column(field).capacity << " characters\n";
      ++counts.cut;
    }
  }
  EndProgress();
  return true;
}
