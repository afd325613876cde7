/*
 * Runs the labels, envelopes, list and sheets commands. The first three read their options into
 * one SheetOptions, settle the page format, and call MakeDocument with callbacks that start the
 * layout, add a customer and finish it. MakeDocument opens the data base, walks the selection,
 * draws pages into a PageDocument and closes the destination, which is a file, standard output or
 * the spooler. The order matters: the document begins with the first chosen customer, and the
 * picture is written only once the document is in place. The sheets command only prints a table of
 * the built-in sheets.
 */
#include "tool/sheets/sheet_commands.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/state/app_state.h"
#include "base/text.h"
#include "config/state/settings.h"
#include "customer/state/customer_record.h"
#include "output/state/label_text.h"
#include "output/state/list_line.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "tool/cli/output_format.h"
#include "tool/contacts/text_input.h"
#include "tool/files/data_base.h"
#include "tool/files/output_file.h"
#include "tool/files/read_walk.h"
#include "tool/mailing/selection.h"
#include "tool/maintenance/check.h"
#include "tool/sheets/envelope_pages.h"
#include "tool/sheets/envelopes.h"
#include "tool/sheets/label_sheets.h"
#include "tool/sheets/list_pages.h"
#include "tool/sheets/page_output.h"
#include "tool/sheets/sheets.h"
#include "tool/sheets/text_layout.h"

