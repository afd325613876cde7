#include "tool/mailing/delete_customers.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "tool/contacts/customer_identity.h"
#include "tool/contacts/text_input.h"
#include "tool/contacts/transliterate.h"
#include "tool/files/data_base.h"
#include "tool/files/read_walk.h"
#include "tool/maintenance/check.h"

namespace {

// A list of codes: a few bytes a line, a million lines at most.
constexpr size_t kMaxCodeListBytes = size_t{64} << 20;

constexpr ToolOption kDeleteOptions[] = {
    {"codes-from", 'f', true}, {"yes", 'y', false}, {"dry-run", 'n', false}};

// What the command was asked.
struct DeleteRequest {
  std::string name;  // the data base as given
  std::vector<std::string> codes;
  bool yes = false;
  bool dry_run = false;
  bool quiet = false;
};

// The customers found for the codes, in the order of the codes (each
// once), and the codes no customer has.
struct FoundCodes {
  std::vector<KnownCustomer> found;
  std::vector<std::string> unknown;
};

// The code as its key: in code page 437 as the import brings it there;
// false when no customer can have it (too long, or a character the code
// page lacks).
bool CodeKeyOf(const std::string& utf8, std::string& key) {
  const platform::Utf8Conversion code =
      platform::Utf8ToCp437(TransliterateForCp437(utf8).text);
  if (code.fault != platform::Utf8Fault::kNone || code.text.empty() ||
      code.text.size() > static_cast<size_t>(kCustCodeLen)) {
    return false;
  }
  CustomerRecord record;
  record.CustCode = code.text;
  key = MakeCodeKey(record);
  return true;
}

// The customers of the code keys in a data base open for reading: one walk
// of the code order from the least key to the greatest, each entry that is
// one of the keys taken. False with the reason when the walk failed.
bool FindReading(ReadOnlyDataBase& base, const std::set<std::string>& keys,
                 std::map<std::string, KnownCustomer>& found,
                 std::string& error) {
  if (keys.empty()) return true;
  OrderRange range;
  range.has_from = range.has_to = true;
  range.from = *keys.begin();
  range.to = *keys.rbegin();
  WalkCounts counts;
  return WalkCustomers(
      base, Order::kCode, range,
      [&](const CustomerRecord& c, int32_t record_number) {
        const std::string key = MakeCodeKey(c);
        if (keys.count(key) != 0) found[key] = KnownCustomer{record_number, c};
      },
      counts, error);
}

// Looks every code up: in the data base open for reading (reading), else
// in the one open for writing. False with the reason when the data base
// could not be read.
bool FindCodes(const std::vector<std::string>& codes, ReadOnlyDataBase* reading,
               FoundCodes& result, std::string& error) {
  std::vector<std::string> keys(codes.size());
  std::set<std::string> wanted;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (CodeKeyOf(codes[i], keys[i])) wanted.insert(keys[i]);
  }
  std::map<std::string, KnownCustomer> read;
  if (reading != nullptr && !FindReading(*reading, wanted, read, error)) {
    return false;
  }
  std::set<std::string> seen;
  for (size_t i = 0; i < codes.size(); ++i) {
    const std::string& key = keys[i];
    if (key.empty()) {
      result.unknown.push_back(codes[i]);
      continue;
    }
    if (!seen.insert(key).second) continue;
    KnownCustomer customer;
    bool found = false;
    if (reading != nullptr) {
      const auto at = read.find(key);
      found = at != read.end();
      if (found) customer = at->second;
    } else if (Customers().FindCode(key, customer.record_number)) {
      if (!Customers().Read(customer.record_number, customer.customer)) {
        error = "record " + std::to_string(customer.record_number) +
                " cannot be read";
        return false;
      }
      found = MakeCodeKey(customer.customer) == key;
    }
    if (found) {
      result.found.push_back(customer);
    } else {
      result.unknown.push_back(codes[i]);
    }
  }
  return true;
}

