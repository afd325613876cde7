/*
 * Turns the customers of a data base into label sheets or a printed list, and lists the built-in
 * label sheets. Labels and list share one path: the options are parsed and checked first, then the
 * data base is opened, then MakeDocument opens the destination, runs the caller's page-making
 * function and puts the result in place. That function walks the customers through WalkCustomers,
 * which reads the global CustRec and relies on SortKey having been set when the data base was
 * opened. The steps before MakeDocument return -1 to go on or an exit status to stop.
 */
#include "tool/sheet_commands.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "config/settings.h"
#include "customer/customer_record.h"
#include "customer/database_state.h"
#include "output/labels.h"
#include "output/output_run.h"
#include "output/print_list.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "screen/screen.h"
#include "storage/engine.h"
#include "tool/data_base.h"
#include "tool/label_sheets.h"
#include "tool/list_pages.h"
#include "tool/page_output.h"
#include "tool/progress.h"
#include "tool/sheets.h"

namespace {

constexpr int kDone = 0;
constexpr int kCannotRun = 2;
// The bounds of --size in points, both allowed. The error message of --size spells out the same
// numbers, so a change here needs one there.
constexpr double kMinSize = 4;
constexpr double kMaxSize = 72;
constexpr int kA4Width = 210;
constexpr int kA4Height = 297;
// Letter's 8.5 inches are 215.9 mm, here rounded to whole millimetres. ListCommand compares the
// width with this to recognize Letter.
constexpr int kLetterWidth = 216;

constexpr char kLabelsHelp[] =
    "usage: ruvbase-tool labels DB.DAT (--sheet NAME | --sheet-file FILE)\n"
    "         [-o FILE.pdf | -o - | --print [--queue NAME]] [--ps]\n"
    "         [--preview FILE.png] [--order code|name|zip] [--from KEY]\n"
    "         [--to KEY] [--start N] [--font NAME] [--size PT] [--outline]\n"
    "\n"
    "Writes the customers' mailing labels on sheets of laser or inkjet\n"
    "labels (ruvbase-tool sheets lists the sheets), in the label layout\n"
    "of ruvbase. --start N leaves the first N-1 labels of the first sheet\n"
    "empty; --outline draws the labels' edges for a test print on plain\n"
    "paper; --font and --size choose the text (DejaVu Sans, 10 points).\n";

constexpr char kListHelp[] =
    "usage: ruvbase-tool list DB.DAT [-o FILE.pdf | -o - | --print\n"
    "         [--queue NAME]] [--ps] [--preview FILE.png]\n"
    "         [--order code|name|zip] [--from KEY] [--to KEY]\n"
    "         [--paper a4|letter]\n"
    "\n"
    "Writes the printed list of ruvbase (header lines, page numbers,\n"
    "columns) as pages for a laser or inkjet printer, on the paper of the\n"
    "option, else of the locale, else A4.\n";

constexpr char kCommonHelp[] =
    "\n"
    "Without -o the document goes to standard output unless that is a\n"
    "terminal. --print hands it to the spooler (lp, -d NAME with --queue).\n"
    "--preview writes the first page as a picture (alone, without -o or\n"
    "--print). --ps writes PostScript instead of PDF. --from and --to take\n"
    "the first and last key of the order, compared as the index compares\n"
    "(upper case, a prefix): a code, a zip code, or a name as LAST or\n"
    "LAST,FIRST, so that --to SMITH takes in every Smith.\n"
    "\n"
    "The data base is only read. Exit status: 0 done; 2 bad arguments,\n"
    "unreadable files, a failed write or a spooler that refused the job.\n";

// The options of labels and list, parsed by one routine.
struct SheetOptions {
  std::vector<std::string> names;  // the operands
  std::string output;
  // Kept apart from output so that the choice of destination depends on whether -o was given, not
  // on what its value is.
  bool has_output = false;
  bool postscript = false;
  std::string preview;
  bool print = false;
  std::string queue;
  // The order as the one-letter code that MakeOrderKey and SortKey take: C for code, N for name, Z
  // for zip.
  char order = 'C';
  KeyRange range;
  // The bounds as typed. They become keys in range only after the last option is read, because the
  // key's form depends on the order.
  std::string from;
  std::string to;
  // labels
  std::string sheet;
  std::string sheet_file;
  // Counted from 1; LabelsCommand passes on one less, the number of labels to leave empty.
  int start = 1;
  LabelStyle style;
  // list
  std::string paper;
};

// The values getopt_long returns. Output and help share the letters of -o and -h, so the long and
// short forms reach the same case; the others start at 256, beyond any single character, and
// cannot collide with a short option.
enum OptionCode {
  kOutput = 'o',
  kHelp = 'h',
  kPostScript = 256,
  kPreview,
  kPrint,
  kQueue,
  kOrder,
  kFrom,
  kTo,
  kSheet,
  kSheetFile,
  kStart,
  kFont,
  kSize,
  kOutline,
  kPaper,
};

int Fail(const std::string& message) {
  std::cerr << "ruvbase-tool: " << message << "\n";
  return kCannotRun;
}

// For faults in the arguments: like Fail, but it also points to the command's help.
int BadOption(const char* command, const std::string& message) {
  std::cerr << "ruvbase-tool: " << message << "\n"
            << "Try 'ruvbase-tool " << command << " --help'\n";
  return kCannotRun;
}

// Accepts text only when strtod used it up to its end: "12" passes, while "", "12pt", "inf" and
// "nan" are refused. The value is written even when the result is false, so callers must test the
// result first.
bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(value);
}

