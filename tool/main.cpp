// ruvbase-tool: the command-line companion of ruvbase. Imports customers,
// exports them, checks a data base and rebuilds its indexes, on the same
// engine and record code as the program.
//
// Exit status: 0 done (check: sound); 1 done with refused rows (import),
// not sound (check), or duplicate codes that stopped the rebuild; 2 bad
// arguments or a file that cannot be read.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "customer/database_state.h"
#include "platform/files.h"
#include "tool/check.h"
#include "tool/data_base.h"
#include "tool/export.h"
#include "tool/import.h"
#include "tool/options.h"
#include "tool/output_file.h"
#include "tool/read_walk.h"
#include "tool/rebuild.h"
#include "tool/sheet_commands.h"

#ifndef RUVBASE_VERSION
// Has to be a string literal: main joins it to the text around it at compile time. The result is a
// printf format, so a percent sign in it would be read as a conversion.
#define RUVBASE_VERSION "0"
#endif

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro under the address sanitizer, while Clang answers through __has_feature.
// That test stands in an #if of its own because a preprocessor without __has_feature could not
// parse the call within a joined condition.
#define RUVBASE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUVBASE_LEAK_CHECKED 1
#endif
#endif

#ifdef RUVBASE_LEAK_CHECKED
// For the leak checker of the sanitizer builds: fontconfig keeps a few
// hundred bytes of its configuration for the whole run and never frees
// them, whatever its callers do, and the C library's newlocale keeps the
// list it makes of LOCPATH. Neither is ours to free; the checker stays
// quiet about them.
extern "C" const char* __lsan_default_suppressions() {
  // One suppression a line: a leak is ignored when the pattern after "leak:" matches a function,
  // source file or module in the stack of its allocation.
  return "leak:libfontconfig.so\nleak:__argz_add_sep\n";
}
// Without this the leak checker prints a table of the suppressions it matched, which would mix
// with the tool's own messages on stderr.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

namespace {

constexpr char kNames[] =
    "DB.DAT is the data file of a data base; its index files .IXC, .IXN and\n"
    ".IXZ stand beside it. Names may be given in the program's DOS form\n"
    "too (C:\\SHOP\\CUST.DAT: drive C is the current directory, other drives\n"
    "are mapped by RUVBASE_DRIVE_<letter>).\n";

// Lines written to stderr, each led by the program's name.
class PrefixedLines : public std::streambuf {
 protected:
  // No put area is ever set, so each character written to the stream arrives here. The prefix is
  // written with the first character of a line, not after the newline before it: "a\nb\n" gets two
  // prefixes and no bare one at the end.
  int overflow(int c) override {
    // With eof there is no character to write. Any value other than eof reports success, so 0
    // keeps the stream good.
    if (c == traits_type::eof()) return 0;
    if (line_start_) std::fputs("ruvbase-tool: ", stderr);
    std::fputc(c, stderr);
    line_start_ = c == '\n';
    return c;
  }

