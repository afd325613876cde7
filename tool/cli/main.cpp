// ruvbase-tool: the command-line companion of ruvbase. Imports customers,
// exports them, checks a data base and rebuilds its indexes, prints labels
// and lists, deletes customers, on the same engine and record code as the
// program.
//
// Exit status: 0 done (check: sound); 1 done with refused rows (import),
// not sound (check), duplicate codes that stopped the rebuild, no
// customers chosen (export, labels, list), unknown codes (delete), or
// customers who are probably one found (duplicates); 2 bad arguments,
// a file that cannot be read or a damaged index.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "tool/cli/options.h"
#include "tool/cli/output_format.h"
#include "tool/contacts/import.h"
#include "tool/contacts/ldif.h"
#include "tool/contacts/text_encoding.h"
#include "tool/contacts/text_input.h"
#include "tool/contacts/vcard.h"
#include "tool/exports/export.h"
#include "tool/files/data_base.h"
#include "tool/files/data_base_copy.h"
#include "tool/files/output_file.h"
#include "tool/files/read_walk.h"
#include "tool/mailing/delete_customers.h"
#include "tool/mailing/duplicates_command.h"
#include "tool/mailing/selection.h"
#include "tool/maintenance/check.h"
#include "tool/maintenance/rebuild.h"
#include "tool/maintenance/server_rebuild.h"
#ifdef RUVBASE_HAVE_SQLITE
#include "tool/exports/sqlite_export.h"
#endif
#include "tool/sheets/sheet_commands.h"
// Defines the leak checker's defaults for this program.

#ifndef RUVBASE_VERSION
#define RUVBASE_VERSION "0"
#endif

namespace {

// Printed by PrintHelp as an argument for %s, not as a format string, so a percent sign in this
// text would need no doubling.
constexpr char kNames[] =
    "DB.DAT is the data file of a data base; its index files .IXC, .IXN and\n"
    ".IXZ stand beside it. Names may be given in the program's DOS form\n"
    "too (C:\\SHOP\\CUST.DAT: drive C is the current directory, other drives\n"
    "are mapped by RUVBASE_DRIVE_<letter>).\n";

// Lines written to stderr, each led by the program's name.
class PrefixedLines : public std::streambuf {
 protected:
  // The class sets no put area, so every character written to the stream arrives here one at a
  // time. The prefix is written when the first character of a line comes, not when the line before
  // it ends, so a message that ends in a newline leaves no lone prefix behind it. For example, a,
  // newline, b, newline comes out as two lines, each led by the prefix, and an empty line gets it
  // too.
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    if (line_start_) std::fputs("ruvbase-tool: ", stderr);
    std::fputc(c, stderr);
    line_start_ = c == '\n';
    return c;
  }

 private:
  // True at the start so that the very first character brings the prefix; after that it says
  // whether the last character written was a newline.
  bool line_start_ = true;
};

// The host path of a name given on the command line; false (reported).
bool HostName(const std::string& name, std::string& host, int& status) {
  // On success status is left as the caller set it; only a failure writes it, with what
  // CommandFailure returns. Callers therefore use status only when this returns false.
  std::string error;
  if (HostFileName(name, host, error)) return true;
  status = CommandFailure(error);
  return false;
}

// --- import ----------------------------------------------------------------

constexpr ToolOption kImportOptions[] = {
    {"encoding", 'e', true}, {"delimiter", 'd', true}, {"map", 'm', true},
    {"preset", 'p', true},   {"codes", 'c', true},     {"dry-run", 'n', false},
    {"update", 'u', false},  {"strict", 's', false},
};