namespace {

// Least --size in points; with kMaxSize the range ReadLabelOptions accepts, both ends included.
constexpr double kMinSize = 4;
// Keeps the cast of --start to int in range; Labels holds the number to the positions of the
// chosen sheet.
constexpr double kMaxStart = 1e6;
constexpr double kMaxSize = 72;
// Also the limit for envelope and return address files: 1,048,576 bytes.
constexpr size_t kMaxSheetFileBytes = 1 << 20;  // a few lines of text

constexpr char kLabelsIntro[] =
    "Writes the customers' mailing labels, in the label layout of ruvbase,\n"
    "on sheets of laser or inkjet labels: across, then down, a new sheet\n"
    "after the last row. 'ruvbase-tool sheets' lists the sheets;\n"
    "ruvbase-tool(1) tells the sheet file's format. A line too wide for its\n"
    "label is set smaller, then cut; stderr says how many labels were cut.\n";

constexpr char kEnvelopesIntro[] =
    "Writes one envelope a page, the page the envelope itself in landscape,\n"
    "with the customer's address in the label layout of ruvbase where the\n"
    "post reads it: on US envelopes in the optical read area, clear of the\n"
    "barcode strip; on DL, C6, C5 and C4 in the window of a window envelope,\n"
    "so that plain and window envelopes take the same print. A line too wide\n"
    "is set smaller, then cut; stderr says how many envelopes were cut.\n";

constexpr char kListIntro[] =
    "Writes the printed list of ruvbase (header lines, page numbers,\n"
    "columns) as pages for a laser or inkjet printer, on the paper of\n"
    "--paper, else of the locale, else A4.\n";

// Shared by the three commands that make a document. Each help text places it between its own
// introduction and kSelectionHelp, so the option list opened at its end goes on with the
// selection's options and then the command's own.
constexpr char kCommonHelp[] =
    "Without -o the document goes to standard output unless that is a\n"
    "terminal. The name of -o chooses the format: .pdf, .ps, or .png for\n"
    "a picture of the first page; another name gives PDF (PostScript with\n"
    "--ps), and a name that says another format than --ps is refused.\n"
    "--from and --to take the first and last key of the order, both\n"
    "inclusive and compared as the index compares (upper case, a prefix):\n"
    "a code, a zip code, or a name as LAST or LAST,FIRST (--from c --to c\n"
    "takes every last name that begins with C; --to SMITH, takes in every\n"
    "Smith and no Smithers). --where, --since and --before choose among\n"
    "them (all must hold); --count makes nothing and says how many. The\n"
    "data base is only read. Exit status: 0 done; 1 no customers chosen\n"
    "(no document, no print job); 2 bad arguments, unreadable files, a\n"
    "damaged index, a failed write or a spooler that refused the job.\n\n"
    "Options:\n"
    "  -o, --output FILE     the document (- for standard output)\n"
    "      --print           to the spooler (lp) instead\n"
    "      --queue NAME      the spooler's printer (lp -d NAME)\n"
    "      --ps              PostScript instead of PDF\n"
    "      --preview FILE    the first page as a PNG picture (alone without\n"
    "                        -o or --print)\n";

constexpr char kLabelsOptionsHelp[] =
    "      --sheet NAME      a built-in sheet ('ruvbase-tool sheets')\n"
    "      --sheet-file FILE a sheet of your own\n"
    "      --start N         the first label on the first sheet (from 1)\n"
    "      --font NAME       the font family (DejaVu Sans)\n"
    "      --size PT         the text size (10; 4 to 72)\n"
    "      --outline         draws the labels' edges (a test print)\n";

constexpr char kEnvelopesOptionsHelp[] =
    "      --envelope SIZE   10 (US No. 10), monarch, DL, C6, C5 or C4\n"
    "      --envelope-file FILE  an envelope of your own, in place of\n"
    "                        --envelope\n"
    "      --return-address FILE  up to five lines of UTF-8 text, set small\n"
    "                        at the top left\n"
    "      --upper           the address in upper case\n"
    "      --font NAME       the font family (DejaVu Sans)\n"
    "      --size PT         the text size (10; 4 to 72)\n";

constexpr char kListOptionsHelp[] = "      --paper PAPER     a4 or letter\n";

// The three help strings are built before main, in the order they stand here. The CommandSyntax
// objects further down keep pointers from c_str(), so these strings must stay above them in this
// file and must not change afterwards.
const std::string kLabelsHelp = std::string(kLabelsIntro) + "\n" + kCommonHelp +
                                kSelectionHelp + kLabelsOptionsHelp;
const std::string kEnvelopesHelp = std::string(kEnvelopesIntro) + "\n" +
                                   kCommonHelp + kSelectionHelp +
                                   kEnvelopesOptionsHelp;
const std::string kListHelp = std::string(kListIntro) + "\n" + kCommonHelp +
                              kSelectionHelp + kListOptionsHelp;

// Each entry gives the long name, the short letter or 0, and whether a value follows. The read
// functions look options up by these names as strings, so a name changed here must change there
// too, and in the help text.
constexpr ToolOption kLabelOwnOptions[] = {
    {"output", 'o', true},   {"print", 0, false},   {"queue", 0, true},
    {"ps", 0, false},        {"preview", 0, true},  {"sheet", 0, true},
    {"sheet-file", 0, true}, {"start", 0, true},    {"font", 0, true},
    {"size", 0, true},       {"outline", 0, false},
};
constexpr ToolOption kEnvelopeOwnOptions[] = {
    {"output", 'o', true},      {"print", 0, false},
    {"queue", 0, true},         {"ps", 0, false},
    {"preview", 0, true},       {"envelope", 0, true},
    {"envelope-file", 0, true}, {"return-address", 0, true},
    {"upper", 0, false},        {"font", 0, true},
    {"size", 0, true},
};
constexpr ToolOption kListOwnOptions[] = {
    {"output", 'o', true}, {"print", 0, false},  {"queue", 0, true},
    {"ps", 0, false},      {"preview", 0, true}, {"paper", 0, true},
};
constexpr auto kLabelOptions = WithSelectionOptions(kLabelOwnOptions);
constexpr auto kListOptions = WithSelectionOptions(kListOwnOptions);
constexpr auto kEnvelopeOptions = WithSelectionOptions(kEnvelopeOwnOptions);

// The options of labels and list as the commands use them.
struct SheetOptions {
  std::string name;  // the data base as given
  // Goes back to false for -o FILE.png, which makes a picture and no document.
  bool has_output = false;
  std::string output;       // a host path, or "-"
  std::string output_name;  // as given
  bool postscript = false;
  std::string preview;       // a host path
  std::string preview_name;  // as given
  bool print = false;
  std::string queue;
  std::string media;  // the spooler's paper (lp -o media=...), or empty
  Selection selection;
  // labels
  std::string sheet;
  std::string sheet_file;
  // Counted from 1; Labels passes start - 1 as the positions to skip.
  int start = 1;
  LabelStyle style;
  // envelopes
  std::string envelope;
  std::string envelope_file;
  std::string return_address;
  bool upper = false;
  // list
  std::string paper;
  bool quiet = false;
};

// Takes the whole text as one finite number: "10.5" passes, while "", "10pt", "inf" and "nan"
// fail. The range is the caller's to check, and value is overwritten even on failure.
bool ParseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && std::isfinite(value);
}

