// Adding customers from a CSV, vCard or LDIF file to a data base, with the
// rules of record entry.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "tool/contacts/column_map.h"
#include "tool/files/data_base.h"
#include "tool/files/read_walk.h"

enum class CodeRule {
  kWhenNoColumn,  // every row, when the file has no code column
  kGenerate,      // every row without a code
  kRefuse,        // none: a row without a code is refused
};

// What the input is read as.
enum class InputKind {
  kByContent,  // vCards or LDIF when the text begins as they do, else CSV
  kVcard,      // vCards whatever the text begins with (a name in .vcf)
  kLdif,       // LDIF whatever the text begins with (a name in .ldif)
};

struct ImportOptions {
  InputKind kind = InputKind::kByContent;
  std::string encoding;  // empty: by the byte order mark, else UTF-8
  char delimiter = 0;    // 0: sniffed from the header row
  std::string preset;    // "google", "outlook", empty: by the header
  ColumnPairs map;       // --map Field=Column
  // Which rows without a code get one made.
  CodeRule codes = CodeRule::kWhenNoColumn;
  // A customer the data base has (by its code, or the same person,
  // tool/contacts/customer_identity.h): replaced, its code kept; else
  // passed over.
  bool update = false;
  bool strict = false;  // a character to transliterate refuses its row
  // Nothing is changed: the rows are checked against the data base opened
  // read-only in dry_run_base (nullptr: there is no data base yet).
  bool dry_run = false;
  ReadOnlyDataBase* dry_run_base = nullptr;
};

struct ImportCounts {
  int64_t read = 0;           // data rows (or cards) read
  int64_t added = 0;          // customers added
  int64_t updated = 0;        // customers replaced (--update)
  int64_t already_there = 0;  // customers the data base had, passed over
  int64_t empty = 0;    // rows without a name, company or address, passed over
  int64_t refused = 0;  // rows refused
  int64_t cut = 0;      // texts cut to their field's capacity
  int64_t transliterated = 0;  // characters code page 437 lacks, replaced
  int64_t codes_made = 0;      // codes generated
  // What the customers taken had that no field keeps.
  NotKeptCounts not_kept{};
  // The encoding the input was read in because it was not UTF-8 at its
  // start (TextInput::GuessedEncoding), or nullptr.
  const char* guessed_encoding = nullptr;
};

class TextInput;

// Imports the input (tool/contacts/text_input.h), read as it goes: vCards or
// LDIF (ImportOptions::kind) when the text is some, else CSV with a header
// row (column_map.h) into the open
// data base through the customer store (customer/state/customer_store.h:
// without update a load of many customers, with it each added or changed),
// or, in a dry run, into nothing.
// A row (or card) with a code is the customer of that code; one without,
// the same person (customer_identity.h) as the data base held when the
// import began; a customer found is passed over, with update replaced.
// Each row refused and each text cut, squeezed or transliterated is
// reported on messages with its row number (the header is row 1; for vCards
// the line of the card's BEGIN); unknown columns in one line. A code the
// file repeats: the first row wins and later ones are refused, with update
// the last wins. False, with a
// one-line reason in error, when the header cannot be used, the quoting is
// broken or the input cannot be read on (a byte that is not of its encoding);
// the rows before the broken one stay added.
bool ImportInput(TextInput& input, const ImportOptions& options,
                 std::ostream& messages, ImportCounts& counts,
                 std::string& error);

enum class ImportResult {
  kDone,        // the file was read whole (rows may have been refused)
  kCannotOpen,  // the data base could not be opened or made: nothing done
  kBadFile,     // the file could not be read whole (ImportInput false)
};

// The whole command: opens the data base, imports the input and closes it
// again. A missing data base is made in a work folder beside it
// (tool/files/work_files.h) and put in place when the import is over and
// added a customer, so that a killed import, or one that adds nobody,
// leaves nothing; in a dry run it is taken as empty and not made, the one that
// exists opened read-only. error holds the one-line reason of kCannotOpen
// and kBadFile.
ImportResult ImportIntoDataBase(const DataBasePath& db, TextInput& input,
                                ImportOptions options, std::ostream& messages,
                                ImportCounts& counts, std::string& error);

// The closing lines: "read 3, added 2, updated 0, already there 0, empty 0,
// refused 1, cut 0, transliterated 0, codes made 0" (after "dry run,
// nothing changed: " in a dry run); "not kept: country 4, e-mail 3" when
// something was; "read as Windows-1252 (--encoding chooses)" when the
// encoding was guessed. Lines end in a line break.
std::string ImportSummary(const ImportCounts& counts,
                          const ImportOptions& options);