// "A1  Smith, Ann  Acme": the code, the name and the company, in UTF-8.
std::string CustomerLine(const CustomerRecord& c) {
  std::string line = platform::Cp437ToUtf8(c.CustCode) + "  " +
                     platform::Cp437ToUtf8(c.LastName);
  if (!c.FirstName.empty()) line += ", " + platform::Cp437ToUtf8(c.FirstName);
  if (!c.Company.empty()) line += "  " + platform::Cp437ToUtf8(c.Company);
  return line;
}

// Asks on the terminal whether the customers are to go; true for y or yes.
bool Confirmed(const FoundCodes& codes, const std::string& name) {
  for (const KnownCustomer& k : codes.found) {
    std::cerr << "  " << CustomerLine(k.customer) << "\n";
  }
  std::cerr << "delete "
            << CustomerCount(static_cast<int64_t>(codes.found.size()))
            << " from " << name << "? [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  const std::string folded = FoldForMatching(answer);
  return folded == "Y" || folded == "YES";
}

// The request from the command line: the codes of the names and of
// --codes-from. kRunCommand, or the status of a bad use (reported).
int ReadRequest(int argc, char** argv, DeleteRequest& request) {
  CommandLine line;
  if (const int s = ParseCommandLine(kDelete, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  request.name = line.names[0];
  request.codes.assign(line.names.begin() + 1, line.names.end());
  request.yes = HasOption(line, "yes");
  request.dry_run = HasOption(line, "dry-run");
  request.quiet = line.quiet;
  for (const auto& [option, value] : line.options) {
    if (option != "codes-from") continue;
    std::string host;
    std::string text;
    std::string error;
    if (!HostFileName(value, host, error) ||
        !ReadInputFile(host, kMaxCodeListBytes, text, error)) {
      return CommandFailure(error);
    }
    const std::vector<std::string> listed = CodesOfList(text);
    request.codes.insert(request.codes.end(), listed.begin(), listed.end());
  }
  if (request.codes.empty()) {
    return CommandBadUse(kDelete,
                         "give the codes: CODE... or --codes-from FILE");
  }
  return kRunCommand;
}

// Deletes the customers found, saying each as it is gone (synced); the
// exit status: 2 when the store refused one (nothing after it deleted).
int DeleteFound(const FoundCodes& codes, bool quiet, int64_t& deleted) {
  deleted = 0;
  for (const KnownCustomer& k : codes.found) {
    const DeleteResult result = Customers().Delete(k.record_number, k.customer);
    if (!result.deleted) {
      static constexpr const char* kOrderNames[] = {"code", "name", "zip"};
      const size_t order = result.refused_by == Order::kCode   ? 0
                           : result.refused_by == Order::kName ? 1
                                                               : 2;
      std::cerr << "ruvbase-tool: "
                << platform::Cp437ToUtf8(k.customer.CustCode)
                << ": not deleted: its key cannot be removed from the "
                << kOrderNames[order]
                << " index ('ruvbase-tool check' tells more); the rest kept\n";
      return kExitBadUse;
    }
    ++deleted;
    if (!quiet) {
      std::cout << "deleted " << CustomerLine(k.customer)
                << (result.elsewhere ? " (by another program first)" : "")
                << "\n"
                << std::flush;
    }
  }
  return kExitDone;
}

void NameUnknown(const FoundCodes& codes) {
  for (const std::string& code : codes.unknown) {
    std::cerr << "ruvbase-tool: no customer " << code << "\n";
  }
}

// --dry-run: the customers that would go, from the data base open for
// reading; the exit status.
int DryRun(const DeleteRequest& request) {
  ReadOnlyDataBase base;
  std::string error;
  if (!OpenNamedReadOnly(request.name, base, error)) {
    return CommandFailure(error);
  }
  FoundCodes codes;
  const bool read = FindCodes(request.codes, &base, codes, error);
  CloseReadOnly(base);
  if (!read) return CommandFailure(error);
  NameUnknown(codes);
  for (const KnownCustomer& k : codes.found) {
    std::cout << "would delete " << CustomerLine(k.customer) << "\n";
  }
  if (!request.quiet) {
    std::cout << "dry run, nothing changed: "
              << CustomerCount(static_cast<int64_t>(codes.found.size()))
              << " would be deleted\n";
  }
  return codes.unknown.empty() ? kExitDone : kExitFaults;
}

}  // namespace

const CommandSyntax kDelete = {
    "delete",
    "DB.DAT (CODE... | --codes-from FILE) [OPTIONS]",
    "Deletes the customers of the codes (in any case), each as ruvbase\n"
    "deletes one: its record and its three keys, on disk before it is said\n"
    "to be gone. --codes-from reads one code a line (- for standard\n"
    "input). When standard input is a terminal the customers are listed\n"
    "and the deletion asked for; otherwise it needs --yes. A code no\n"
    "customer has is named and nothing else is done about it. Opens the\n"
    "data base for writing: one a running ruvbase holds is refused.\n"
    "Exit status: 0 done; 1 unknown codes (the others deleted) or the\n"
    "question answered no; 2 bad arguments, no terminal and no --yes\n"
    "(nothing deleted), unreadable files or a damaged index.\n\n"
    "Options:\n"
    "  -f, --codes-from FILE   the codes, one a line (- for standard input)\n"
    "  -y, --yes               deletes without asking\n"
    "  -n, --dry-run           lists what would be deleted, changes nothing\n",
    kDeleteOptions,
    1,
    std::numeric_limits<size_t>::max()};

std::vector<std::string> CodesOfList(const std::string& text) {
  std::vector<std::string> codes;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string code = text.substr(at, end - at);
    at = end + 1;
    const size_t first = code.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    const size_t last = code.find_last_not_of(" \t\r");
    codes.push_back(code.substr(first, last - first + 1));
  }
  return codes;
}