// Import and ReadImportOptions take line.names[0] and line.names[1] without looking at the size,
// so this syntax must go on requiring both names.
constexpr CommandSyntax kImport = {
    "import",
    "DB.DAT FILE",
    "Adds the customers of a CSV, vCard or LDIF file with the checks of\n"
    "record entry; creates the data base when it does not exist. FILE of -\n"
    "is standard input.\n\n"
    "CSV: a header row names the columns, by the record's field names\n"
    "(CustCode, Date, LastName, FirstName, Company, Street, CityState, Zip,\n"
    "BusPhone, HomePhone, Comments, Attn, in any order and case), or it is\n"
    "the contacts export of Google Contacts, Outlook or Thunderbird (found\n"
    "by its columns); other columns are ignored. Comma, semicolon or tab, as\n"
    "the header row has them, and any line end. vCard 2.1, 3.0 and 4.0\n"
    "files and LDIF address books are read as well (by their content, or a\n"
    "name in .vcf or .ldif); a file of them that holds none is refused.\n"
    "Characters code page 437 lacks are replaced by their nearest (l for\n"
    "\u0142) and counted. The lines of a note become one line of Comments.\n"
    "A phone too long loses its blanks and punctuation; still too long, its\n"
    "row is refused. Rows with no code, name, company or address count as\n"
    "empty.\n\n"
    "A customer already in the data base is passed over (already there):\n"
    "found by its code, or for a row without one as the same person (the\n"
    "name, then the company, the zip and the street, compared in any case\n"
    "and without accents). A file without a code column gets codes made.\n"
    "A file that is not UTF-8 in its first 64 KB and has no byte order\n"
    "mark is read as Windows-1252. An import that adds nobody makes no\n"
    "data base.\n\n"
    "Exit status: 0 done; 1 rows refused; 2 bad arguments, unreadable\n"
    "files or a damaged index.\n\n"
    "Options:\n"
    "  -e, --encoding NAME     utf-8, windows-1252, latin-1, cp437, utf-16le,\n"
    "                          utf-16be (a byte order mark wins)\n"
    "  -d, --delimiter C       the field delimiter: , ; or tab\n"
    "  -m, --map F=COL,...     field F from column COL (repeatable)\n"
    "  -p, --preset NAME       google, outlook or thunderbird, whatever the\n"
    "                          header\n"
    "  -c, --codes generate    every row without a code gets one (ABER001)\n"
    "  -c, --codes refuse      a row without a code is refused\n"
    "  -n, --dry-run           check everything, change nothing\n"
    "  -u, --update            replace the customer already there (its code\n"
    "                          and the fields without a column kept)\n"
    "  -s, --strict            refuse a row whose text must be "
    "transliterated\n",
    kImportOptions,
    2,
    2};

// The delimiter an option names: one character, or "tab".
bool DelimiterOf(const std::string& text, char& delimiter) {
  // A tab may come as the word, as a backslash followed by t (two characters, when the shell
  // leaves them as typed), or as the tab itself. This test has to precede the length test, which
  // would refuse the first two spellings.
  if (text == "tab" || text == "\\t" || text == "\t") {
    delimiter = '\t';
    return true;
  }
  // The length is counted in bytes, so an empty value is refused, and so is a single accented
  // letter in UTF-8, which takes two. The quote and the line ends are kept out because they
  // already have a meaning in CSV. On false, delimiter is unchanged.
  if (text.size() != 1 || text[0] == '"' || text[0] == '\n' ||
      text[0] == '\r') {
    return false;
  }
  delimiter = text[0];
  return true;
}

