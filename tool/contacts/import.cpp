#include "tool/contacts/import.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/text.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "tool/cli/progress.h"
#include "tool/contacts/csv.h"
#include "tool/contacts/customer_identity.h"
#include "tool/contacts/ldif.h"
#include "tool/contacts/text_input.h"
#include "tool/contacts/transliterate.h"
#include "tool/contacts/vcard.h"
#include "tool/files/work_files.h"
#include "utility/state/backup_restore.h"

namespace {

const CustomerTextField& Column(size_t field) {
  return CustomerTextFields()[field];
}

// One customer of the file: its row (or the line of its card), its texts,
// and why it cannot be taken at all (a wrong number of fields).
struct Entry {
  int64_t number = 0;
  FieldTexts texts;
  std::string fault;
  NotKeptCounts not_kept{};
};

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

// Why the text of a field cannot be taken, or empty.
std::string ConversionFault(const platform::Utf8Conversion& c) {
  switch (c.fault) {
    case platform::Utf8Fault::kNone:
      return "";
    case platform::Utf8Fault::kNotUtf8:
      return "is not UTF-8 at character " + std::to_string(c.position) +
             " (--encoding names the file's encoding)";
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

std::string CodeKeyOf(const std::string& code) {
  CustomerRecord customer;
  customer.CustCode = code;
  return MakeCodeKey(customer);
}

// Empty, or blanks only.
bool IsBlank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// --- the texts of the file ---------------------------------------------------

// Hands each entry of the file to sink.
using EntrySink = std::function<void(const Entry& entry)>;

std::string RowTooLongText(int64_t row) {
  return "row " + std::to_string(row) + ": longer than " +
         std::to_string(kMaxCsvRowBytes) + " bytes; nothing after it was read";
}

enum class Reading {
  kWhole,
  kUnusable,  // no header, or one that cannot be used: no entry handed on
  kBroken,    // broken quoting: the entries before it were handed on
};

// Why a row could not be read (a result other than kRow and kEnd); the
// header's broken quote is told apart.
std::string CsvRowFault(CsvResult result, const CsvReader& reader,
                        const TextInput& input, bool header) {
  switch (result) {
    case CsvResult::kBadQuote:
      return header ? "row 1: a quoted field is not closed"
                    : "row " + std::to_string(reader.row) +
                          ": a quoted field is not closed, or text follows "
                          "its quote";
    case CsvResult::kRowTooLong:
      return RowTooLongText(reader.row);
    case CsvResult::kInputFault:
      return input.Error();
    case CsvResult::kRow:
    case CsvResult::kEnd:
      break;
  }
  return "";
}

// Reads the header row and makes the column map it gives; false with the
// reason in error.
bool ReadCsvHeader(CsvReader& reader, const TextInput& input,
                   const ImportOptions& options, ColumnMap& map,
                   size_t& columns, std::string& error) {
  std::vector<std::string> fields;
  const CsvResult header = ReadCsvRow(reader, fields);
  if (header == CsvResult::kEnd) {
    error = "the file is empty (a header row is needed)";
    return false;
  }
  if (header != CsvResult::kRow) {
    error = CsvRowFault(header, reader, input, true);
    return false;
  }
  columns = fields.size();
  return MakeColumnMap(fields, options.preset, options.map, map, error);
}

// Says which columns the map leaves unused: those of a preset's contacts
// export by their number, others by name.
void AnnounceIgnoredColumns(const ColumnMap& map, std::ostream& announce) {
  if (map.preset != Preset::kNone) {
    announce << "the header is the contacts export of "
             << PresetName(map.preset) << " (--preset "
             << PresetName(map.preset) << "); " << map.ignored.size()
             << " other columns ignored\n";
  } else if (!map.ignored.empty()) {
    announce << "columns ignored:";
    for (size_t i = 0; i < map.ignored.size(); ++i) {
      announce << (i == 0 ? " " : ", ") << map.ignored[i];
    }
    announce << "\n";
  }
}

// The entry of a data row: its texts, or why it cannot be taken when its
// fields do not match the header's columns.
void RowEntry(const ColumnMap& map, size_t columns, int64_t row,
              const std::vector<std::string>& fields, Entry& entry) {
  entry.number = row;
  entry.fault.clear();
  entry.texts = FieldTexts{};
  entry.not_kept = {};
  // One empty field more than the header: the separator some programs
  // end every row with.
  const bool trailing = fields.size() == columns + 1 && fields.back().empty();
  if (fields.size() != columns && !trailing) {
    entry.fault = "it has " + std::to_string(fields.size()) +
                  " fields where the header names " + std::to_string(columns);
  } else {
    entry.texts = RowTexts(map, fields, entry.not_kept);
  }
}

// The entry of a data row with its code alone (the code column's text, when
// the row's fields match the header's columns).
void CodeEntry(const ColumnMap& map, size_t columns, int64_t row,
               const std::vector<std::string>& fields, Entry& entry) {
  entry.number = row;
  entry.texts[kFieldCustCode].reset();
  const bool trailing = fields.size() == columns + 1 && fields.back().empty();
  if (fields.size() == columns || trailing) {
    entry.texts[kFieldCustCode] =
        fields[static_cast<size_t>(map.column[kFieldCustCode])];
  }
}

// The rows of a CSV input. With announce, says which columns are ignored;
// code_column tells whether a column feeds the code. codes_only: the
// reading before the import, for the codes the rows give where codes are
// made for the rows that give none: each entry holds its code alone, and
// none is handed on where no code can be made beside a given one (the
// file has no code column, or one and codes are made only without it).
Reading CsvEntries(TextInput& input, const ImportOptions& options,
                   std::ostream* announce, const EntrySink& sink,
                   bool codes_only, bool& code_column, std::string& error) {
  const char delimiter = options.delimiter != 0
                             ? options.delimiter
                             : SniffDelimiter(input.Ahead(kCsvWindowBytes));
  CsvReader reader = MakeCsvReader(input, delimiter);
  ColumnMap map;
  size_t columns = 0;
  if (!ReadCsvHeader(reader, input, options, map, columns, error)) {
    return Reading::kUnusable;
  }
  code_column = map.column[kFieldCustCode] >= 0;
  if (codes_only && (!code_column || options.codes != CodeRule::kGenerate)) {
    return Reading::kWhole;
  }
  if (announce != nullptr) AnnounceIgnoredColumns(map, *announce);
  std::vector<std::string> fields;
  Entry entry;
  for (;;) {
    const CsvResult result = ReadCsvRow(reader, fields);
    if (result == CsvResult::kEnd) return Reading::kWhole;
    if (result != CsvResult::kRow) {
      error = CsvRowFault(result, reader, input, false);
      return Reading::kBroken;
    }
    // A line with nothing on it, or with empty fields only (as spreadsheets
    // leave below the data), is no row.
    if (std::all_of(fields.begin(), fields.end(), IsBlank)) continue;
    if (codes_only) {
      CodeEntry(map, columns, reader.row, fields, entry);
    } else {
      RowEntry(map, columns, reader.row, fields, entry);
    }
    sink(entry);
  }
}

// The contacts of a vCard or LDIF input (reader), each handed to sink;
// kBroken (error saying why) when a card was not closed or the input
// failed, kUnusable when the input holds none at all (error: none).
template <typename Reader, typename Result>
Reading ContactEntries(Reader& reader, Result contact, Result end,
                       const char* none, const EntrySink& sink,
                       std::string& error) {
  ContactEntry read;
  Entry entry;
  int64_t contacts = 0;
  for (;;) {
    const Result result = reader.Next(read, error);
    if (result == contact) {
      ++contacts;
      entry.number = read.line;
      entry.texts = read.texts;
      entry.fault = read.fault;
      entry.not_kept = read.not_kept;
      sink(entry);
    } else if (result == end) {
      if (contacts > 0) return Reading::kWhole;
      error = none;
      return Reading::kUnusable;
    } else {
      return Reading::kBroken;
    }
  }
}

Reading VcardEntries(TextInput& input, const EntrySink& sink,
                     std::string& error) {
  VcardReader reader(input);
  return ContactEntries(reader, VcardResult::kCard, VcardResult::kEnd,
                        "no card (BEGIN:VCARD ... END:VCARD) in the file", sink,
                        error);
}

Reading LdifEntries(TextInput& input, const EntrySink& sink,
                    std::string& error) {
  LdifReader reader(input);
  return ContactEntries(reader, LdifResult::kEntry, LdifResult::kEnd,
                        "no entry (dn: ...) in the file", sink, error);
}

// --- one import
// ----------------------------------------------------------------

struct Run {
  const ImportOptions& options;
  std::ostream& messages;
  ImportCounts& counts;
  const char* unit = "row ";  // how messages name an entry
  // Codes the file gives itself (the generated ones must not take them).
  std::unordered_set<std::string> file_codes;
  // Codes added or replaced by this run, and the entry that did it (with
  // a load, whose codes are all this run's, load_rows instead holds the
  // entry that added each record number).
  std::unordered_map<std::string, int64_t> applied;
  std::vector<int64_t> load_rows;
  // The next counter of each prefix of generated codes.
  std::map<std::string, int> next_counter;
  // Whether rows without a code get one (ImportOptions::codes and the
  // file's columns).
  bool generate = false;
  // The customers this run added (not the same person as a row after
  // them: a row is matched against the data base as the run found it).
  std::set<int32_t> added_numbers;
  // Whether the data base held customers to find by name as the run began
  // (a dry run: dry_names holds them by their name keys).
  bool base_has_customers = false;
  std::map<std::string, std::vector<KnownCustomer>> dry_names;
  // Dry run: the codes of the data base (and those the run would add) and,
  // with --update, the records the run would have written.
  std::map<std::string, int32_t> dry_codes;
  std::map<std::string, CustomerRecord> dry_records;
  // An import that only adds: the store's load of many customers.
  std::unique_ptr<CustomerLoad> load;
};

void Report(Run& run, int64_t number, const std::string& text) {
  run.messages << run.unit << number << ": " << text << "\n";
}

void Refuse(Run& run, int64_t number, const std::string& reason) {
  Report(run, number, "refused: " + reason);
  ++run.counts.refused;
}

// A note of several lines as one line: each run of line breaks and tabs
// becomes one blank, and none is left at the ends.
std::string OneLine(const std::string& text) {
  if (text.find_first_of("\r\n\t") == std::string::npos) return text;
  std::string line;
  bool gap = false;
  for (const char c : text) {
    if (c == '\r' || c == '\n' || c == '\t') {
      gap = true;
      continue;
    }
    if (gap && !line.empty()) line.push_back(' ');
    gap = false;
    line.push_back(c);
  }
  return line;
}

// Whether the character is an invisible format character (a soft hyphen,
// a zero-width space or joiner, a direction mark, embedding or isolate, a
// byte order mark).
bool IsFormatCharacter(char32_t ch) {
  return ch == 0x00AD || (ch >= 0x200B && ch <= 0x200F) ||
         (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2060 && ch <= 0x2064) ||
         (ch >= 0x2066 && ch <= 0x2069) || ch == 0xFEFF;
}

// The text without its format characters, counted in dropped; bytes that
// are not UTF-8 stay (the conversion refuses them).
std::string WithoutFormatCharacters(const std::string& utf8, size_t& dropped) {
  std::string kept;
  kept.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t start = i;
    char32_t ch = 0;
    if (!platform::DecodeUtf8(utf8, i, ch)) {
      kept.append(utf8, start, std::string::npos);
      break;
    }
    if (IsFormatCharacter(ch)) {
      ++dropped;
    } else {
      kept.append(utf8, start, i - start);
    }
  }
  return kept;
}

bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A phone number without its blanks and punctuation ("+33 (0)1 23-45" to
// "+33012345"): digits, letters and the plus stay.
std::string SqueezedPhone(const std::string& number) {
  std::string squeezed;
  for (const char c : number) {
    if (std::string_view(" -.()/,_").find(c) == std::string_view::npos) {
      squeezed.push_back(c);
    }
  }
  return squeezed;
}

bool IsPhone(size_t field) {
  return field == kFieldBusPhone || field == kFieldHomePhone;
}

// One text of an entry as code page 437, and what became of it on the way.
struct ConvertedText {
  std::string cp437;
  size_t replaced = 0;      // characters transliterated
  size_t format_chars = 0;  // format characters left out
  bool cut = false;         // cut to the field's capacity
  bool squeezed = false;    // a phone without blanks and punctuation
};

// The field's text as code page 437: without format characters,
// transliterated (or, strict, refused where it would be), upper-cased for
// the code and Attn, a phone too long without its blanks and punctuation
// (refused when that is still too long), else cut to the capacity. False
// with the reason in fault.
bool ConvertText(const std::string& given, size_t field, bool strict,
                 ConvertedText& out, std::string& fault) {
  out = ConvertedText{};
  size_t& replaced = out.replaced;
  std::string utf8;
  platform::Utf8Conversion c;
  // Printable ASCII is the same in code page 437, and holds no format
  // character.
  if (IsPrintableAscii(given)) {
    c.text = given;
  } else {
    utf8 = WithoutFormatCharacters(given, out.format_chars);
    c = platform::Utf8ToCp437(utf8);
  }
  // Text that converts as it stands has nothing to transliterate.
  if (c.fault != platform::Utf8Fault::kNone) {
    const Transliteration t = TransliterateForCp437(utf8);
    if (strict && t.replaced > 0) {
      fault = "holds " + CharacterName(t.first) + " at character " +
              std::to_string(t.first_at) +
              ", which code page 437 lacks (--strict)";
      return false;
    }
    c = platform::Utf8ToCp437(t.text);
    fault = ConversionFault(c);
    if (!fault.empty()) return false;
    replaced = t.replaced;
  }
  if (field == kFieldCustCode || field == kFieldAttn) {
    c.text = UpperCase(c.text);
  }
  const size_t capacity = Column(field).capacity;
  if (IsPhone(field) && c.text.size() > capacity) {
    c.text = SqueezedPhone(c.text);
    if (c.text.size() > capacity) {
      fault = "does not fit in " + std::to_string(capacity) +
              " characters, even without its blanks and punctuation";
      return false;
    }
    out.squeezed = true;
  }
  out.cut = c.text.size() > capacity;
  if (out.cut) c.text.resize(capacity);
  out.cp437 = std::move(c.text);
  return true;
}

// Whether the code key is taken in the data base; record_number receives
// its record.
bool CodeTaken(Run& run, const std::string& code, int32_t& record_number) {
  if (run.options.dry_run) {
    const auto it = run.dry_codes.find(code);
    if (it == run.dry_codes.end()) return false;
    record_number = it->second;
    return true;
  }
  if (run.load) return run.load->FindCode(code, record_number);
  return Customers().FindCode(code, record_number);
}

bool CodeInUse(Run& run, const std::string& code) {
  int32_t ignored = 0;
  return run.file_codes.count(code) != 0 || run.applied.count(code) != 0 ||
         CodeTaken(run, code, ignored);
}

// A new code for the customer: the first four letters of the last name
// (else of the company, else "CUST") in ASCII and upper case, and a
// counter of three digits or more.
std::string MakeCode(Run& run, const CustomerRecord& customer) {
  std::string prefix;
  for (const std::string* source : {&customer.LastName, &customer.Company}) {
    for (const char byte : *source) {
      const auto code = static_cast<uint8_t>(byte);
      const char a = code < 0x80 ? byte : platform::Cp437ToAscii(code);
      if (std::isalpha(static_cast<unsigned char>(a)) != 0 &&
          prefix.size() < 4) {
        prefix.push_back(
            static_cast<char>(std::toupper(static_cast<unsigned char>(a))));
      }
    }
    if (!prefix.empty()) break;
  }
  if (prefix.empty()) prefix = "CUST";
  int& counter = run.next_counter[prefix];
  if (counter == 0) counter = 1;
  for (;; ++counter) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", counter);
    std::string code = prefix + digits;
    if (!CodeInUse(run, CodeKeyOf(code))) {
      ++counter;
      return code;
    }
  }
}

// The stored customer of a taken code.
CustomerRecord StoredCustomer(Run& run, const std::string& code,
                              int32_t record_number) {
  if (run.options.dry_run) {
    const auto it = run.dry_records.find(code);
    if (it != run.dry_records.end()) return it->second;
  }
  // (In a dry run the data base is open for reading, when there is one.)
  CustomerRecord stored;
  if (!run.options.dry_run || run.options.dry_run_base != nullptr) {
    Customers().Read(record_number, stored);
  }
  return stored;
}

// --- one entry

// One entry on its way into the data base.
struct Taking {
  CustomerRecord converted;  // the texts the entry gives, in code page 437
  std::vector<size_t> cut_fields;
  std::vector<size_t> squeezed_fields;
  size_t format_chars = 0;
  std::vector<std::pair<size_t, size_t>> replaced_fields;  // and how many
  bool made_code = false;
  std::string code;  // the code key
  // Whether the data base has the code is known before the save (else the
  // save says so).
  bool known = false;
  bool taken = false;         // the data base has the code: an update
  bool by_person = false;     // found as the same person: its code stays
  bool already = false;       // the data base has it: passed over
  int32_t record_number = 0;  // of the customer that has it
  CustomerRecord stored;      // that customer as stored
  CustomerRecord customer;    // what is written
};

// Each of the entry's texts as code page 437 (ConvertText); the reason of
// the first that cannot be taken, or empty.
std::string ConvertEntry(const Run& run, const Entry& entry, Taking& t) {
  for (size_t f = 0; f < kEntryFields; ++f) {
    if (!entry.texts[f]) continue;
    ConvertedText text;
    std::string fault;
    // Contact programs keep notes of several lines; Comments is one.
    const std::string& given = *entry.texts[f];
    if (!ConvertText(f == kFieldComments ? OneLine(given) : given, f,
                     run.options.strict, text, fault)) {
      return std::string(Column(f).name) + " " + fault;
    }
    if (text.cut) t.cut_fields.push_back(f);
    if (text.squeezed) t.squeezed_fields.push_back(f);
    if (text.replaced > 0) t.replaced_fields.emplace_back(f, text.replaced);
    t.format_chars += text.format_chars;
    t.converted.*Column(f).member = std::move(text.cp437);
  }
  return "";
}

// An entry whose code the data base has, without update: passed over
// when its customer was there before the run; refused when an entry
// before it gave the code.
std::string CodeRefusal(const Run& run, Taking& t) {
  int64_t given_by = 0;  // the entry of this run that gave the code
  if (run.load) {
    const auto number = static_cast<size_t>(t.record_number);
    if (number < run.load_rows.size()) given_by = run.load_rows[number];
  } else if (const auto it = run.applied.find(t.code);
             it != run.applied.end()) {
    given_by = it->second;
  }
  if (given_by == 0) {
    t.already = true;
    return "";
  }
  return "CustCode " + platform::Cp437ToUtf8(t.code) + " is given by " +
         run.unit + std::to_string(given_by) + " already";
}

// The customers the data base held as the run began whose name key is the
// entry's.
std::vector<KnownCustomer> SameNameKey(Run& run, const std::string& key) {
  if (run.options.dry_run) {
    const auto it = run.dry_names.find(key);
    return it == run.dry_names.end() ? std::vector<KnownCustomer>{}
                                     : it->second;
  }
  std::vector<KnownCustomer> found = CustomersOfNameKey(Customers(), key);
  found.erase(
      std::remove_if(found.begin(), found.end(),
                     [&run](const KnownCustomer& c) {
                       return run.added_numbers.count(c.record_number) != 0;
                     }),
      found.end());
  return found;
}

// An entry without a code: the customer of the data base that is the same
// person, passed over or (with update) to be replaced, its code kept. The
// reason when several are, or empty.
std::string FindPerson(Run& run, Taking& t) {
  if (!IsBlank(t.converted.CustCode) || !run.base_has_customers) return "";
  const IdentityMatch match =
      MatchSamePerson(t.converted, SameNameKey(run, MakeNameKey(t.converted)));
  switch (match.outcome) {
    case IdentityOutcome::kNew:
      return "";
    case IdentityOutcome::kFound:
      break;
    case IdentityOutcome::kSeveral: {
      std::string codes;
      for (const std::string& code : match.codes) {
        codes += (codes.empty() ? "" : ", ") + platform::Cp437ToUtf8(code);
      }
      return "it is the same person as the customers " + codes +
             " (a CustCode column says which)";
    }
  }
  if (!run.options.update) {
    t.already = true;
    return "";
  }
  t.known = t.taken = t.by_person = true;
  t.record_number = match.record_number;
  CustomerRecord stored;
  if (run.options.dry_run) {
    for (const KnownCustomer& c : run.dry_names[MakeNameKey(t.converted)]) {
      if (c.record_number == match.record_number) stored = c.customer;
    }
  } else {
    Customers().Read(match.record_number, stored);
  }
  t.code = MakeCodeKey(stored);
  return "";
}

// Whether the data base has the entry's code (record_number its holder).
bool LookUpCode(Run& run, Taking& t) {
  t.known = true;
  t.taken =
      !IsBlank(t.converted.CustCode) && CodeTaken(run, t.code, t.record_number);
  return t.taken;
}

// The code of the entry (one made for it when it has none and codes are
// generated) and whether the data base has it, where that is known before
// the save, which asks the store: a code made or blank, one of this run's
// own, and in a dry run. The reason when it is taken and the entry may not
// replace its customer, or empty.
std::string FindCode(Run& run, Taking& t) {
  if (t.by_person) return "";
  if (run.generate && IsBlank(t.converted.CustCode)) {
    t.converted.CustCode = MakeCode(run, t.converted);
    t.made_code = true;
  }
  t.code = MakeCodeKey(t.converted);
  // (The codes of a load are this run's own alone: its save finds them.)
  const bool own = !run.load && run.applied.count(t.code) != 0;
  if (t.made_code || IsBlank(t.converted.CustCode)) {
    t.known = true;  // a made code is free, a blank one no customer's
  } else if (own && !run.options.update) {
    t.known = t.taken = true;  // this run's own is in the data base
  } else if (own || run.options.dry_run) {
    LookUpCode(run, t);  // (with update, the look-up names the customer)
  }
  return t.taken && !run.options.update ? CodeRefusal(run, t) : "";
}

// The customer to write: a new one starts empty, a replaced one keeps
// what the file has no column for; the reason when it breaks a rule of
// record entry, or empty.
std::string MergeCustomer(Run& run, const Entry& entry, Taking& t) {
  CustomerRecord& customer = t.customer;
  customer.Attn = "N";
  customer.Spare = "N";
  if (t.taken) {
    t.stored = StoredCustomer(run, t.code, t.record_number);
    customer = t.stored;
  }
  for (size_t f = 0; f < kEntryFields; ++f) {
    if (f == kFieldCustCode && t.by_person) continue;
    if (entry.texts[f] || (f == kFieldCustCode && t.made_code)) {
      customer.*Column(f).member = t.converted.*Column(f).member;
    }
  }
  if (customer.Attn.empty()) customer.Attn = "N";
  if (customer.Spare.empty()) customer.Spare = "N";
  customer.Status = 0;
  if (std::string rule = RuleFault(CheckEntryRules(customer)); !rule.empty()) {
    return rule;
  }
  if (IsBackupTrailer(customer)) {
    return "CustCode " + std::string(kBackupTrailerCode) +
           " is kept for the backup's information record";
  }
  return "";
}

// Replaces the stored customer (t.record_number) by t.customer.
std::string ChangeStored(const Taking& t) {
  // Not reached with sound indexes: the keys were the record's own.
  // The code key is the stored one: only the name and zip keys move.
  const SaveResult changed = Customers().Change(
      t.record_number, t.stored, t.customer, SaveSync::kByCaller);
  for (const bool not_moved : changed.key_not_moved) {
    if (not_moved) return "its keys could not be changed";
  }
  return "";
}

// The entry's code turned out to be the data base's: refused, or with
// update merged with the stored customer, which it replaces.
std::string TakeTaken(Run& run, const Entry& entry, Taking& t) {
  t.known = t.taken = true;
  if (!run.options.update) return CodeRefusal(run, t);
  const std::string refusal = MergeCustomer(run, entry, t);
  return refusal.empty() ? ChangeStored(t) : refusal;
}

// Writes the customer, added or replacing the stored one (in a dry run,
// notes what would have been written); the reason when it is refused (its
// code taken) or its keys could not be put in the indexes, or empty.
std::string StoreCustomer(Run& run, const Entry& entry, Taking& t) {
  if (run.options.dry_run) {
    if (!t.taken) run.dry_codes.emplace(t.code, 0);
    // Only an update reads a customer again (StoredCustomer).
    if (run.options.update) run.dry_records[t.code] = t.customer;
    return "";
  }
  if (t.taken) return ChangeStored(t);
  const SaveResult added =
      run.load ? run.load->Add(t.customer)
               : Customers().Add(t.customer, SaveSync::kByCaller);
  switch (added.outcome) {
    case SaveOutcome::kWritten:
      t.record_number = added.record_number;
      return "";
    case SaveOutcome::kCodeTaken:
      t.record_number = added.record_number;
      return TakeTaken(run, entry, t);
    case SaveOutcome::kFailed:
    case SaveOutcome::kReadOnly:  // refused at the open
      break;
  }
  // Not reached with sound indexes: the code was free and the record
  // number is new.
  return "its keys could not be added";
}

// Merges, checks and writes the customer; the reason when it is refused,
// or empty.
std::string SaveEntry(Run& run, const Entry& entry, Taking& t) {
  std::string refusal = MergeCustomer(run, entry, t);
  if (refusal.empty()) return StoreCustomer(run, entry, t);
  // A taken code refuses before the rules do (or, with update, the stored
  // customer is what the rules judge).
  if (!t.known && LookUpCode(run, t)) return TakeTaken(run, entry, t);
  return refusal;
}

// Counts the entry taken and reports the texts it had cut or
// transliterated.
void CountTaken(Run& run, const Entry& entry, const Taking& t) {
  const int64_t n = entry.number;
  if (!run.load) {
    run.applied[t.code] = n;
  } else if (!t.taken) {
    const auto number = static_cast<size_t>(t.record_number);
    if (run.load_rows.size() <= number) run.load_rows.resize(number + 1, 0);
    run.load_rows[number] = n;
  }
  ++(t.taken ? run.counts.updated : run.counts.added);
  if (!t.taken && !run.load) run.added_numbers.insert(t.record_number);
  if (t.made_code) ++run.counts.codes_made;
  for (size_t kind = 0; kind < kNotKeptKinds; ++kind) {
    run.counts.not_kept[kind] += entry.not_kept[kind];
  }
  run.counts.not_kept[kNotKeptFormat] += static_cast<int64_t>(t.format_chars);
  for (const size_t f : t.squeezed_fields) {
    Report(run, n,
           std::string(Column(f).name) +
               ": blanks and punctuation taken out to fit " +
               std::to_string(Column(f).capacity) + " characters");
  }
  for (const size_t f : t.cut_fields) {
    Report(run, n,
           std::string(Column(f).name) + " cut to " +
               std::to_string(Column(f).capacity) + " characters");
    ++run.counts.cut;
  }
  for (const auto& [f, replaced] : t.replaced_fields) {
    Report(run, n,
           std::string(Column(f).name) + ": " + std::to_string(replaced) +
               (replaced == 1 ? " character" : " characters") +
               " replaced by the nearest of code page 437");
    run.counts.transliterated += static_cast<int64_t>(replaced);
  }
}

// Whether the entry gives no name, company or address, nor a code (a code
// names a customer: a row of a code and a phone updates its phone): nobody
// to keep.
bool GivesNobody(const Entry& entry) {
  for (const size_t f :
       {kFieldCustCode, kFieldLastName, kFieldFirstName, kFieldCompany,
        kFieldStreet, kFieldCityState, kFieldZip}) {
    const std::optional<std::string>& text = entry.texts[f];
    if (text && text->find_first_not_of(" \t\r\n") != std::string::npos) {
      return false;
    }
  }
  return true;
}

// Takes one entry: converts it, finds its customer, merges, checks and adds
// or replaces it, each step only while no earlier one refused it or found
// it there already.
void TakeEntry(Run& run, const Entry& entry) {
  if (entry.fault.empty() && GivesNobody(entry)) {
    ++run.counts.empty;
    return;
  }
  Taking t;
  std::string refusal = entry.fault;
  if (refusal.empty()) refusal = ConvertEntry(run, entry, t);
  if (refusal.empty()) refusal = FindPerson(run, t);
  if (refusal.empty() && !t.already) refusal = FindCode(run, t);
  if (refusal.empty() && !t.already) refusal = SaveEntry(run, entry, t);
  if (!refusal.empty()) {
    Refuse(run, entry.number, refusal);
    return;
  }
  if (t.already) {
    ++run.counts.already_there;
    return;
  }
  CountTaken(run, entry, t);
}

// Notes the code the entry gives (for the generated ones to avoid).
void NoteFileCode(Run& run, const Entry& entry) {
  if (!entry.texts[kFieldCustCode]) return;
  ConvertedText code;
  std::string fault;
  if (ConvertText(*entry.texts[kFieldCustCode], kFieldCustCode, false, code,
                  fault) &&
      !IsBlank(code.cp437)) {
    run.file_codes.insert(CodeKeyOf(code.cp437));
  }
}

bool LoadDryRunCodes(Run& run, std::string& error) {
  if (run.options.dry_run_base == nullptr) return true;
  WalkCounts counts;
  return WalkCustomers(
      *run.options.dry_run_base, Order::kCode, OrderRange{},
      [&run](const CustomerRecord& customer, int32_t record_number) {
        run.dry_codes.emplace(MakeCodeKey(customer), record_number);
        run.dry_names[MakeNameKey(customer)].push_back(
            KnownCustomer{record_number, customer});
      },
      counts, error);
}

}  // namespace

bool ImportInput(TextInput& input, const ImportOptions& options,
                 std::ostream& messages, ImportCounts& counts,
                 std::string& error) {
  // The entries are read twice when codes may be made: first for the
  // codes the file gives itself (and whether it has a column of them; of
  // a CSV file, only as far as they matter: CsvEntries).
  const bool may_make = options.codes != CodeRule::kRefuse;
  if (may_make) input.KeepForRewind();
  Run run{options, messages, counts, "row ", {}, {}, {},     {},
          false,   {},       false,  {},     {}, {}, nullptr};
  const std::string_view start = input.Ahead(kCsvWindowBytes);
  const bool vcard =
      options.kind == InputKind::kVcard ||
      (options.kind == InputKind::kByContent && LooksLikeVcard(start));
  const bool ldif =
      options.kind == InputKind::kLdif ||
      (options.kind == InputKind::kByContent && LooksLikeLdif(start));
  counts.guessed_encoding = input.GuessedEncoding();
  if (vcard || ldif) run.unit = "line ";
  bool code_column = false;
  const auto read = [&](std::ostream* announce, const EntrySink& sink,
                        bool codes_only) {
    error.clear();
    if (vcard) return VcardEntries(input, sink, error);
    if (ldif) return LdifEntries(input, sink, error);
    return CsvEntries(input, options, announce, sink, codes_only, code_column,
                      error);
  };
  if (may_make) {
    if (read(
            nullptr, [&run](const Entry& entry) { NoteFileCode(run, entry); },
            true) == Reading::kUnusable ||
        !input.Rewind(error)) {
      return false;
    }
  }
  run.generate = options.codes == CodeRule::kGenerate ||
                 (options.codes == CodeRule::kWhenNoColumn && !code_column);
  std::string index_error;
  if (options.dry_run) {
    if (!LoadDryRunCodes(run, index_error)) {
      error = index_error;
      return false;
    }
    run.base_has_customers = !run.dry_names.empty();
  } else {
    run.base_has_customers = Customers().Count() > 0;
  }
  Progress progress("import", input.Size());
  // Into an empty data base: the store's load, which finds nobody by name
  // (there is nobody to find).
  if (!options.dry_run && !options.update && !run.base_has_customers) {
    run.load = Customers().StartLoad();
  }
  // Room for the customers of a file of known length at once (a row of a
  // customer takes some hundred bytes and more), up to a million; past
  // that the room grows as they come.
  const auto expected = static_cast<size_t>(
      std::min<int64_t>(input.Size() / 100, int64_t{1} << 20));
  if (run.load) {
    run.load->Expect(expected);
    run.load_rows.reserve(expected + 1);
  } else {
    run.applied.reserve(expected);
  }
  const Reading reading = read(
      &messages,
      [&run, &counts, &input, &progress](const Entry& entry) {
        ++counts.read;
        TakeEntry(run, entry);
        // Only a file of known length has a bar.
        if (input.Size() > 0) progress.Show(input.BytesRead());
      },
      false);
  if (run.load) run.load->Finish();
  progress.End();
  return reading == Reading::kWhole;
}

namespace {

// Moves the new data base's files from the work folder beside the data
// base (where no data file is): the indexes first, the data file last, so
// that at every moment the data base is not there or is there whole. False
// with a one-line reason.
bool PutNewDataBaseInPlace(const WorkFolder& folder, const DataBasePath& db,
                           std::string& error) {
  const char* const kOrder[] = {".IXC", ".IXN", ".IXZ", ".DAT"};
  DataBasePath work = db;
  work.directory = folder.path;
  for (const char* extension : kOrder) {
    const std::string made = DataBaseHostPath(work, extension);
    const int fd = open(made.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && fsync(fd) == 0;
    if (fd >= 0) close(fd);
    if (!synced) {
      error = made + ": " + std::strerror(errno);
      return false;
    }
  }
  const std::string data = DataFileHostPath(db);
  if (platform::FileExists(DataBaseFileName(db, ".DAT"))) {
    error = data + ": made by another program meanwhile; nothing imported";
    return false;
  }
  for (const char* extension : kOrder) {
    const std::string made = DataBaseHostPath(work, extension);
    const std::string place = DataBaseHostPath(db, extension);
    // The data file never replaces one another program has made.
    const bool last = std::string(extension) == ".DAT";
    int moved = last ? renameat2(AT_FDCWD, made.c_str(), AT_FDCWD,
                                 place.c_str(), RENAME_NOREPLACE)
                     : -1;
    // (A file system without the flag: the check above stands.)
    if (!last || (moved != 0 && errno == EINVAL)) {
      moved = std::rename(made.c_str(), place.c_str());
    }
    if (moved != 0) {
      error = place + ": " + std::strerror(errno);
      return false;
    }
  }
  SyncDirectory(db.directory);
  return true;
}

// An import that makes the data base: made in a work folder beside it and
// put in place when the import is over, so that a killed import leaves
// nothing. A file that could not be read at all makes none.
ImportResult ImportIntoNewDataBase(const DataBasePath& db, TextInput& input,
                                   const ImportOptions& options,
                                   std::ostream& messages, ImportCounts& counts,
                                   std::string& error) {
  WorkFolder folder;
  if (!MakeWorkFolder(db.directory, DataBaseFileName(db, ".DAT").substr(3),
                      folder)) {
    error = OpenFailureText(OpenOutcome::kCreateFailed, db) + ": " +
            std::strerror(errno);
    return ImportResult::kCannotOpen;
  }
  DataBasePath work = db;
  work.directory = folder.path;
  const OpenOutcome outcome = OpenToolDataBase(work, true);
  if (outcome != OpenOutcome::kCreated) {
    CloseToolDataBase();
    DropWorkFolder(folder);
    error = OpenFailureText(outcome, db);
    return ImportResult::kCannotOpen;
  }
  const bool whole = ImportInput(input, options, messages, counts, error);
  CloseToolDataBase();
  NameDataBaseFiles(db);
  // A data base of nobody is not made.
  if (counts.added == 0) {
    DropWorkFolder(folder);
    return whole ? ImportResult::kDone : ImportResult::kBadFile;
  }
  std::string place_error;
  const bool placed = PutNewDataBaseInPlace(folder, db, place_error);
  DropWorkFolder(folder);
  if (!placed) {
    error = place_error;
    return ImportResult::kCannotOpen;
  }
  return whole ? ImportResult::kDone : ImportResult::kBadFile;
}

// Opens (or makes) the data base to import into; false with the reason.
bool OpenForImport(const DataBasePath& db, std::string& error) {
  const OpenOutcome outcome = OpenToolDataBase(db, true);
  if (outcome == OpenOutcome::kOpened || outcome == OpenOutcome::kCreated) {
    return true;
  }
  CloseToolDataBase();
  error = OpenFailureText(outcome, db);
  return false;
}

}  // namespace

ImportResult ImportIntoDataBase(const DataBasePath& db, TextInput& input,
                                ImportOptions options, std::ostream& messages,
                                ImportCounts& counts, std::string& error) {
  StartToolEngine();
  ReadOnlyDataBase read_only;
  if (options.dry_run) {
    // Nothing is opened for writing, nothing is made.
    const OpenOutcome outcome = OpenReadOnly(db, read_only);
    if (outcome == OpenOutcome::kOpened) {
      options.dry_run_base = &read_only;
    } else if (outcome == OpenOutcome::kInUse ||
               outcome == OpenOutcome::kNotRegular ||
               platform::FileExists(DataBaseFileName(db, ".DAT"))) {
      error = OpenFailureText(outcome, db);
      return ImportResult::kCannotOpen;
    }
  } else if (db.server_drive == '\0') {
    RemoveStaleWork(db.directory);
    NameDataBaseFiles(db);
    if (const std::string special = SpecialFileText(db); !special.empty()) {
      error = special;
      return ImportResult::kCannotOpen;
    }
    // (A data base of links is made where they lead, in place.)
    if (!platform::FileExists(DataBaseFileName(db, ".DAT")) &&
        !HasLinkedFile(db)) {
      return ImportIntoNewDataBase(db, input, options, messages, counts, error);
    }
    if (!OpenForImport(db, error)) return ImportResult::kCannotOpen;
  } else if (!OpenForImport(db, error)) {
    // On a server the data base is made in place (the server keeps a
    // killed import's rows out: the load is one transaction).
    return ImportResult::kCannotOpen;
  }
  const bool whole = ImportInput(input, options, messages, counts, error);
  if (options.dry_run) {
    CloseReadOnly(read_only);
  } else {
    CloseToolDataBase();
  }
  return whole ? ImportResult::kDone : ImportResult::kBadFile;
}

std::string ImportSummary(const ImportCounts& counts,
                          const ImportOptions& options) {
  std::string text = options.dry_run ? "dry run, nothing changed: " : "";
  const std::pair<const char*, int64_t> figures[] = {
      {"read", counts.read},
      {"added", counts.added},
      {"updated", counts.updated},
      {"already there", counts.already_there},
      {"empty", counts.empty},
      {"refused", counts.refused},
      {"cut", counts.cut},
      {"transliterated", counts.transliterated},
      {"codes made", counts.codes_made},
  };
  const char* separator = "";
  for (const auto& [name, figure] : figures) {
    text += separator + std::string(name) + " " + std::to_string(figure);
    separator = ", ";
  }
  text += "\n";
  separator = "not kept: ";
  for (size_t kind = 0; kind < kNotKeptKinds; ++kind) {
    if (counts.not_kept[kind] == 0) continue;
    text += separator + std::string(NotKeptName(kind)) + " " +
            std::to_string(counts.not_kept[kind]);
    separator = ", ";
  }
  if (*separator == ',') text += "\n";
  if (counts.guessed_encoding != nullptr) {
    text += "read as " + std::string(counts.guessed_encoding) +
            " (--encoding chooses)\n";
  }
  return text;
}