// A bound of --from or --to as a key of the order's index.
KeyString BoundKey(char order, const std::string& utf8) {
  // The index compares code page 437 text, so the typed UTF-8 is converted before a key is made.
  // The text then goes into the code, zip and name fields alike, and MakeOrderKey builds the key
  // for the order from that record.
  const std::string text = platform::Utf8ToCp437(utf8).text;
  CustomerRecord record;
  record.CustCode = text;
  record.Zip = text;
  // Splits a name at its first comma: "SMITH, JOHN" gives last name SMITH and first name JOHN, the
  // blanks after the comma skipped. Without a comma the position is npos, and the whole text
  // becomes the last name.
  const size_t comma = text.find(',');
  record.LastName = text.substr(0, comma);
  if (comma != std::string::npos) {
    const size_t first = text.find_first_not_of(' ', comma + 1);
    // With nothing but blanks after the comma the search finds npos, which substr would answer
    // with an exception; the first name is left empty instead.
    record.FirstName = first == std::string::npos ? "" : text.substr(first);
  }
  return MakeOrderKey(order, record);
}

// Parses the options of labels (is_labels) or list; -1 when it went on,
// else the exit status (after --help or a fault).
int ParseOptions(const std::vector<std::string>& args, bool is_labels,
                 SheetOptions& o) {
  const char* command = is_labels ? "labels" : "list";
  std::vector<option> table = {
      {"output", required_argument, nullptr, kOutput},
      {"help", no_argument, nullptr, kHelp},
      {"ps", no_argument, nullptr, kPostScript},
      {"preview", required_argument, nullptr, kPreview},
      {"print", no_argument, nullptr, kPrint},
      {"queue", required_argument, nullptr, kQueue},
      {"order", required_argument, nullptr, kOrder},
      {"from", required_argument, nullptr, kFrom},
      {"to", required_argument, nullptr, kTo},
  };
  // Only the command's own options enter the table, so list rejects --sheet and labels rejects
  // --paper as unknown.
  if (is_labels) {
    table.push_back({"sheet", required_argument, nullptr, kSheet});
    table.push_back({"sheet-file", required_argument, nullptr, kSheetFile});
    table.push_back({"start", required_argument, nullptr, kStart});
    table.push_back({"font", required_argument, nullptr, kFont});
    table.push_back({"size", required_argument, nullptr, kSize});
    table.push_back({"outline", no_argument, nullptr, kOutline});
  } else {
    table.push_back({"paper", required_argument, nullptr, kPaper});
  }
  // getopt_long finds the end of the table by this entry of zeros, so it must stay last.
  table.push_back({nullptr, 0, nullptr, 0});
  // A copy, because getopt_long wants writable char pointers and args is const. The command goes
  // in front because parsing starts at the second word, the first being the program's name.
  std::vector<std::string> words = args;
  words.insert(words.begin(), command);
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must not grow or change from here until
  // the operands are copied out.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  optind = 0;  // start afresh (glibc)
  // Silences getopt_long's own messages; BadOption reports the faults instead.
  opterr = 0;
  for (;;) {
    // The leading colon makes a missing value come back as ':' rather than '?', which lets the two
    // faults have different messages. The count leaves out the closing null pointer.
    const int code = getopt_long(static_cast<int>(words.size()), argv.data(),
                                 ":o:h", table.data(), nullptr);
    if (code == -1) break;
    // optarg is null for options that take no value, and a string must not be built from null.
    const std::string value = optarg != nullptr ? optarg : "";
    double number = 0;
    switch (code) {
      case kOutput:
        o.output = value;
        o.has_output = true;
        break;
      case kHelp:
        // Returns at once, so --help works without DB.DAT, and options after it are not examined.
        std::cout << (is_labels ? kLabelsHelp : kListHelp) << kCommonHelp;
        return kDone;
      case kPostScript:
        o.postscript = true;
        break;
      case kPreview:
        o.preview = value;
        break;
      case kPrint:
        o.print = true;
        break;
      case kQueue:
        o.queue = value;
        break;
      case kOrder:
        if (value == "code" || value == "name" || value == "zip") {
          o.order = value == "code" ? 'C' : value == "name" ? 'N' : 'Z';
        } else {
          return BadOption(command,
                           "--order takes code, name or zip, not " + value);
        }
        break;
      case kFrom:
        o.from = value;
        // The flag marks the bound as given, since a key is built for From and To in either case.
        o.range.HasFrom = true;
        break;
      case kTo:
        o.to = value;
        o.range.HasTo = true;
        break;
      case kSheet:
        o.sheet = value;
        break;
      case kSheetFile:
        o.sheet_file = value;
        break;
      case kStart:
        // The checks run before the cast to int: 0 and 2.5 are refused, and the limit of a million
        // keeps the value well within int. Whether the sheet has that many labels is tested in
        // LabelsCommand, once the sheet is known.
        if (!ParseNumber(value.c_str(), number) || number < 1 ||
            number != std::floor(number) || number > 1e6) {
          return BadOption(command, "--start takes a label position from 1");
        }
        o.start = static_cast<int>(number);
        break;
      case kFont:
        o.style.Font = value;
        break;
      case kSize:
        if (!ParseNumber(value.c_str(), number) || number < kMinSize ||
            number > kMaxSize) {
          return BadOption(command, "--size takes 4 to 72 points");
        }
        o.style.Size = number;
        break;
      case kOutline:
        o.style.Outline = true;
        break;
      case kPaper:
        if (value != "a4" && value != "letter") {
          return BadOption(command, "--paper takes a4 or letter, not " + value);
        }
        o.paper = value;
        break;
      default: {
        const std::string what =
            optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                        : std::string(argv[static_cast<size_t>(optind) - 1]);
        return BadOption(command, code == ':' ? what + " needs a value"
                                              : "unknown option " + what);
      }
    }
  }
  for (size_t i = static_cast<size_t>(optind); i < words.size(); ++i) {
    o.names.emplace_back(argv[i]);  // getopt_long put the operands last
  }
  if (o.names.size() != 1) return BadOption(command, std::string(command) + " needs DB.DAT");
  if (o.print && o.has_output) {
    return BadOption(command, "--print and -o exclude each other");
  }
  if (!o.print && o.queue.size() > 0) {
    return BadOption(command, "--queue goes with --print");
  }
  // Done after the loop because --order may follow --from: in "--from 90210 --order zip" the key
  // must be made for the zip order, not for the default one.
  o.range.From = BoundKey(o.order, o.from);
  o.range.To = BoundKey(o.order, o.to);
  return -1;
}