// Where the document goes: -o, --print, --queue, --ps, --preview.
// kRunCommand, or the status of a bad use (reported).
int ReadDestinationOptions(const CommandSyntax& syntax, const CommandLine& line,
                           SheetOptions& o) {
  o.has_output = HasOption(line, "output");
  std::string error;
  o.output_name = OptionValue(line, "output", "");
  if (o.has_output && !HostFileName(o.output_name, o.output, error)) {
    return CommandFailure(error);
  }
  o.print = HasOption(line, "print");
  o.queue = OptionValue(line, "queue", "");
  const bool has_preview = HasOption(line, "preview");
  o.preview_name = OptionValue(line, "preview", "");
  if (has_preview && !HostFileName(o.preview_name, o.preview, error)) {
    return CommandFailure(error);
  }
  // The formats: --ps, else the name of -o; the picture is a PNG.
  OutputFormat format =
      HasOption(line, "ps") ? OutputFormat::kPostScript : OutputFormat::kNone;
  OutputFormat picture = OutputFormat::kPng;
  // The format given by --ps goes in and the chosen one comes out in the same variable. Without -o
  // it stays kNone unless --ps is given, and kNone ends as PDF.
  if ((o.has_output &&
       !ChooseFormat(o.output_name, format, kPageFormats, format, error)) ||
      (has_preview && !ChooseFormat(o.preview_name, OutputFormat::kPng,
                                    kPageFormats, picture, error))) {
    return CommandBadUse(syntax, error);
  }
  o.postscript = format == OutputFormat::kPostScript;
  if (o.print && o.has_output) {
    return CommandBadUse(syntax, "--print and -o exclude each other");
  }
  if (!o.print && HasOption(line, "queue")) {
    return CommandBadUse(syntax, "--queue goes with --print");
  }
  if (format == OutputFormat::kPng) {
    // -o FILE.png: the picture of the first page alone.
    if (has_preview) {
      return CommandBadUse(syntax,
                           "-o FILE.png and --preview exclude each other");
    }
    // Turns the request into a preview without a document: with has_output false and preview set,
    // OpenDestination opens nothing and MakeDocument passes a null output to the document.
    o.has_output = false;
    o.preview = o.output;
    o.preview_name = o.output_name;
  }
  return kRunCommand;
}

// The options of labels (list has none of them): the sheet, --start and
// the style. kRunCommand, or the status of a bad use (reported).
int ReadLabelOptions(const CommandSyntax& syntax, const CommandLine& line,
                     SheetOptions& o) {
  // Envelopes and list come through here too; an option their tables do not hold counts as not
  // given and keeps its default.
  o.sheet = OptionValue(line, "sheet", "");
  o.sheet_file = OptionValue(line, "sheet-file", "");
  std::string error;
  if (!o.sheet_file.empty() &&
      !HostFileName(o.sheet_file, o.sheet_file, error)) {
    return CommandFailure(error);
  }
  double number = 0;
  if (HasOption(line, "start")) {
    // The text is parsed first, since the later tests read number. 2.5 fails the floor test, 0 the
    // lower bound, and 1000001 the upper one.
    if (!ParseNumber(OptionValue(line, "start", ""), number) || number < 1 ||
        number != std::floor(number) || number > kMaxStart) {
      return CommandBadUse(syntax, "--start takes a label position from 1");
    }
    o.start = static_cast<int>(number);
  }
  o.style.font = OptionValue(line, "font", o.style.font);
  if (HasOption(line, "size")) {
    // 3.9 and 72.5 are refused, 4 and 72 are taken; without --size the style keeps its 10 points.
    if (!ParseNumber(OptionValue(line, "size", ""), number) ||
        number < kMinSize || number > kMaxSize) {
      return CommandBadUse(syntax, "--size takes 4 to 72 points");
    }
    o.style.size = number;
  }
  o.style.outline = HasOption(line, "outline");
  o.envelope = OptionValue(line, "envelope", "");
  o.envelope_file = OptionValue(line, "envelope-file", "");
  o.return_address = OptionValue(line, "return-address", "");
  o.upper = HasOption(line, "upper");
  if ((!o.envelope_file.empty() &&
       !HostFileName(o.envelope_file, o.envelope_file, error)) ||
      (!o.return_address.empty() &&
       !HostFileName(o.return_address, o.return_address, error))) {
    return CommandFailure(error);
  }
  return kRunCommand;
}