// The options of import, checked; kRunCommand, or the status of a bad use
// (reported).
int ReadImportOptions(const CommandLine& line, ImportOptions& options) {
  // An option that was not given reads as an empty string here, and the check below is passed over
  // for it; the empty name then goes on to TextInput::Open in Import.
  options.encoding = OptionValue(line, "encoding", "");
  if (!options.encoding.empty() && !KnownEncoding(options.encoding)) {
    return CommandBadUse(kImport,
                         "--encoding takes utf-8, windows-1252, "
                         "latin-1, cp437, utf-16le or utf-16be, not " +
                             options.encoding);
  }
  // HasOption is asked first because the value alone cannot tell an absent option from an empty
  // one: without --delimiter the field keeps its default, while an empty --delimiter goes to
  // DelimiterOf and is refused.
  if (HasOption(line, "delimiter") &&
      !DelimiterOf(OptionValue(line, "delimiter", ""), options.delimiter)) {
    return CommandBadUse(kImport, "--delimiter takes one character or tab");
  }
  options.preset = OptionValue(line, "preset", "");
  // This only checks the name: the Preset found is dropped at the end of the if, and
  // options.preset carries the text onward. The call is made without --preset too, so PresetByName
  // has to accept the empty name for a plain import to run.
  if (Preset preset = Preset::kNone; !PresetByName(options.preset, preset)) {
    return CommandBadUse(
        kImport,
        "--preset takes google, outlook or thunderbird, not " + options.preset);
  }
  const std::string codes = OptionValue(line, "codes", "");
  if (!codes.empty() && codes != "generate" && codes != "refuse") {
    return CommandBadUse(kImport,
                         "--codes takes generate or refuse, not " + codes);
  }
  // Without --codes the rule stays at the default of ImportOptions, which leaves the choice to the
  // import itself. Past the check above only two words are possible, so whatever is not generate
  // is refuse.
  if (!codes.empty()) {
    options.codes =
        codes == "generate" ? CodeRule::kGenerate : CodeRule::kRefuse;
  }
  // --map may be repeated, so this walks the whole option list in place of asking OptionValue for
  // one value. Each occurrence is parsed into the same options.map, and the first that does not
  // parse ends the command.
  for (const auto& [name, value] : line.options) {
    std::string error;
    if (name == "map" && !ParseColumnPairs(value, options.map, error)) {
      return CommandBadUse(kImport, error);
    }
  }
  // A .vcf file is vCards whatever it begins with, a .ldif file LDIF.
  const OutputFormat named = FormatOfName(line.names[1]);
  // Only these two name endings settle the kind. For any other name, options.kind keeps its
  // default.
  if (named == OutputFormat::kVcard) options.kind = InputKind::kVcard;
  if (named == OutputFormat::kLdif) options.kind = InputKind::kLdif;
  options.dry_run = HasOption(line, "dry-run");
  options.update = HasOption(line, "update");
  options.strict = HasOption(line, "strict");
  return kRunCommand;
}

