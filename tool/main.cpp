// ruvbase-tool: the command-line companion of ruvbase. Imports customers
// from CSV, exports them, checks a data base and rebuilds its indexes, on
// the same engine and record code as the program.
//
// Exit status: 0 done (check: sound); 1 done with refused rows (import),
// not sound (check), or duplicate codes that stopped the rebuild; 2 bad
// arguments or a file that cannot be read.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "customer/customer_record.h"
#include "customer/database_state.h"
#include "platform/files.h"
#include "storage/engine.h"
#include "tool/check.h"
#include "tool/data_base.h"
#include "tool/export.h"
#include "tool/import.h"
#include "tool/output_file.h"
#include "tool/rebuild.h"

#ifndef RUVBASE_VERSION
#define RUVBASE_VERSION "0"
#endif

namespace {

constexpr int kDone = 0;
constexpr int kFaultsFound = 1;
constexpr int kBadUse = 2;

constexpr char kUsage[] =
    "usage: ruvbase-tool import DB.DAT FILE.CSV\n"
    "       ruvbase-tool export DB.DAT FILE.CSV [--order code|name|zip]\n"
    "       ruvbase-tool check DB.DAT\n"
    "       ruvbase-tool rebuild DB.DAT [--delete-duplicates]\n"
    "       ruvbase-tool --help | --version\n";

constexpr char kHelp[] =
    "\n"
    "The command-line companion of ruvbase. DB.DAT is the data file of a\n"
    "data base; its index files .IXC, .IXN and .IXZ stand beside it. A\n"
    "FILE.CSV of - is standard input (import) or output (export).\n"
    "\n"
    "  import   adds the customers of a CSV file (UTF-8, a header row naming\n"
    "           the columns CustCode, Date, LastName, FirstName, Company,\n"
    "           Street, CityState, Zip, BusPhone, HomePhone, Comments, Attn\n"
    "           in any order), with the checks of record entry; creates the\n"
    "           data base when it does not exist\n"
    "  export   writes every customer as CSV in code, name or zip order\n"
    "  check    reads the files without changing them and says what is wrong\n"
    "  rebuild  makes the three index files anew from the data file\n"
    "\n"
    "           (--delete-duplicates: a customer whose code an earlier one\n"
    "           has is deleted; without it such codes stop the rebuild)\n"
    "\n"
    "Exit status: 0 done; 1 rows refused (import), faults found (check) or\n"
    "duplicate codes that stopped the rebuild; 2 bad arguments or\n"
    "unreadable files.\n";

int BadUse(const std::string& message) {
  std::cerr << "ruvbase-tool: " << message << "\n";
  return kBadUse;
}

bool ReadWholeFile(const std::string& path, std::string& text,
                   std::string& error) {
  if (path == "-") {
    std::ostringstream buffer;
    buffer << std::cin.rdbuf();
    text = buffer.str();
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  text = buffer.str();
  return true;
}

// Opens the data base of the path; false (reported) when it cannot be.
bool OpenNamed(const std::string& path, bool create, DataBasePath& db,
               int& status) {
  std::string error;
  if (!ParseDataBasePath(path, db, error)) {
    status = BadUse(error);
    return false;
  }
  StartToolEngine();
  const OpenOutcome outcome = OpenToolDataBase(db, create);
  if (outcome != OpenOutcome::kOpened && outcome != OpenOutcome::kCreated) {
    CloseToolDataBase();
    status = BadUse(OpenFailureText(outcome, db));
    // A damaged index is found, not a command that could not run.
    if (outcome == OpenOutcome::kIndexDamaged) status = kFaultsFound;
    return false;
  }
  return true;
}

int Import(const std::vector<std::string>& args) {
  if (args.size() != 2) return BadUse("import needs DB.DAT and FILE.CSV");
  std::string csv;
  std::string error;
  if (!ReadWholeFile(args[1], csv, error)) return BadUse(error);
  DataBasePath db;
  int status = kDone;
  if (!OpenNamed(args[0], true, db, status)) return status;
  ImportCounts counts;
  const bool whole = ImportCsv(csv, std::cerr, counts, error);
  CloseToolDataBase();
  std::cout << "read " << counts.read << ", added " << counts.added
            << ", refused " << counts.refused << ", cut " << counts.cut << "\n";
  if (!whole) return BadUse(args[1] + ": " + error);
  return counts.refused > 0 ? kFaultsFound : kDone;
}

int Export(const std::vector<std::string>& args) {
  ExportOrder order = ExportOrder::kCode;
  std::vector<std::string> names;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--order" || args[i].rfind("--order=", 0) == 0) {
      std::string value;
      if (args[i] == "--order") {
        if (i + 1 == args.size()) return BadUse("--order needs a value");
        value = args[++i];
      } else {
        value = args[i].substr(8);
      }
      if (value == "code") {
        order = ExportOrder::kCode;
      } else if (value == "name") {
        order = ExportOrder::kName;
      } else if (value == "zip") {
        order = ExportOrder::kZip;
      } else {
        return BadUse("--order takes code, name or zip, not " + value);
      }
    } else {
      names.push_back(args[i]);
    }
  }
  if (names.size() != 2) return BadUse("export needs DB.DAT and FILE.CSV");
  DataBasePath db;
  int status = kDone;
  if (!OpenNamed(names[0], false, db, status)) return status;
  int64_t customers = 0;
  std::string csv;
  const bool sound = ExportCsv(order, csv, customers);
  CloseToolDataBase();
  if (!sound) {
    BadUse(IndexDamagedText());
    return kFaultsFound;
  }
  std::string error;
  if (!WriteOutputFile(names[1], csv, error)) return BadUse(error);
  if (names[1] != "-") std::cout << "exported " << customers << "\n";
  return kDone;
}

