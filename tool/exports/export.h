// Writing the live customers of a data base for other tools, as the walk
// hands them out: each customer's text goes to the output in 64 KB blocks
// (through the work file that takes the output's name at the end), so that
// an export holds no more than a block and the customer at hand.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "customer/state/customer_record.h"
#include "tool/cli/output_format.h"
#include "tool/contacts/column_map.h"
#include "tool/files/read_walk.h"

// The twelve texts of the record panel (CustCode to Attn, in record order)
// in UTF-8, as every export writes them.
std::array<std::string, kEntryFields> Utf8Fields(
    const CustomerRecord& customer);

// The text of an export in one of the text formats, in three parts: the
// head, each customer's part (n: the customers before it), the tail after
// count customers.
//   CSV: a header row with the twelve field names, then one row per
//   customer, RFC 4180 quoting, CR LF, UTF-8.
//   JSON: one array of objects, one per customer, each field a string
//   (UTF-8), in record order.
//   vCard (tool/contacts/vcard.h) and LDIF (tool/contacts/ldif.h).
void AppendExportHead(OutputFormat format, std::string& text);
void AppendExportCustomer(OutputFormat format, const CustomerRecord& customer,
                          int64_t n, std::string& text);
void AppendExportTail(OutputFormat format, int64_t count, std::string& text);

// An export under way to its output. Nothing is opened until the first
// customer comes (or Finish, for an export of nobody), so that an export
// refused on the way leaves a device or FIFO untouched.
class ExportSink {
 public:
  virtual ~ExportSink() = default;
  // The customer written; false once the output has failed (Finish then
  // says why).
  virtual bool Add(const CustomerRecord& customer) = 0;
  // The end of the export put in place as tool/files/output_file.h puts a
  // file; false with a one-line reason (a file then stays as it was).
  virtual bool Finish(std::string& error) = 0;
  // Drops what was written; the output stays as it was.
  virtual void Abandon() = 0;
};

// The sink of the format (a text format or kSqlite, tool/exports/
// sqlite_export.h) for the host path (or "-" for a text format).
std::unique_ptr<ExportSink> MakeExportSink(OutputFormat format,
                                           const std::string& path);