// Where the document goes: a file made under a temporary name and put in
// place when complete, standard output, the spooler (through a temporary
// file), or nowhere (only the picture).
struct Destination {
  // Null means that no document is wanted, only the picture. Standard output may also stand here,
  // and CloseDestination leaves that one open.
  std::FILE* file = nullptr;
  std::string temporary;  // the file's name while it is written
  std::string target;     // the -o file
  bool spool = false;
};

bool OpenDestination(const SheetOptions& o, Destination& d,
                     std::string& error) {
  // Standard output is used for "-o -", or when neither -o, --print nor --preview says otherwise.
  // A preview alone therefore writes no document.
  const bool to_stdout = (o.has_output && o.output == "-") ||
                         (!o.has_output && !o.print && o.preview.empty());
  if (to_stdout) {
    if (platform::StandardOutputIsTerminal()) {
      error =
          "standard output is a terminal: give -o FILE.pdf, --print or "
          "--preview FILE.png";
      return false;
    }
    d.file = stdout;
    return true;
  }
  if (!o.has_output && !o.print) return true;  // the picture alone
  std::string prefix;
  // TMPDIR counts only when it is set and not empty; otherwise the spooler's file is made in /tmp.
  if (o.print) {
    const char* tmp = std::getenv("TMPDIR");
    prefix = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
             "/ruvbase-print.";
    d.spool = true;
  } else {
    d.target = o.output;
    // The temporary name extends the target's own path, so both lie in the same directory. The
    // final rename needs that, as it cannot move a file from one file system to another.
    prefix = o.output + ".";
  }
  d.file = platform::CreateTemporaryFile(prefix, !d.spool, d.temporary);
  if (d.file == nullptr) {
    error = "cannot write " + (o.print ? prefix : o.output) + ": " +
            std::strerror(errno);
    return false;
  }
  return true;
}