int Check(const std::vector<std::string>& args) {
  if (args.size() != 1) return BadUse("check needs DB.DAT");
  DataBasePath db;
  std::string error;
  if (!ParseDataBasePath(args[0], db, error)) return BadUse(error);
  StartToolEngine();
  NameDataBaseFiles(db);
  const std::string special = SpecialFileText(db);
  if (!special.empty()) return BadUse(special);
  if (!platform::FileExists(DataFileName)) {
    return BadUse(DataFileHostPath(db) + ": no such data file");
  }
  // A running ruvbase keeps its files open (and marked as open): reading
  // them now would report what it has not written yet. The lock, held on a
  // read-only handle, keeps ruvbase out while the check reads.
  platform::File lock;
  const int locked = platform::FileOpenLocked(lock, DataFileName,
                                              platform::OpenMode::kReadOnly);
  if (locked != 0) {
    return BadUse(OpenFailureText(locked == FileHeldElsewhere
                                      ? OpenOutcome::kInUse
                                      : OpenOutcome::kNoDataFile,
                                  db));
  }
  const CheckSummary summary = CheckDataBase(db, std::cout);
  platform::FileClose(lock);
  return summary.faults == 0 ? kDone : kFaultsFound;
}

int Rebuild(const std::vector<std::string>& args) {
  bool delete_duplicates = false;
  std::vector<std::string> names;
  for (const std::string& a : args) {
    if (a == "--delete-duplicates") {
      delete_duplicates = true;
    } else {
      names.push_back(a);
    }
  }
  if (names.size() != 1) return BadUse("rebuild needs DB.DAT");
  DataBasePath db;
  std::string error;
  if (!ParseDataBasePath(names[0], db, error)) return BadUse(error);
  StartToolEngine();
  const OpenOutcome outcome = OpenToolDataFile(db);
  if (outcome != OpenOutcome::kOpened) {
    return BadUse(OpenFailureText(outcome, db));
  }
  const RebuildReport report =
      RebuildFromDataFile(delete_duplicates, std::cout);
  CloseToolDataBase();
  if (!report.rebuilt) {
    std::cout << report.duplicates
              << (report.duplicates == 1 ? " duplicate code"
                                         : " duplicate codes")
              << "; nothing changed (--delete-duplicates deletes them)\n";
    return kFaultsFound;
  }
  std::cout << "rebuilt: " << CustomerCount(report.keyed);
  if (report.duplicates > 0) {
    std::cout << ", " << report.duplicates << " deleted as duplicates";
  }
  std::cout << "\n";
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << kUsage;
    return kBadUse;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "--help" || command == "-h") {
    std::cout << kUsage << kHelp;
    return kDone;
  }
  if (command == "--version") {
    std::cout << "ruvbase-tool " RUVBASE_VERSION "\n";
    return kDone;
  }
  if (command == "import") return Import(args);
  if (command == "export") return Export(args);
  if (command == "check") return Check(args);
  if (command == "rebuild") return Rebuild(args);
  std::cerr << "ruvbase-tool: unknown command " << command << "\n" << kUsage;
  return kBadUse;
}