 private:
  // Kept between writes, so a line put together from several << calls gets a single prefix.
  bool line_start_ = true;
};

// The host path of a name given on the command line; false (reported).
bool HostName(const std::string& name, std::string& host, int& status) {
  std::string error;
  if (HostFileName(name, host, error)) return true;
  // The failure's exit status goes out through status, which the caller returns as it is. On
  // success status is left alone.
  status = CommandFailure(error);
  return false;
}

// Opens the data base of the path for a change; false (reported) when it
// cannot be.
bool OpenNamed(const DataBasePath& db, bool create, int& status) {
  // Each command that opens a data base starts the engine first; keep that order in a new one.
  StartToolEngine();
  const OpenOutcome outcome = OpenToolDataBase(db, create);
  // kCreated counts as success beside kOpened, since import may start a data base that was not
  // there.
  if (outcome != OpenOutcome::kOpened && outcome != OpenOutcome::kCreated) {
    // Closed on this path too, so a caller that gets false has nothing left to close and can
    // return at once.
    CloseToolDataBase();
    status = CommandFailure(OpenFailureText(outcome, db));
    return false;
  }
  return true;
}

// --- import ----------------------------------------------------------------

constexpr CommandSyntax kImport = {
    "import",
    "DB.DAT FILE.CSV",
    "Adds the customers of a CSV file (UTF-8, a header row naming the\n"
    "columns CustCode, Date, LastName, FirstName, Company, Street,\n"
    "CityState, Zip, BusPhone, HomePhone, Comments, Attn in any order) with\n"
    "the checks of record entry; creates the data base when it does not\n"
    "exist. FILE.CSV of - is standard input.\n\n"
    "Options:\n",
    {},
    2,
    2};

// Here argv[0] is the command word, not the program, because main moves both arguments on by one.
int Import(int argc, char** argv) {
  CommandLine line;
  // Anything but kRunCommand is already the exit status, and the command must do nothing more.
  if (const int s = ParseCommandLine(kImport, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  int status = kExitDone;
  DataBasePath db;
  std::string input;
  if (!NamedDataBase(line.names[0], db, status)) return status;
  if (!HostName(line.names[1], input, status)) return status;
  std::string csv;
  std::string error;
  // The whole input is read before the data base is opened, so a CSV file that cannot be read does
  // not leave a newly created, empty data base behind.
  if (!ReadInputFile(input, csv, error)) return CommandFailure(error);
  if (!OpenNamed(db, true, status)) return status;
  ImportCounts counts;
  // Declared before the stream that writes through it, so that it is destroyed after the stream.
  PrefixedLines prefixed;
  std::ostream messages(&prefixed);
  const bool whole = ImportCsv(csv, messages, counts, error);
  // Closed whether or not the import ran to its end, and before any of the returns below.
  CloseToolDataBase();
  if (!line.quiet) {
    // Printed even when the import broke off, so the user learns how far it came before reading
    // the error.
    std::cout << "read " << counts.read << ", added " << counts.added
              << ", refused " << counts.refused << ", cut " << counts.cut
              << "\n";
  }
  // A broken-off import outranks refused rows: it ends as a command failure even if rows were
  // refused as well. The message uses the name as the user typed it, not the host path.
  if (!whole) return CommandFailure(line.names[1] + ": " + error);
  return counts.refused > 0 ? kExitFaults : kExitDone;
}

// --- export ----------------------------------------------------------------

constexpr ToolOption kExportOptions[] = {{"order", 'o', true}};

constexpr CommandSyntax kExport = {
    "export",
    "DB.DAT FILE.CSV [--order code|name|zip]",
    "Writes every customer as CSV (a header row with the twelve field\n"
    "names, RFC 4180 quoting, CR LF, UTF-8) in code, name or zip order.\n"
    "Opens the data base read-only. FILE.CSV of - is standard output; a\n"
    "file is written under a temporary name beside it and put in its place\n"
    "when complete.\n\n"
    "Options:\n"
    "  -o, --order code|name|zip   the index whose order to follow (code)\n",
    kExportOptions,
    2,
    2};

int Export(int argc, char** argv) {
  CommandLine line;
  if (const int s = ParseCommandLine(kExport, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  // Stays "code" when the option is not given. The comparison is exact, so "Name" is refused like
  // any unknown word.
  const std::string order_name = OptionValue(line, "order", "code");
  ExportOrder order = ExportOrder::kCode;
  if (order_name == "name") {
    order = ExportOrder::kName;
  } else if (order_name == "zip") {
    order = ExportOrder::kZip;
  } else if (order_name != "code") {
    // Refused before any file is opened or written.
    return CommandBadUse(kExport,
                         "--order takes code, name or zip, not " + order_name);
  }
  int status = kExitDone;
  DataBasePath db;
  std::string output;
  if (!NamedDataBase(line.names[0], db, status)) return status;
  if (!HostName(line.names[1], output, status)) return status;
  StartToolEngine();
  ReadOnlyDataBase base;
  const OpenOutcome outcome = OpenReadOnly(db, base);
  if (outcome != OpenOutcome::kOpened) {
    return CommandFailure(OpenFailureText(outcome, db));
  }
  // All customers are held in memory at once, then made into one CSV text, so memory use grows
  // with the data base.
  std::vector<CustomerRecord> customers;
  int64_t stray = 0;
  std::string error;
  const bool read = ReadCustomers(base, order, customers, stray, error);
  // Closed as soon as the records are in memory: the data base is not held while the output is
  // written, and the failed read below needs no close of its own.
  CloseReadOnly(base);
  // Returns before the output is touched, so a failed read leaves an existing FILE.CSV as it was.
  if (!read) return CommandFailure(error);
  if (!WriteOutputFile(output, CsvText(customers), error)) {
    return CommandFailure(error);
  }
  // With "-" the CSV itself is on standard output, and a count after it would become part of the
  // data.
  if (output != "-" && !line.quiet) {
    std::cout << "exported " << customers.size() << "\n";
  }
  // A warning only: it goes to stderr, is not silenced by --quiet and leaves the exit status at
  // done, since the customers that were found have been written.
  if (stray > 0) {
    std::cerr << "ruvbase-tool: " << stray
              << " index entries led to no customer and were left out; "
                 "'ruvbase-tool check' tells more\n";
  }
  return kExitDone;
}

// --- check -----------------------------------------------------------------

constexpr CommandSyntax kCheck = {
    "check",
    "DB.DAT",
    "Reads the four files read-only, changes nothing and says what is\n"
    "wrong: the headers against the file lengths, the free list, each\n"
    "index's tree rules, every customer in each index once under its key.\n\n"
    "Options:\n",
    {},
    1,
    1};

int Check(int argc, char** argv) {
  CommandLine line;
  if (const int s = ParseCommandLine(kCheck, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  int status = kExitDone;
  DataBasePath db;
  if (!NamedDataBase(line.names[0], db, status)) return status;
  StartToolEngine();
  // A running ruvbase keeps its files open (and marked as open): reading
  // them now would report what it has not written yet. The lock, held on a
  // read-only handle, keeps ruvbase out while the check reads.
  ReadOnlyDataBase base;
  const OpenOutcome outcome = OpenReadOnly(db, base);
  // Names the missing file by its host path. When the outcome is kNoDataFile but the file does
  // exist, the general text below is used instead.
  if (outcome == OpenOutcome::kNoDataFile &&
      !platform::FileExists(DataFileName)) {
    return CommandFailure(DataFileHostPath(db) + ": no such data file");
  }
  if (outcome != OpenOutcome::kOpened) {
    return CommandFailure(OpenFailureText(outcome, db));
  }
  // Holds the closing line apart from the faults: those go straight to standard output as they are
  // found, and --quiet drops only this line.
  std::ostringstream closing;
  // Must run between OpenReadOnly and CloseReadOnly, because the lock lasts only as long as base
  // is open.
  const CheckSummary summary = CheckDataBase(db, std::cout, closing);
  CloseReadOnly(base);
  if (!line.quiet) std::cout << closing.str();
  // The exit status comes from the count of faults, including those counted but not shown, so it
  // does not depend on --quiet.
  return summary.faults == 0 ? kExitDone : kExitFaults;
}

// --- rebuild ---------------------------------------------------------------

constexpr ToolOption kRebuildOptions[] = {{"delete-duplicates", 0, false}};

constexpr CommandSyntax kRebuild = {
    "rebuild",
    "DB.DAT [--delete-duplicates]",
    "Makes the three index files anew from the data file. Customers whose\n"
    "code an earlier one has are listed first; the rebuild then stops with\n"
    "nothing changed.\n\n"
    "Options:\n"
    "      --delete-duplicates   delete those customers and rebuild\n",
    kRebuildOptions,
    1,
    1};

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
  // Only kOpened goes on: a rebuild needs a data file that is already there, unlike import, where
  // OpenNamed accepts a new one too.
  if (outcome != OpenOutcome::kOpened) {
    return CommandFailure(OpenFailureText(outcome, db));
  }
  // The duplicates are listed on standard output during this call, ahead of the summary lines
  // below.
  const RebuildReport report =
      RebuildFromDataFile(HasOption(line, "delete-duplicates"), std::cout);
  CloseToolDataBase();
  // Written with or without --quiet, and the command ends with the faults status so that a script
  // notices that the index files were not remade.
  if (!report.rebuilt) {
    std::cout << report.duplicates
              << (report.duplicates == 1 ? " duplicate code"
                                         : " duplicate codes")
              << "; nothing changed (--delete-duplicates deletes them)\n";
    return kExitFaults;
  }
  if (!line.quiet) {
    std::cout << "rebuilt: " << CustomerCount(report.keyed);
    // Duplicates left in the report of a finished rebuild are the ones deleted. With 5 keyed and 2
    // duplicates the line reads "rebuilt: 5 customers, 2 deleted as duplicates".
    if (report.duplicates > 0) {
      std::cout << ", " << report.duplicates << " deleted as duplicates";
    }
    std::cout << "\n";
  }
  return kExitDone;
}

// --- the commands ----------------------------------------------------------

struct ToolCommand {
  // The command word and its usage come from here, so the dispatch in main, the usage lines and
  // the command's own option parsing share one spelling. Only the pointer is kept: the syntax must
  // live for the whole run.
  const CommandSyntax* syntax;
  // Returns the exit status of the program.
  int (*run)(int argc, char** argv);
  const char* summary;
};

// A new command needs just a row here to be found by main and shown in the help, which follows
// this order.
const ToolCommand kCommands[] = {
    {&kImport, Import, "add customers from a CSV file"},
    {&kExport, Export, "write the customers to a file"},
    {&kCheck, Check, "say what is wrong with a data base, changing nothing"},
    {&kRebuild, Rebuild, "make the index files anew"},
    {&kLabels, Labels, "print mailing labels on label sheets (PDF)"},
    {&kList, List, "print the list of customers (PDF)"},
    {&kSheets, Sheets, "list the label sheets labels knows"},
};

// The caller picks the stream: standard output when help was asked for, stderr when the arguments
// were wrong.
void PrintUsage(std::FILE* to) {
  std::fputs("usage: ruvbase-tool COMMAND [OPTIONS] NAMES...\n", to);
  for (const ToolCommand& c : kCommands) {
    // The seven blanks are the width of "usage: ", which lines the commands up under the first
    // line.
    std::fprintf(to, "       ruvbase-tool %s %s\n", c.syntax->command,
                 c.syntax->usage);
  }
  std::fputs("       ruvbase-tool --help | --version\n", to);
}

void PrintHelp() {
  PrintUsage(stdout);
  std::printf("\nThe command-line companion of ruvbase.\n\nCommands:\n");
  for (const ToolCommand& c : kCommands) {
    // The name is padded to nine columns: "rebuild" gets two blanks after it, while a name of nine
    // letters or more would run into its summary.
    std::printf("  %-9s%s\n", c.syntax->command, c.summary);
  }
  std::printf(
      "\n%s\nEvery command takes --help, -q (--quiet) and --, which ends the\n"
      "options. 'ruvbase-tool COMMAND --help' tells more; so does\n"
      "ruvbase-tool(1).\n\n"
      "Exit status: 0 done; 1 rows refused (import), faults found (check)\n"
      "or duplicate codes that stopped the rebuild; 2 bad arguments or\n"
      "unreadable files.\n",
      kNames);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitBadUse;
  }
  const std::string command = argv[1];
  // Looked at only as the first argument. A --help after a command word is passed on and gives
  // that command's help.
  if (command == "--help" || command == "-h") {
    PrintHelp();
    return kExitDone;
  }
  if (command == "--version") {
    std::printf("ruvbase-tool " RUVBASE_VERSION "\n");
    return kExitDone;
  }
  for (const ToolCommand& c : kCommands) {
    // The command word becomes argv[0] of the command: "ruvbase-tool check X.DAT" has argc 3 here,
    // and Check gets argc 2 with "check" and "X.DAT".
    if (command == c.syntax->command) return c.run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "ruvbase-tool: unknown command '%s'\n", command.c_str());
  std::fputs("Try 'ruvbase-tool --help' for more information.\n", stderr);
  return kExitBadUse;
}