// Closes the destination: the file in place, or the job handed to the
// spooler. False (reason in error) when that failed; a failed document is
// never put in place.
bool CloseDestination(const SheetOptions& o, Destination& d, bool written,
                      std::string& error) {
  // Nothing was opened here, so there is nothing to close or rename; the result of FinishDocument
  // stands.
  if (d.file == nullptr || d.file == stdout) return written;
  // Closing writes out what is still buffered, so a full disk may show only now. The file is
  // closed even when the document failed, and an error already set by FinishDocument is kept.
  const bool closed = std::fclose(d.file) == 0;
  if (written && !closed) error = "cannot write " + d.temporary;
  bool ok = written && closed;
  if (ok && d.spool) {
    std::vector<std::string> lp = {"lp", "-s"};
    if (!o.queue.empty()) {
      lp.push_back("-d");
      lp.push_back(o.queue);
    }
    // Ends lp's options, so that the file name is not taken for one.
    lp.push_back("--");
    lp.push_back(d.temporary);
    const int status = platform::RunProgram(lp, error);
    // Only a positive status is lp's own exit status and gets this message; with a negative one
    // the error stays as RunProgram left it. Either way the job counts as failed.
    if (status > 0) {
      error = "the spooler refused the job (lp exit status " +
              std::to_string(status) + ")";
    }
    ok = status == 0;
  } else if (ok) {
    // The early return skips the removal below, since after the rename the temporary name no
    // longer exists. The other ways out of this point, a spooled job included, remove the
    // temporary file.
    if (std::rename(d.temporary.c_str(), d.target.c_str()) == 0) return true;
    error = "cannot write " + d.target + ": " + std::strerror(errno);
    ok = false;
  }
  std::remove(d.temporary.c_str());
  return ok;
}

// Opens the data base named by the operand for reading; -1 when it is
// open, else the exit status.
int OpenForOutput(const SheetOptions& o) {
  DataBasePath db;
  std::string error;
  if (!ParseDataBasePath(o.names[0], db, error)) return Fail(error);
  StartToolEngine();
  const OpenOutcome outcome = OpenToolDataBase(db, false);
  if (outcome != OpenOutcome::kOpened) {
    // Called even though opening did not succeed, so callers need no cleanup of their own when
    // they get an exit status.
    CloseToolDataBase();
    return Fail(OpenFailureText(outcome, db));
  }
  DataBaseName = UpperCase(db.base);
  // The walk takes no order of its own, so it must be set here before WalkCustomers runs. It comes
  // from the same option as the keys of the range; the two must agree for the bounds to make
  // sense.
  SortKey = o.order;
  return -1;
}