// Everything that can be refused from the command line alone is settled first, then the two names
// are turned into paths, then the input is opened, and only then does ImportIntoDataBase get to
// the data base. Keep this order: a mistyped option or input name must end the command before the
// data base is touched.
int Import(int argc, char** argv) {
  CommandLine line;
  if (const int s = ParseCommandLine(kImport, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  ImportOptions options;
  if (const int s = ReadImportOptions(line, options); s != kRunCommand) {
    return s;
  }
  int status = kExitDone;
  DataBasePath db;
  std::string input;
  if (!NamedDataBase(line.names[0], db, status)) return status;
  if (!HostName(line.names[1], input, status)) return status;
  // The input is opened before the data base: one that cannot be read
  // changes nothing.
  TextInput text;
  std::string error;
  if (!text.Open(input, options.encoding, error)) return CommandFailure(error);
  ImportCounts counts;
  // The stream below only points to this buffer, so the buffer must outlive it. Declared first, it
  // is destroyed last.
  PrefixedLines prefixed;
  std::ostream messages(&prefixed);
  const ImportResult result =
      ImportIntoDataBase(db, text, options, messages, counts, error);
  // A data base that cannot be opened has no counts worth showing, so this returns ahead of the
  // summary. A bad input file is judged after it, so the user still sees what was counted before
  // the fault, followed by the error under the name as typed.
  if (result == ImportResult::kCannotOpen) return CommandFailure(error);
  if (!line.quiet) std::cout << ImportSummary(counts, options);
  if (result == ImportResult::kBadFile) {
    return CommandFailure(line.names[1] + ": " + error);
  }
  // Refused rows do not undo the import: with 10 rows read and 3 refused the summary is printed as
  // usual and only the exit status tells a script of the refusals. A bad file, handled above,
  // takes precedence over this status.
  return counts.refused > 0 ? kExitFaults : kExitDone;
}

// --- export ----------------------------------------------------------------

constexpr ToolOption kExportOwnOptions[] = {{"output", 'o', true},
                                            {"format", 'f', true}};
// Joins export's own two options with those of a selection, so that one ParseCommandLine call
// accepts both kinds and ReadSelection finds its part in the same CommandLine.
constexpr auto kExportOptions = WithSelectionOptions(kExportOwnOptions);

// A std::string because the selection's help is appended at run time. kExport below keeps a
// pointer into it, so it must never be changed or moved after its start value is set.
const std::string kExportHelp =
    "Writes the customers, in code, name or zip order, as CSV (a header\n"
    "row with the twelve field names, RFC 4180 quoting, CR LF, UTF-8), JSON\n"
    "(an array of objects of strings), vCard 4.0 (the code, Date and Attn\n"
    "as X-RUVBASE-CODE, -DATE, -ATTN), LDIF (inetOrgPerson entries, the\n"
    "code, Date and Attn as ruvbaseCustCode, ruvbaseDate, ruvbaseAttn) or\n"
    "an SQLite data base (the table customers with the three indexes):\n"
    "every customer, or those that --from, --to, --where, --since and\n"
    "--before choose (all must hold). Opens the data base read-only.\n"
    "Without --format the file's name chooses: .csv, .json, .vcf, .ldif,\n"
    ".db, .sqlite or .sqlite3, else CSV; a name that says another format\n"
    "than --format is refused. FILE of - is standard output (not for\n"
    "sqlite); a file is made anew beside it and put in its place when\n"
    "complete; a device or FIFO is written in place (RUVBASE_DEVICE_WAIT:\n"
    "the seconds it may take nothing, 10). With --count nothing is written\n"
    "(no FILE needed). Exit status: 0 done; 1 no customers chosen (by a\n"
    "selection or --count; nothing written); 2 bad arguments, unreadable\n"
    "files, a damaged index or a failed write.\n\n"
    "Options:\n"
    "  -o, --output FILE     the file (or FILE after DB.DAT)\n"
    "  -f, --format FORMAT   csv, json, vcard, ldif or sqlite\n" +
    std::string(kSelectionHelp);

// Not constexpr, unlike the other syntaxes here, since it takes c_str() of a string built at run
// time. Objects of one source file are initialised in the order they are defined, so this must
// stay below kExportHelp.
const CommandSyntax kExport = {"export",
                               "DB.DAT (FILE | -o FILE | --count) [OPTIONS]",
                               kExportHelp.c_str(),
                               kExportOptions,
                               1,
                               2};

// The output of export: the name after DB.DAT or of -o (one of them), as
// given. kRunCommand, or the status of a bad use (reported).
int ExportOutput(const CommandLine& line, std::string& name) {
  // With --count and DB.DAT alone, name stays empty and no output is asked for. An output given
  // beside --count is still taken and its format checked, although Export then makes no sink for
  // it.
  const bool optioned = HasOption(line, "output");
  if (HasOption(line, "count") && !optioned && line.names.size() == 1) {
    return kRunCommand;  // nothing is written
  }
  // The two sides are equal exactly in the two bad cases: both true means that -o and a second
  // name were given, both false means that neither was. With just one of them they differ and the
  // name is taken from that one.
  if (optioned == (line.names.size() == 2)) {
    return CommandBadUse(kExport, optioned
                                      ? "the output is named twice (FILE and "
                                        "-o)"
                                      : "give the output: FILE or -o FILE");
  }
  name = optioned ? OptionValue(line, "output", "") : line.names[1];
  return kRunCommand;
}

// The format of export: --format, else the output's name, else csv;
// kRunCommand, or the status of a format it cannot write to that output
// (reported).
int ExportFormat(const CommandLine& line, const std::string& name,
                 OutputFormat& format) {
  // kNone stands for no --format given, and is also how the lookup below tells that no name
  // matched.
  OutputFormat optioned = OutputFormat::kNone;
  if (HasOption(line, "format")) {
    const std::string given = OptionValue(line, "format", "");
    static constexpr std::pair<const char*, OutputFormat> kFormatNames[] = {
        {"csv", OutputFormat::kCsv},
        {"json", OutputFormat::kJson},
        {"vcard", OutputFormat::kVcard},
        {"ldif", OutputFormat::kLdif},
        {"sqlite", OutputFormat::kSqlite}};
    // The match is exact, case included: csv is taken, CSV is refused.
    for (const auto& [text, f] : kFormatNames) {
      if (given == text) optioned = f;
    }
    if (optioned == OutputFormat::kNone) {
      return CommandBadUse(
          kExport,
          "--format takes csv, json, vcard, ldif or sqlite, not " + given);
    }
  }
  std::string error;
  if (!ChooseFormat(name, optioned, kExportFormats, format, error)) {
    return CommandBadUse(kExport, error);
  }
  // Tested on the chosen format, not on the option, so it holds however the format was arrived at.
  if (format == OutputFormat::kSqlite && name == "-") {
    return CommandBadUse(kExport, "an SQLite data base is a file, not -");
  }
#ifndef RUVBASE_HAVE_SQLITE
  // Reported as a failure and not as bad use, because the command line is right and only this
  // build cannot serve it. It is found out here, before the data base is opened.
  if (format == OutputFormat::kSqlite) {
    return CommandFailure("this ruvbase-tool was built without SQLite");
  }
#endif
  return kRunCommand;
}

// Walks the customers of the data base named first that the selection
// takes, in its order, with the data base open read-only, each handed to
// the sink as it comes (none with --count); output (the output's host
// path, name as given; empty with --count) must not be one of its files.
// kRunCommand with the number chosen, or the status of a failure
// (reported; a damaged index is refused as a file that cannot be read,
// and what the sink was given is dropped).
int WalkExport(const CommandLine& line, const Selection& selection,
               const std::string& name, const std::string& output,
               ExportSink* sink, int64_t& chosen) {
  ReadOnlyDataBase base;
  std::string error;
  if (!OpenNamedReadOnly(line.names[0], base, error)) {
    return CommandFailure(error);
  }
  // The comparison needs base.path, which is known only once the data base is open, so a refusal
  // has to close it again. An empty output means --count, with nothing to compare.
  if (!output.empty()) {
    if (const int s = RefuseDataBaseFile(base.path, name, output);
        s != kRunCommand) {
      CloseReadOnly(base);
      return s;
    }
  }
  SelectionCounts counts;
  WalkCounts walk_counts;
  chosen = 0;
  bool written = true;
  const bool read = WalkSelection(
      base, selection,
      [&](const CustomerRecord& c, int32_t) {
        // chosen counts every customer the selection takes, whether or not it could be written.
        // After the first failed Add the sink is given no more records, but the walk goes on. That
        // failure is not turned into a status here; Export asks the sink for the outcome with
        // Finish.
        ++chosen;
        if (sink != nullptr && written) written = sink->Add(c);
      },
      counts, walk_counts, error);
  // Closed before the result is looked at, so that success and failure both release the data base.
  CloseReadOnly(base);
  if (read) return kRunCommand;
  // The walk may fail after many customers were already handed over, for instance at a damaged
  // index halfway; Abandon tells the sink that what it holds is incomplete and must not become the
  // export.
  if (sink != nullptr) sink->Abandon();
  return CommandFailure(error);
}

// Selection, output name and format are settled in turn, each step returning its own status if it
// is refused, before a sink is made and WalkExport opens the data base. The sink collects during
// the walk and Finish completes it, so a failure up to that call means there is no export to
// report.
int Export(int argc, char** argv) {
  CommandLine line;
  if (const int s = ParseCommandLine(kExport, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  Selection selection;
  if (const int s = ReadSelection(kExport, line, selection); s != kRunCommand) {
    return s;
  }
  std::string name;
  if (const int s = ExportOutput(line, name); s != kRunCommand) return s;
  OutputFormat format = OutputFormat::kNone;
  if (const int s = ExportFormat(line, name, format); s != kRunCommand) {
    return s;
  }
  int status = kExitDone;
  std::string output;
  // With --count output stays empty, which WalkExport reads as having no output to protect.
  if (!selection.count && !HostName(name, output, status)) return status;
  // The sink is null exactly when --count was given. WalkExport tests for that, and the return
  // after the count is printed keeps the Finish call below from meeting a null pointer.
  const std::unique_ptr<ExportSink> sink =
      selection.count ? nullptr : MakeExportSink(format, output);
  int64_t chosen = 0;
  if (const int s =
          WalkExport(line, selection, name, output, sink.get(), chosen);
      s != kRunCommand) {
    return s;
  }
  // A selection of nobody writes nothing; a whole data base of nobody is
  // written as it is.
  if (chosen == 0 && (selection.count || selection.Narrows())) {
    return NobodyChosen();
  }
  if (selection.count) {
    std::cout << CustomerCount(chosen) << "\n";
    return kExitDone;
  }
  std::string error;
  if (!sink->Finish(error)) return CommandFailure(error);
  // When the export itself went to standard output, this line would land in the middle of the
  // user's data, so it is left out there as with -q.
  if (output != "-" && !line.quiet) {
    std::cout << "exported " << chosen << "\n";
  }
  return kExitDone;
}

// --- check -----------------------------------------------------------------

constexpr CommandSyntax kCheck = {
    "check",
    "DB.DAT",
    "Reads the four files read-only, changes nothing and says what is\n"
    "wrong: the headers against the file lengths, the free list, each\n"
    "index's tree rules, every customer in each index once under its key.\n"
    "Exit status: 0 sound; 1 faults found; 2 bad arguments or unreadable\n"
    "files.\n\n"
    "Options:\n",
    {},
    1,
    1};

// The open handle serves for its lock and its path; CheckDataBase is given the path and does its
// own reading. CloseReadOnly must therefore stay after that call, or the files could change under
// the check.
int Check(int argc, char** argv) {
  CommandLine line;
  if (const int s = ParseCommandLine(kCheck, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  // A running ruvbase keeps its files open (and marked as open): reading
  // them now would report what it has not written yet. The lock, held on a
  // read-only handle, keeps ruvbase out while the check reads.
  ReadOnlyDataBase base;
  std::string error;
  if (!OpenNamedReadOnly(line.names[0], base, error)) {
    return CommandFailure(error);
  }
  // The closing lines are collected apart so that -q can drop them, while what the check writes to
  // std::cout directly is shown in either case.
  std::ostringstream closing;
  const CheckSummary summary = CheckDataBase(base.path, std::cout, closing);
  CloseReadOnly(base);
  if (!line.quiet) std::cout << closing.str();
  return summary.faults == 0 ? kExitDone : kExitFaults;
}

// --- rebuild ---------------------------------------------------------------

constexpr ToolOption kRebuildOptions[] = {{"delete-duplicates", 0, false}};

constexpr CommandSyntax kRebuild = {
    "rebuild",
    "DB.DAT [--delete-duplicates]",
    "Makes the three index files anew from the data file. Customers whose\n"
    "code an earlier one has are listed first; the rebuild then stops with\n"
    "nothing changed.\n"
    "Exit status: 0 done; 1 duplicate codes stopped the rebuild; 2 bad\n"
    "arguments or unreadable files.\n\n"
    "Options:\n"
    "      --delete-duplicates   delete those customers and rebuild\n",
    kRebuildOptions,
    1,
    1};

// The rebuild functions are given no path: they work on the data file that OpenToolDataFile left
// open in the tool's shared state. The order is therefore fixed: start the engine, open, rebuild,
// close.
int Rebuild(int argc, char** argv) {
  CommandLine line;
  if (const int s = ParseCommandLine(kRebuild, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  int status = kExitDone;
  DataBasePath db;
  if (!NamedDataBase(line.names[0], db, status)) return status;
  StartToolEngine();
  const OpenOutcome outcome = OpenToolDataFile(db);
  if (outcome != OpenOutcome::kOpened) {
    return CommandFailure(OpenFailureText(outcome, db));
  }
  const bool delete_duplicates = HasOption(line, "delete-duplicates");
  // A server_drive of zero means the data base is plain files, rebuilt from the data file; any
  // other value names a drive mapped to a server, and the work goes through the store.
  const RebuildReport report =
      db.server_drive != '\0'
          ? RebuildThroughStore(delete_duplicates, std::cout)
          : RebuildFromDataFile(delete_duplicates, std::cout);
  CloseToolDataBase();
  // Nothing rebuilt means duplicates stopped it, and this is said even with -q, since the command
  // did not do what was asked. A report of 1 gives "1 duplicate code; nothing changed", one of 3
  // gives "3 duplicate codes; nothing changed".
  if (!report.rebuilt) {
    std::cout << report.duplicates
              << (report.duplicates == 1 ? " duplicate code"
                                         : " duplicate codes")
              << "; nothing changed (--delete-duplicates deletes them)\n";
    return kExitFaults;
  }
  if (!line.quiet) {
    std::cout << "rebuilt: " << CustomerCount(report.keyed);
    // The rebuild did go through at this point, so duplicates above 0 are customers that
    // --delete-duplicates removed; keyed is the number now in the indexes.
    if (report.duplicates > 0) {
      std::cout << ", " << report.duplicates << " deleted as duplicates";
    }
    std::cout << "\n";
  }
  return kExitDone;
}

// --- copy ------------------------------------------------------------------

constexpr ToolOption kCopyOptions[] = {{"replace", 0, false}};

constexpr CommandSyntax kCopy = {
    "copy",
    "FROM.DAT TO.DAT [--replace]",
    "Copies a data base to another, between files and a data base server\n"
    "either way (S:\\SHOP.DAT on a drive mapped to a server), every customer\n"
    "under the same record number, with its keys and indexes made anew. FROM\n"
    "is only read. A TO that exists is refused.\n\n"
    "Exit status: 0 done; 2 bad arguments, a TO that exists, unreadable\n"
    "files.\n\n"
    "Options:\n"
    "      --replace             give up the customers of a TO that exists\n"
    "                            and copy over them\n",
    kCopyOptions,
    2,
    2};

// Both names are resolved before the engine starts, and the second is not tried when the first
// fails, so one bad name gives one message.
int Copy(int argc, char** argv) {
  CommandLine line;
  if (const int s = ParseCommandLine(kCopy, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  int status = kExitDone;
  DataBasePath from;
  DataBasePath to;
  if (!NamedDataBase(line.names[0], from, status) ||
      !NamedDataBase(line.names[1], to, status)) {
    return status;
  }
  StartToolEngine();
  const DataBaseCopy copy = CopyDataBase(from, to, HasOption(line, "replace"));
  // Tested ahead of copied because an existing target gets a message of its own, with the name as
  // typed and the option that helps; every other failure is told by copy.error.
  if (copy.target_exists) {
    return CommandFailure(line.names[1] + " exists; --replace to overwrite it");
  }
  if (!copy.copied) return CommandFailure(copy.error);
  if (!line.quiet)
    std::cout << "copied: " << CustomerCount(copy.customers) << "\n";
  return kExitDone;
}

// --- the commands ----------------------------------------------------------

struct ToolCommand {
  // Points to the same syntax the command parses with, so the name matched in main and the usage
  // line shown cannot drift from what the command accepts.
  const CommandSyntax* syntax;
  // Called with the arguments shifted by one, so argv[0] is the command's name; what it returns
  // becomes the exit status of the program.
  int (*run)(int argc, char** argv);
  const char* summary;
};

// The order here is the order of the usage and the help. The table stores only addresses of the
// syntaxes, so it does not matter that some, like kExport, are filled in at run time: their
// contents are first read once main is running. A new command needs just a line here to be found
// and listed.
const ToolCommand kCommands[] = {
    {&kImport, Import, "add customers from a CSV or vCard file"},
    {&kExport, Export, "write the customers to a file"},
    {&kCheck, Check, "say what is wrong with a data base, changing nothing"},
    {&kRebuild, Rebuild, "make the index files anew"},
    {&kCopy, Copy, "copy a data base between files and a server"},
    {&kDelete, DeleteCustomers, "delete customers by their codes"},
    {&kLabels, Labels, "print mailing labels on label sheets (PDF)"},
    {&kEnvelopes, Envelopes, "print the addresses on envelopes (PDF)"},
    {&kList, List, "print the list of customers (PDF)"},
    {&kSheets, Sheets, "list the label sheets and rolls labels knows"},
    {&kDuplicates, Duplicates, "find the customers who are probably one"},
};

// The caller picks the stream: stderr when the command is missing, so that a script's output stays
// clear of it, and stdout when help was asked for.
void PrintUsage(std::FILE* to) {
  std::fputs("usage: ruvbase-tool COMMAND [OPTIONS] NAMES...\n", to);
  for (const ToolCommand& c : kCommands) {
    std::fprintf(to, "       %s\n", CommandUsage(*c.syntax).c_str());
  }
  std::fputs("       ruvbase-tool --help | --version\n", to);
}

void PrintHelp() {
  PrintUsage(stdout);
  std::printf("\nThe command-line companion of ruvbase.\n\nCommands:\n");
  for (const ToolCommand& c : kCommands) {
    // Names are padded to 12 columns, so import, of 6 letters, is followed by 6 blanks. A name of
    // 12 letters or more would run straight into its summary.
    std::printf("  %-12s%s\n", c.syntax->command, c.summary);
  }
  std::printf(
      "\n%s\nEvery command takes --help, -q (--quiet) and --, which ends the\n"
      "options. 'ruvbase-tool COMMAND --help' tells more; so does\n"
      "ruvbase-tool(1).\n\n"
      "Exit status: 0 done; 1 rows refused (import), faults found (check),\n"
      "duplicate codes that stopped the rebuild, no customers chosen\n"
      "(export, labels, list), unknown codes (delete) or probable\n"
      "duplicates found (duplicates); 2 bad arguments, unreadable files\n"
      "or a damaged index.\n",
      kNames);
}

}  // namespace

// The first argument alone decides: --help, -h and --version are known only in that place, and
// anything else must match a command's name exactly. An option put before the command, such as -q,
// is therefore reported as an unknown command.
int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitBadUse;
  }
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    PrintHelp();
    return kExitDone;
  }
  if (command == "--version") {
    // The version is pasted into the format string by the compiler, so the macro must be a string
    // literal and must hold no percent sign.
    std::printf("ruvbase-tool " RUVBASE_VERSION "\n");
    return kExitDone;
  }
  for (const ToolCommand& c : kCommands) {
    // Drops the program's own name: for "ruvbase-tool check -q DB.DAT" argc goes from 4 to 3 and
    // the command sees check, -q and DB.DAT.
    if (command == c.syntax->command) return c.run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "ruvbase-tool: unknown command '%s'\n", command.c_str());
  std::fputs("Try 'ruvbase-tool --help' for more information.\n", stderr);
  return kExitBadUse;
}