int DeleteCustomers(int argc, char** argv) {
  DeleteRequest request;
  if (const int s = ReadRequest(argc, argv, request); s != kRunCommand) {
    return s;
  }
  if (request.dry_run) return DryRun(request);
  const bool ask = !request.yes;
  if (ask && !platform::StandardInputIsTerminal()) {
    return CommandFailure(
        "standard input is no terminal to ask on: give --yes to delete; "
        "nothing deleted");
  }
  int status = kExitDone;
  DataBasePath db;
  if (!NamedDataBase(request.name, db, status)) return status;
  StartToolEngine();
  NameDataBaseFiles(db);
  if (const std::string special = SpecialFileText(db); !special.empty()) {
    return CommandFailure(special);
  }
  const OpenOutcome outcome = OpenToolDataBase(db, false);
  if (outcome != OpenOutcome::kOpened) {
    CloseToolDataBase();
    // A data base that is not there (no data file, or on a server no
    // schema of its name) is said so, as the read-only commands say it.
    if (outcome == OpenOutcome::kNoDataFile &&
        !platform::FileExists(DataBaseFileName(db, ".DAT"))) {
      return CommandFailure(DataFileHostPath(db) + ": no such data file");
    }
    return CommandFailure(OpenFailureText(outcome, db));
  }
  FoundCodes codes;
  std::string error;
  if (!FindCodes(request.codes, nullptr, codes, error)) {
    CloseToolDataBase();
    return CommandFailure(DataFileHostPath(db) + ": " + error);
  }
  NameUnknown(codes);
  if (ask && !codes.found.empty() && !Confirmed(codes, request.name)) {
    CloseToolDataBase();
    std::cerr << "ruvbase-tool: nothing deleted\n";
    return kExitFaults;
  }
  int64_t deleted = 0;
  const int deleting = DeleteFound(codes, request.quiet, deleted);
  CloseToolDataBase();
  if (!request.quiet) {
    std::cout << "deleted " << deleted;
    if (!codes.unknown.empty()) {
      std::cout << ", unknown " << codes.unknown.size();
    }
    std::cout << "\n";
  }
  if (deleting != kExitDone) return deleting;
  return codes.unknown.empty() ? kExitDone : kExitFaults;
}
