/*
 * Turns customers into CSV, JSON, vCard or LDIF text and streams it to an output. The text sink
 * opens its output at the first customer or at the end, gathers text through the three append
 * functions and writes it out whenever 64 KB or more have come together. Head, customers and tail
 * must be appended in that order, with n counting up from 0, because the brackets and commas of
 * the JSON depend on it. An error is kept in the sink and ends the export: further customers are
 * refused and Finish reports it.
 */
#include "tool/exports/export.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "tool/contacts/csv.h"
#include "tool/contacts/ldif.h"
#include "tool/contacts/vcard.h"
#include "tool/exports/sqlite_export.h"
#include "tool/files/output_file.h"

namespace {

// One row: the customer's texts, or the field names for the header.
void AppendRow(std::string& csv, const CustomerRecord* customer) {
  const auto fields = CustomerTextFields();
  std::string text;
  for (size_t i = 0; i < kEntryFields; ++i) {
    if (i > 0) csv.push_back(',');
    text.clear();
    if (customer == nullptr) {
      text = fields[i].name;
    } else {
      platform::AppendCp437AsUtf8(text, (*customer).*fields[i].member);
    }
    AppendCsvField(csv, text);
  }
  csv += "\r\n";
}

void AppendJsonString(std::string& out, const std::string& utf8) {
  out.push_back('"');
  for (const char c : utf8) {
    // Where plain char is signed, a UTF-8 byte from 0x80 up is negative and would pass the test
    // for control characters below; as unsigned it goes out unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

// One object of the array, after the line that opens the array or ends
// the object before it.
void AppendJsonObject(std::string& json, const CustomerRecord& customer,
                      int64_t n) {
  const auto fields = CustomerTextFields();
  // The comma stands before each object after the first, so the end of the array never has one to
  // take back.
  json += n == 0 ? "[\n  {" : ",\n  {";
  std::string text;
  for (size_t i = 0; i < kEntryFields; ++i) {
    if (i > 0) json += ", ";
    AppendJsonString(json, fields[i].name);
    json += ": ";
    text.clear();
    platform::AppendCp437AsUtf8(text, customer.*fields[i].member);
    AppendJsonString(json, text);
  }
  json.push_back('}');
}

// The text formats: the customers' parts gathered into the output's
// blocks.
class TextSink final : public ExportSink {
 public:
  TextSink(OutputFormat format, std::string path)
      : format_(format), path_(std::move(path)) {}
  // A sink that goes away unfinished drops its output; after Finish begun_ is false and this does
  // nothing.
  ~TextSink() override { Abandon(); }
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  bool Add(const CustomerRecord& customer) override {
    if (!Begin()) return false;
    // The count before the increment is passed on, so the first customer gets 0 and opens the JSON
    // array.
    AppendExportCustomer(format_, customer, count_++, piece_);
    // The size is tested after a whole customer is added, so a piece may be larger than kPartBytes
    // but ends between two customers.
    return piece_.size() < kPartBytes || Write();
  }

  bool Finish(std::string& error) override {
    // For an export without customers this is the first Begin: it opens the output and adds the
    // head, so the file is still written.
    if (Begin()) {
      AppendExportTail(format_, count_, piece_);
      if (Write()) {
        const bool committed = CommitOutputFile(out_, error);
        // Cleared whether or not the commit succeeded: out_ is done with, and the destructor must
        // not abandon it afterwards.
        begun_ = false;
        return committed;
      }
    }
    error = error_;
    Abandon();
    return false;
  }

  void Abandon() override {
    if (begun_) AbandonOutputFile(out_);
    begun_ = false;
  }

 private:
  bool Begin() {
    // A kept error bars every later step, so a failed output is neither opened again nor written
    // to.
    if (!error_.empty()) return false;
    if (begun_) return true;
    if (!BeginOutputFile(path_, out_, error_)) return false;
    begun_ = true;
    piece_.clear();
    AppendExportHead(format_, piece_);
    return true;
  }

  // What is gathered goes to the output (a block or more at once, written
  // as it is).
  bool Write() {
    const bool written = WriteOutput(out_, piece_.data(), piece_.size());
    piece_.clear();
    if (!written) error_ = out_.error;
    return written;
  }

  const OutputFormat format_;
  const std::string path_;
  OutputFile out_;
  bool begun_ = false;
  int64_t count_ = 0;
  // The customers' parts gathered until they fill a block.
  static constexpr size_t kPartBytes = 65536;
  std::string piece_;
  std::string error_;
};

}  // namespace

std::array<std::string, kEntryFields> Utf8Fields(
    const CustomerRecord& customer) {
  const auto fields = CustomerTextFields();
  std::array<std::string, kEntryFields> texts;
  for (size_t i = 0; i < kEntryFields; ++i) {
    platform::AppendCp437AsUtf8(texts[i], customer.*fields[i].member);
  }
  return texts;
}

void AppendExportHead(OutputFormat format, std::string& text) {
  if (format == OutputFormat::kCsv) AppendRow(text, nullptr);
  if (format == OutputFormat::kLdif) text += kLdifVersionLine;
}

void AppendExportCustomer(OutputFormat format, const CustomerRecord& customer,
                          int64_t n, std::string& text) {
  switch (format) {
    case OutputFormat::kJson:
      AppendJsonObject(text, customer, n);
      return;
    case OutputFormat::kVcard:
      AppendVcard(text, customer);
      return;
    case OutputFormat::kLdif:
      AppendLdifEntry(text, customer);
      return;
    default:
      AppendRow(text, &customer);
      return;
  }
}

void AppendExportTail(OutputFormat format, int64_t count, std::string& text) {
  // With no customers nothing has opened the array, so the tail supplies both brackets; otherwise
  // it closes the one opened with the first object.
  if (format == OutputFormat::kJson) text += count == 0 ? "[]\n" : "\n]\n";
}

std::unique_ptr<ExportSink> MakeExportSink(OutputFormat format,
                                           const std::string& path) {
#ifdef RUVBASE_HAVE_SQLITE
  if (format == OutputFormat::kSqlite) return MakeSqliteSink(path);
#endif
  return std::make_unique<TextSink>(format, path);
}