// The one walk of labels and list: every customer of the range, in the
// order of the index, into CustRec and to each. Index entries that lead to
// no live customer are counted in stray and left out.
int64_t WalkCustomers(const KeyRange& range, const char* label,
                      const std::function<void()>& each, int64_t& stray) {
  int64_t customers = 0;
  stray = 0;
  // The total is that of the whole file, so with --from or --to the count can end well below it.
  StartProgress(label, LiveRecs(CustomerFile));
  StartRangeWalk(range);
  // The document is asked first, so that no further record is read once nobody wants pages. With a
  // preview alone this ends the walk after the first page instead of running through the whole
  // data base.
  while (DocumentWantsPages() && NextSortedRecord()) {
    // A nonzero status marks a record that is not a live customer. It reaches neither the caller's
    // function nor the progress count.
    if (CustRec.Status != 0) {
      ++stray;
      continue;
    }
    each();
    ShowProgress(++customers);
  }
  EndProgress();
  return customers;
}

// Opens what the document needs, runs make (which adds its pages) and
// puts the document where it goes; the exit status.
int MakeDocument(const SheetOptions& o, double width, double height,
                 const std::function<void()>& make) {
  // The caller must have opened the data base; it is closed here both when the destination cannot
  // be opened and after make has run.
  Destination d;
  std::string error;
  if (!OpenDestination(o, d, error)) {
    CloseToolDataBase();
    return Fail(error);
  }
  StartDocument(o.postscript ? PageFormat::kPostScript : PageFormat::kPdf,
                width, height, d.file, o.preview);
  make();
  // The pages have been added by now, so the data base is released before the document is finished
  // and perhaps waits for the spooler.
  CloseToolDataBase();
  const bool written = FinishDocument(error);
  // Called even when the document failed, because this is also what closes and removes the
  // temporary file.
  if (!CloseDestination(o, d, written, error)) return Fail(error);
  return kDone;
}

void ReportStray(int64_t stray) {
  if (stray > 0) {
    std::cerr << "ruvbase-tool: " << stray
              << " index entries led to no customer and were left out; "
                 "'ruvbase-tool check' tells more\n";
  }
}

bool ReadSheet(const SheetOptions& o, Sheet& sheet, std::string& error) {
  // The two are equal when both are missing or both are given; exactly one of them is required.
  if (o.sheet.empty() == o.sheet_file.empty()) {
    error = "labels needs --sheet NAME or --sheet-file FILE";
    return false;
  }
  if (!o.sheet.empty()) {
    if (FindSheet(o.sheet, sheet)) return true;
    error = "no sheet " + o.sheet + " ('ruvbase-tool sheets' lists them)";
    return false;
  }
  std::ifstream in(o.sheet_file, std::ios::binary);
  if (!in) {
    error = "cannot read " + o.sheet_file + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (ParseSheetFile(text.str(), sheet, error)) return true;
  error = o.sheet_file + ": " + error;
  return false;
}

// Formats a length without needless zeros, rounded to a thousandth of an inch or a tenth of a
// millimetre. In inches 189 points are 2625 thousandths, printed as 2.625; in millimetres 180
// points are 635 tenths, printed as 63.5.
std::string Length(double points, bool inches) {
  char text[32];
  std::snprintf(text, sizeof text, "%g",
                std::round(points / (inches ? kPointsPerInch / 1000
                                            : kPointsPerMm / 10)) /
                    (inches ? 1000 : 10));
  return text;
}

}  // namespace