// Takes the options shared by labels and list, and those of the command;
// kRunCommand when it is to run, else the exit status (after --help or a
// bad use, reported).
int ReadOptions(const CommandSyntax& syntax, int argc, char** argv,
                SheetOptions& o) {
  CommandLine line;
  if (const int s = ParseCommandLine(syntax, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  o.name = line.names[0];
  o.quiet = line.quiet;
  if (const int s = ReadSelection(syntax, line, o.selection);
      s != kRunCommand) {
    return s;
  }
  if (const int s = ReadDestinationOptions(syntax, line, o); s != kRunCommand) {
    return s;
  }
  if (const int s = ReadLabelOptions(syntax, line, o); s != kRunCommand) {
    return s;
  }
  o.paper = OptionValue(line, "paper", "");
  // Checked here so that List can look the paper up without testing for failure.
  if (!o.paper.empty() && o.paper != "a4" && o.paper != "letter") {
    return CommandBadUse(syntax, "--paper takes a4 or letter, not " + o.paper);
  }
  return kRunCommand;
}

// Where the document goes: a file replaced when complete or a device or
// FIFO written in place (tool/files/output_file.h), standard output, the
// spooler (through a nameless scratch file), or nowhere (only the picture).
struct Destination {
  // False when only the picture is made; output is then never begun, and must be neither committed
  // nor abandoned.
  bool document = false;
  OutputFile output;
  std::string title;  // the print job's: the document's name ("CUST labels")
};

bool OpenDestination(const SheetOptions& o, Destination& d,
                     std::string& error) {
  // Standard output is meant by -o - and also when neither -o, --print nor a preview names another
  // place. A preview alone therefore makes no document.
  const bool to_stdout = (o.has_output && o.output == "-") ||
                         (!o.has_output && !o.print && o.preview.empty());
  // Tested before anything is begun, so that no document bytes reach the screen and nothing has to
  // be undone.
  if (to_stdout && platform::StandardOutputIsTerminal()) {
    error =
        "standard output is a terminal: give -o FILE.pdf, --print or "
        "--preview FILE.png";
    return false;
  }
  if (!to_stdout && !o.print && !o.has_output) return true;  // the picture
  d.document = true;
  // Spool later rewinds this file and hands its descriptor to lp, so it has to stay open until
  // then.
  if (o.print) return BeginScratchOutput(d.output, error);
  return BeginOutputFile(to_stdout ? "-" : o.output, d.output, error);
}

// Hands the spooled document (the open file fd) to lp under the title;
// false (reason in error) when it refused or could not be run.
bool Spool(const SheetOptions& o, int fd, const std::string& title,
           std::string& error) {
  // -s keeps lp from printing its request id and -t sets the job's title; --queue and the paper
  // add their options only when they are set.
  std::vector<std::string> lp = {"lp", "-s", "-t", title};
  if (!o.queue.empty()) {
    lp.push_back("-d");
    lp.push_back(o.queue);
  }
  if (!o.media.empty()) {
    lp.push_back("-o");
    lp.push_back("media=" + o.media);
  }
  // Writing left the file offset at the end, and lp would start from that same offset: without the
  // rewind it would read an empty job.
  if (lseek(fd, 0, SEEK_SET) != 0) {
    error = std::string("cannot read the print job: ") + std::strerror(errno);
    return false;
  }
  // lp reads the job from its standard input.
  const int status = platform::RunProgram(lp, error, fd);
  // A positive status is lp's own exit status and needs a message made here; any other failure
  // keeps what RunProgram left in error.
  if (status > 0) {
    error = "the spooler refused the job (lp exit status " +
            std::to_string(status) + ")";
  }
  return status == 0;
}

// Closes the destination: the file put in place, or the job handed to the
// spooler. False (reason in error) when that failed; a failed document is
// never put in place.
bool CloseDestination(const SheetOptions& o, Destination& d, bool written,
                      std::string& error) {
  // Without a document there is nothing to commit; written then tells whether the walk and the
  // drawing succeeded.
  if (!d.document) return written;
  if (!written) {
    AbandonOutputFile(d.output);
    return false;
  }
  if (!CommitOutputFile(d.output, error)) return false;
  if (!o.print) return true;
  // The job is spooled only after the commit has succeeded. The scratch file is abandoned after lp
  // has returned, whether it took the job or not.
  const bool spooled = Spool(o, d.output.work.fd, d.title, error);
  AbandonOutputFile(d.output);
  return spooled;
}

// Opens the data base named by the command line for reading; kRunCommand
// when it is open, else the exit status.
int OpenForOutput(const SheetOptions& o, ReadOnlyDataBase& base) {
  int status = kExitDone;
  DataBasePath db;
  if (!NamedDataBase(o.name, db, status)) return status;
  StartToolEngine();
  const OpenOutcome outcome = OpenReadOnly(db, base);
  if (outcome != OpenOutcome::kOpened) {
    return CommandFailure(OpenFailureText(outcome, db));
  }
  // MakeDocument builds the print job's title from this global, so it may do that only after this
  // function has returned kRunCommand.
  DataBaseName = UpperCase(db.base);
  SortKey = static_cast<char>(o.selection.order);
  return kRunCommand;
}

// What a document holds, for its summary line ("43 labels on 2 sheets").
struct DocumentUnits {
  const char* document;  // what the document is, in its name ("labels")
  const char* item;      // one customer in it, and its plural
  const char* items;
  const char* page;
  const char* pages;
};

// --count: the customers the selection takes counted in one walk, nothing
// made; says count_text of their number, or that nobody was chosen. The
// exit status.
int CountDocument(const SheetOptions& o,
                  const std::function<std::string(int64_t)>& count_text) {
  ReadOnlyDataBase base;
  if (const int s = OpenForOutput(o, base); s != kRunCommand) return s;
  SelectionCounts counts;
  WalkCounts walk_counts;
  std::string error;
  // The visitor does nothing: the walk applies the same selection as the real run and leaves the
  // number in counts.chosen.
  const bool walked = WalkSelection(
      base, o.selection, [](const CustomerRecord&, int32_t) {}, counts,
      walk_counts, error);
  CloseReadOnly(base);
  if (!walked) return CommandFailure(error);
  if (counts.chosen == 0) return NobodyChosen();
  std::cout << count_text(counts.chosen) << "\n";
  return kExitDone;
}

// Opens the data base and what the document needs, makes the document on
// its pages of width x height points, adds each customer of the walk to it
// (start first, then each, then finish) and puts the document where it
// goes, saying what it holds unless quiet or the document is on standard
// output; the exit status. With --count only count_text is said.
int MakeDocument(const SheetOptions& o, PageDocument& document, double width,
                 double height, const DocumentUnits& units,
                 const std::function<std::string(int64_t)>& count_text,
                 const std::function<void()>& start,
                 const std::function<void(const CustomerRecord&)>& each,
                 const std::function<void()>& finish) {
  // Comes before any output is opened, so --count with -o or --print creates and spools nothing.
  if (o.selection.count) return CountDocument(o, count_text);
  ReadOnlyDataBase base;
  if (const int s = OpenForOutput(o, base); s != kRunCommand) return s;
  // Neither the document nor the picture may go over the data base's own
  // files: the walk reads them.
  int status = kRunCommand;
  if (o.has_output) {
    // Has to come before OpenDestination begins the output. The base is already open here because
    // the check needs its path.
    status = RefuseDataBaseFile(base.path, o.output_name, o.output);
  }
  if (status == kRunCommand && !o.preview.empty()) {
    status = RefuseDataBaseFile(base.path, o.preview_name, o.preview);
  }
  if (status != kRunCommand) {
    CloseReadOnly(base);
    return status;
  }
  Destination d;
  d.title = DataBaseName + " " + units.document;
  std::string error;
  if (!OpenDestination(o, d, error)) {
    CloseReadOnly(base);
    return CommandFailure(error);
  }
  // The document begins with its first customer: a selection of nobody
  // makes none (no file, no print job, no picture).
  bool started = false;
  SelectionCounts counts;
  WalkCounts walk_counts;
  const bool walked = WalkSelection(
      base, o.selection,
      [&](const CustomerRecord& customer, int32_t) {
        if (!started) {
          document.Start(
              o.postscript ? PageFormat::kPostScript : PageFormat::kPdf, width,
              height, d.document ? &d.output : nullptr, o.preview);
          start();
          started = true;
        }
        // With the picture alone, pages stop being wanted once the first is drawn. The walk still
        // runs to its end, but later customers are not laid out.
        if (document.WantsPages()) each(customer);
      },
      counts, walk_counts, error);
  CloseReadOnly(base);
  // Two cases end here: a walk that failed before its first customer and one that chose nobody. A
  // begun output is given up in both, and the failed walk's reason goes before the message that
  // nobody was chosen.
  if (!started) {
    if (d.document) AbandonOutputFile(d.output);
    if (!walked) return CommandFailure(error);
    return NobodyChosen();
  }
  // The layout puts out its last page here, so this must precede document.Finish, which closes the
  // cairo surface.
  finish();
  std::string write_error;
  // Finish is the left operand, so it runs even after a failed walk and releases the cairo
  // objects; only then does walked decide.
  const bool written = document.Finish(write_error) && walked;
  // Comes after the last page is drawn, since the painters use the fonts up to then.
  CloseTextFonts();
  // A failed walk keeps its own reason; otherwise error takes the writer's, which is empty on
  // success.
  if (walked) error = write_error;
  // A damaged index leaves no document (none is spooled either, and no
  // picture is written).
  if (!CloseDestination(o, d, written, error)) {
    document.FinishPicture(false, error);
    return CommandFailure(error);
  }
  if (!document.FinishPicture(true, error)) return CommandFailure(error);
  // Without a document only the picture was made, from the first page.
  const bool whole = o.print || (o.has_output && o.output != "-");
  if (whole && !o.quiet) {
    const int pages = document.Pages();
    std::cout << counts.chosen << " "
              << (counts.chosen == 1 ? units.item : units.items) << " on "
              << pages << " " << (pages == 1 ? units.page : units.pages)
              << "\n";
  }
  return kExitDone;
}

// Fills sheet from the built-in table or from a file; exactly one of the two must be named. On
// false, error holds the one line the caller reports.
bool ReadSheet(const SheetOptions& o, Sheet& sheet, std::string& error) {
  if (!o.sheet.empty() && !o.sheet_file.empty()) {
    error = "--sheet and --sheet-file exclude each other";
    return false;
  }
  if (o.sheet.empty() && o.sheet_file.empty()) {
    error = "give --sheet NAME or --sheet-file FILE";
    return false;
  }
  if (!o.sheet.empty()) {
    if (FindSheet(o.sheet, sheet)) return true;
    error = "no sheet " + o.sheet + " ('ruvbase-tool sheets' lists them)";
    return false;
  }
  std::string text;
  if (!ReadInputFile(o.sheet_file, kMaxSheetFileBytes, text, error)) {
    return false;
  }
  if (ParseSheetFile(text, sheet, error)) return true;
  error = o.sheet_file + ": " + error;
  return false;
}

// Works as ReadSheet does, but an unknown size is answered with the names of the built-in
// envelopes.
bool ReadEnvelope(const SheetOptions& o, Envelope& envelope,
                  std::string& error) {
  if (!o.envelope.empty() && !o.envelope_file.empty()) {
    error = "--envelope and --envelope-file exclude each other";
    return false;
  }
  if (o.envelope.empty() && o.envelope_file.empty()) {
    error = "give --envelope SIZE or --envelope-file FILE";
    return false;
  }
  if (!o.envelope.empty()) {
    if (FindEnvelope(o.envelope, envelope)) return true;
    error = "no envelope " + o.envelope + " (";
    for (const Envelope& e : BuiltInEnvelopes()) {
      if (e.name != BuiltInEnvelopes().front().name) error += ", ";
      error += e.name;
    }
    error += ")";
    return false;
  }
  std::string text;
  if (!ReadInputFile(o.envelope_file, kMaxSheetFileBytes, text, error)) {
    return false;
  }
  if (ParseEnvelopeFile(text, envelope, error)) return true;
  error = o.envelope_file + ": " + error;
  return false;
}

// The lines of --return-address (UTF-8, at most five, the blank ones at
// the end dropped) in code page 437; false with the reason in error.
bool ReadReturnAddress(const SheetOptions& o, std::vector<std::string>& lines,
                       std::string& error) {
  lines.clear();
  if (o.return_address.empty()) return true;
  std::string text;
  if (!ReadInputFile(o.return_address, kMaxSheetFileBytes, text, error)) {
    return false;
  }
  std::istringstream input(text);
  std::string line;
  int number = 0;
  while (std::getline(input, line)) {
    ++number;
    // getline drops the line feed only; a file with CR LF endings would keep a control character
    // at each line's end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The mark some editors put at the start of a UTF-8 file.
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    const platform::Utf8Conversion cp437 = platform::Utf8ToCp437(line);
    if (cp437.fault != platform::Utf8Fault::kNone) {
      error = o.return_address + ": line " + std::to_string(number) +
              (cp437.fault == platform::Utf8Fault::kNotUtf8 ? ": not UTF-8 text"
               : cp437.fault == platform::Utf8Fault::kControl
                   ? ": a control character"
                   : ": a character the labels' code page does not have");
      return false;
    }
    lines.push_back(cp437.text);
  }
  // Removed before the count below, so five lines followed by empty ones pass. A line of spaces
  // counts as blank, and one between filled lines stays and counts.
  while (!lines.empty() &&
         lines.back().find_first_not_of(' ') == std::string::npos) {
    lines.pop_back();
  }
  if (lines.size() > kReturnLines) {
    error = o.return_address + ": more than " + std::to_string(kReturnLines) +
            " lines";
    return false;
  }
  return true;
}

// Rounds to thousandths of an inch or hundredths of a millimetre before printing; %g then drops
// trailing zeros. With inches, 189 points are 2625 thousandths and print as 2.625, and 72 points
// print as 1.
std::string Length(double points, bool inches) {
  char text[32];
  std::snprintf(text, sizeof text, "%g",
                std::round(points / (inches ? kPointsPerInch / 1000
                                            : kPointsPerMm / 100)) /
                    (inches ? 1000 : 100));
  return text;
}

}  // namespace

const CommandSyntax kLabels = {
    "labels",
    "DB.DAT (--sheet NAME | --sheet-file FILE) [OPTIONS]",
    kLabelsHelp.c_str(),
    kLabelOptions,
    1,
    1};

const CommandSyntax kList = {
    "list", "DB.DAT [OPTIONS]", kListHelp.c_str(), kListOptions, 1, 1};

const CommandSyntax kEnvelopes = {"envelopes",
                                  "DB.DAT --envelope SIZE [OPTIONS]",
                                  kEnvelopesHelp.c_str(),
                                  kEnvelopeOptions,
                                  1,
                                  1};

const CommandSyntax kSheets = {
    "sheets",
    "",
    "Lists the built-in label sheets of 'ruvbase-tool labels --sheet'.\n\n"
    "Options:\n",
    {},
    0,
    0};

// The sheet and --start are settled before MakeDocument opens the data base, so a bad one costs no
// walk. The callbacks hold references to sheet, o and labels, which live on this stack until
// MakeDocument returns.
int Labels(int argc, char** argv) {
  SheetOptions o;
  if (const int s = ReadOptions(kLabels, argc, argv, o); s != kRunCommand) {
    return s;
  }
  Sheet sheet;
  std::string error;
  if (!ReadSheet(o, sheet, error)) return CommandBadUse(kLabels, error);
  // The last position is allowed: on a sheet of 30, --start 30 leaves 29 empty and 31 is refused.
  // LabelSheets counts on this, as it indexes its page with start - 1.
  if (o.start > SheetPositions(sheet)) {
    return CommandBadUse(kLabels, "--start " + std::to_string(o.start) +
                                      " is beyond the " +
                                      std::to_string(SheetPositions(sheet)) +
                                      " labels of sheet " + sheet.name);
  }
  // Set before MakeDocument, because Spool turns it into lp's media option.
  o.media = SheetMedia(sheet);
  PageDocument document;
  LabelSheets labels(document);
  const int status = MakeDocument(
      o, document, sheet.page_width, sheet.page_height,
      {"labels", "label", "labels", "sheet", "sheets"},
      [&](int64_t chosen) {
        // The sheets the labels fill, from the first position of --start.
        const int64_t per_sheet = SheetPositions(sheet);
        // Rounds up with the skipped positions counted in: 3 labels from --start 29 on sheets of
        // 30 give (28 + 3 + 29) / 30 = 2. The sum is 64 bits wide, as chosen is.
        const int64_t sheets =
            (o.start - 1 + chosen + per_sheet - 1) / per_sheet;
        return std::to_string(chosen) + (chosen == 1 ? " label" : " labels") +
               " on " + std::to_string(sheets) +
               (sheets == 1 ? " sheet" : " sheets");
      },
      [&] {
        // A missing font is only a warning: the run goes on with the substitute. Start runs at the
        // first customer, so an empty selection says nothing about fonts.
        if (!labels.Start(sheet, o.style, o.start - 1)) {
          std::cerr << "ruvbase-tool: no font " << o.style.font
                    << " on this system; a similar one stands in\n";
        }
      },
      [&](const CustomerRecord& c) { labels.Add(LabelLines(c)); },
      [&] { labels.Finish(); });
  // Stays 0 when no label was started. The message goes to stderr, apart from a document on
  // standard output, and leaves the exit status alone.
  if (const int cut = labels.Cut(); cut > 0) {
    std::cerr << "ruvbase-tool: " << cut
              << (cut == 1 ? " label was" : " labels were")
              << " cut to fit the sheet\n";
  }
  return status;
}

// Follows the path of Labels with an envelope as the page. The return address is read once, before
// the data base is opened, so a bad file stops the run early.
int Envelopes(int argc, char** argv) {
  SheetOptions o;
  if (const int s = ReadOptions(kEnvelopes, argc, argv, o); s != kRunCommand) {
    return s;
  }
  Envelope envelope;
  EnvelopeStyle style;
  std::string error;
  if (!ReadEnvelope(o, envelope, error)) {
    return CommandBadUse(kEnvelopes, error);
  }
  if (!ReadReturnAddress(o, style.return_address, error)) {
    return CommandFailure(error);
  }
  style.text = o.style;
  style.upper = o.upper;
  o.media = envelope.media;
  PageDocument document;
  EnvelopePages envelopes(document);
  const int status = MakeDocument(
      o, document, envelope.width, envelope.height,
      {"envelopes", "envelope", "envelopes", "page", "pages"},
      [](int64_t chosen) {
        return std::to_string(chosen) +
               (chosen == 1 ? " envelope" : " envelopes");
      },
      [&] {
        if (!envelopes.Start(envelope, style)) {
          std::cerr << "ruvbase-tool: no font " << o.style.font
                    << " on this system; a similar one stands in\n";
        }
        // Asked right after Start, as the return address is the same for the whole run: one
        // message, however many envelopes follow.
        if (envelopes.ReturnCut()) {
          std::cerr << "ruvbase-tool: the return address was cut to fit "
                       "its corner\n";
        }
      },
      [&](const CustomerRecord& c) { envelopes.Add(LabelLines(c)); }, [] {});
  if (const int cut = envelopes.Cut(); cut > 0) {
    std::cerr << "ruvbase-tool: " << cut
              << (cut == 1 ? " envelope was" : " envelopes were")
              << " cut to fit the address zone\n";
  }
  return status;
}

// Lays the printed list on pages; the paper must be settled first, since the document and
// ListPages are both started with its size.
int List(int argc, char** argv) {
  SheetOptions o;
  if (const int s = ReadOptions(kList, argc, argv, o); s != kRunCommand) {
    return s;
  }
  // --paper (a4 or letter), else the locale's paper, else A4.
  PaperSize paper = kA4Paper;
  int width = 0;
  int height = 0;
  if (!o.paper.empty()) {
    // The result is not tested, because ReadOptions lets only a4 and letter through.
    FindPaper(o.paper, paper);
  } else if (platform::LocalePaperSize(width, height)) {
    paper = PaperOfMillimetres(width, height);
  }
  const double page_width = paper.width;
  const double page_height = paper.height;
  PageDocument document;
  ListPages list(document);
  return MakeDocument(
      o, document, page_width, page_height,
      {"list", "customer", "customers", "page", "pages"},
      [](int64_t chosen) { return CustomerCount(chosen); },
      [&] { list.Start(page_width, page_height); },
      [&](const CustomerRecord& c) { list.Add(ListLine(c, kPrintedListLine)); },
      [&] { list.Finish(); });
}

int Sheets(int argc, char** argv) {
  CommandLine line;
  if (const int s = ParseCommandLine(kSheets, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  // The column widths here must match those of the rows printed below, or the table falls out of
  // line.
  std::printf("%-8s %-7s %-8s %-16s %-16s %s\n", "sheet", "paper", "labels",
              "label size", "margins", "pitch");
  for (const Sheet& s : BuiltInSheets()) {
    // Sheets on letter paper are shown in inches, the others in millimetres, with the unit after
    // each pair.
    const bool inches = s.paper == kLetterPaper.name;
    const auto pair = [inches](double across, double down) {
      return Length(across, inches) + " x " + Length(down, inches) +
             (inches ? " in" : " mm");
    };
    const std::string grid =
        std::to_string(s.across) + " x " + std::to_string(s.down);
    // The c_str() pointers of the pairs come from temporaries that live until the end of the whole
    // printf statement.
    std::printf(
        "%-8s %-7s %-8s %-16s %-16s %s\n", s.name.c_str(), s.paper.c_str(),
        grid.c_str(), pair(s.label_width, s.label_height).c_str(),
        pair(s.left, s.top).c_str(), pair(s.pitch_x, s.pitch_y).c_str());
  }
  return kExitDone;
}