int LabelsCommand(const std::vector<std::string>& args) {
  SheetOptions o;
  if (const int status = ParseOptions(args, true, o); status >= 0) {
    return status;
  }
  Sheet sheet;
  std::string error;
  // The sheet is read before the data base is opened, so a wrong name or a bad sheet file costs no
  // opening.
  if (!ReadSheet(o, sheet, error)) return BadOption("labels", error);
  if (o.start > SheetPositions(sheet)) {
    return BadOption("labels", "--start " + std::to_string(o.start) +
                                   " is beyond the " +
                                   std::to_string(SheetPositions(sheet)) +
                                   " labels of sheet " + sheet.Name);
  }
  if (const int status = OpenForOutput(o); status >= 0) return status;
  // These starting values matter when the destination cannot be opened: the function below then
  // never runs, and no warnings must appear.
  int64_t stray = 0;
  int cut = 0;
  bool font_found = true;
  // The status is held back until the warnings are out. Stray entries, cut labels and a
  // substituted font are only reported; they do not change it.
  const int status =
      MakeDocument(o, sheet.PageWidth, sheet.PageHeight, [&] {
        StartLabelSheets(sheet, o.style, o.start - 1, font_found);
        if (!font_found) {
          std::cerr << "ruvbase-tool: no font " << o.style.Font
                    << " on this system; a similar one stands in\n";
        }
        WalkCustomers(o.range, "labels", [] { AddLabel(LabelLines(CustRec)); },
                      stray);
        FinishLabelSheets();
        // Read after FinishLabelSheets, so that labels handled by that last step are counted too.
        cut = LabelsCut();
      });
  ReportStray(stray);
  if (cut > 0) {
    std::cerr << "ruvbase-tool: " << cut
              << (cut == 1 ? " label was" : " labels were")
              << " cut to fit the sheet\n";
  }
  return status;
}

int ListCommand(const std::vector<std::string>& args) {
  SheetOptions o;
  if (const int status = ParseOptions(args, false, o); status >= 0) {
    return status;
  }
  int width = kA4Width;
  int height = kA4Height;
  // With --paper a4 neither branch runs and the starting size stays; the locale is asked only when
  // the option is missing.
  if (o.paper == "letter") {
    width = kLetterWidth;
    height = static_cast<int>(std::lround(11 * 25.4));
  } else if (o.paper.empty() && !platform::LocalePaperSize(width, height)) {
    // Set again because the failed call was given both variables and may have changed them.
    width = kA4Width;
    height = kA4Height;
  }
  // The locale gives whole millimetres; Letter is 8.5 x 11 inches.
  double page_width = width * kPointsPerMm;
  double page_height = height * kPointsPerMm;
  // Replaces the rounded millimetres by the exact size: 216 x 279 mm would be about 612.3 x 790.9
  // points, while Letter is 612 x 792.
  if (width == kLetterWidth) {
    page_width = 8.5 * kPointsPerInch;
    page_height = 11 * kPointsPerInch;
  }
  if (const int status = OpenForOutput(o); status >= 0) return status;
  int64_t stray = 0;
  const int status = MakeDocument(o, page_width, page_height, [&] {
    StartListPages(page_width, page_height);
    WalkCustomers(o.range, "list", [] { AddListLine(ListLine(CustRec)); },
                  stray);
    FinishListPages();
  });
  ReportStray(stray);
  return status;
}

int SheetsCommand(const std::vector<std::string>& args) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << "usage: ruvbase-tool sheets\n\n"
                 "Lists the built-in label sheets of 'ruvbase-tool labels'"
                 " --sheet.\n";
    return kDone;
  }
  if (!args.empty()) return BadOption("sheets", "sheets takes no arguments");
  std::printf("%-7s %-7s %-8s %s\n", "sheet", "paper", "labels",
              "label size");
  for (const Sheet& s : BuiltInSheets()) {
    // Letter sheets show their label sizes in inches, sheets on other paper in millimetres.
    const bool inches = s.Paper == "Letter";
    const std::string grid =
        std::to_string(s.Across) + " x " + std::to_string(s.Down);
    std::printf("%-7s %-7s %-8s %s x %s %s\n", s.Name.c_str(),
                s.Paper.c_str(), grid.c_str(),
                Length(s.LabelWidth, inches).c_str(),
                Length(s.LabelHeight, inches).c_str(), inches ? "in" : "mm");
  }
  return kDone;
}
