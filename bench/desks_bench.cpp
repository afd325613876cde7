// Several desks at once on one data base on a server drive: N processes,
// each with its own connection, add, change and delete customers at random
// for T seconds through the customer store, each logging every answer it
// was given; then the logs are held against the data base:
//   - no acknowledged add or change lost: each customer acknowledged as
//     added is there with the value of its last acknowledged change (the
//     acknowledged changes of a customer form one chain from its add, each
//     over the value before it), unless an acknowledged delete took it;
//   - no row that no desk was told was written;
//   - no two customers of one code;
//   - every change over a stale read refused: each desk, after a change of
//     its own, tries one more over the value it read before it (always
//     stale), and no two acknowledged changes start from one value;
//   - the live count equal to the customers walked.
// Prints the counts and exits 1 on any violation (2 on a usage error).
//
//   desks_bench [--desks N] [--seconds T] [--codes K] [--name NAME]
//               [--logs DIR] [--seed S]
//
// The server is that of RUVBASE_DRIVE_S (else libpq's environment: PGHOST
// and the rest). NAME (default DK and the process number) is a data base
// that does not exist yet; it is left on the server afterwards. Codes are
// drawn from K (default 5000) so that desks meet on them.
#include <getopt.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/state/settings.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "customer/state/store_failure.h"

namespace {

struct Options {
  int desks = 8;
  double seconds = 60;
  int codes = 5000;
  std::string name;
  std::string logs = ".";
  unsigned seed = 1;
};

void NameDataBase(const std::string& name) {
  DataBaseName = name;
  DataFileName = "S:\\" + name + ".DAT";
}

std::string LogName(const Options& options, int desk) {
  return options.logs + "/desk-" + std::to_string(desk) + ".log";
}

// What one desk was told, as its log counts it.
struct DeskCounts {
  int64_t adds = 0, codes_taken = 0, changes = 0, refused = 0,
          change_code_taken = 0, provoked = 0, provoked_written = 0,
          deletes = 0, deleted_elsewhere = 0, failed = 0;
};

// One desk: random adds, changes and deletes until the time is up, every
// answer a line of its log:
//   A rn token code    add written          T code        add: code taken
//   C rn before after code  change written  R rn          change: stale
//   K rn               change: code taken   X rn          delete, own
//   E rn               delete: deleted elsewhere already
//   S rn refused|WRITTEN before after code  the provoked stale change
//   F what             a save the store refused otherwise
int RunDesk(const Options& options, int desk) {
  NameDataBase(options.name);
  if (Customers().OpenDataFile(true) != DataFileOutcome::kOpened) {
    std::fprintf(stderr, "desk %d: the data base does not open\n", desk);
    return 1;
  }
  Customers().CompleteOpen(options.name);
  std::ofstream log(LogName(options, desk));
  std::mt19937 random(options.seed * 1000003u + static_cast<unsigned>(desk));
  int64_t written = 0;
  auto token = [&] {
    return "D" + std::to_string(desk) + "N" + std::to_string(++written);
  };
  auto code = [&] {
    char text[16];
    std::snprintf(text, sizeof text, "K%05u",
                  static_cast<unsigned>(random() % options.codes));
    return std::string(text);
  };
  // A customer that exists now, found from a random code: its number, read
  // into customer; 0 when none was found or it went meanwhile.
  auto pick = [&](CustomerRecord& customer) -> int32_t {
    const FindResult found = Customers().Find(Order::kCode, code());
    if (found.match == FindMatch::kNone) return 0;
    const int32_t number = found.position.record_number;
    return Customers().Read(number, customer) ? number : 0;
  };
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration<double>(options.seconds);
  while (std::chrono::steady_clock::now() < end) {
    const unsigned draw = random() % 100;
    CustomerRecord before;
    if (draw < 40) {
      CustomerRecord customer;
      customer.CustCode = code();
      customer.Date = "01/04/2027";
      customer.LastName = "Desk" + std::to_string(desk);
      customer.FirstName = "Bench";
      customer.Company = token();
      customer.Zip = std::to_string(random() % 100000);
      const SaveResult saved =
          Customers().Add(customer, SaveSync::kBeforeReturn);
      if (saved.outcome == SaveOutcome::kWritten) {
        log << "A " << saved.record_number << ' ' << customer.Company << ' '
            << customer.CustCode << '\n';
      } else if (saved.outcome == SaveOutcome::kCodeTaken) {
        log << "T " << customer.CustCode << '\n';
      } else {
        log << "F add\n";
      }
    } else if (draw < 80) {
      const int32_t number = pick(before);
      if (number == 0) continue;
      CustomerRecord after = before;
      after.Company = token();
      if (random() % 8 == 0) after.CustCode = code();
      const SaveResult saved =
          Customers().Change(number, before, after, SaveSync::kBeforeReturn);
      if (saved.outcome == SaveOutcome::kWritten) {
        log << "C " << number << ' ' << before.Company << ' ' << after.Company
            << ' ' << MakeCodeKey(after) << '\n';
        if (random() % 4 == 0) {
          // One more over the value read before the change just written.
          CustomerRecord again = before;
          again.Company = token();
          const SaveResult stale = Customers().Change(number, before, again,
                                                      SaveSync::kBeforeReturn);
          const bool refused = stale.outcome != SaveOutcome::kWritten;
          log << "S " << number << (refused ? " refused " : " WRITTEN ")
              << before.Company << ' ' << again.Company << ' '
              << MakeCodeKey(again) << '\n';
        }
      } else if (saved.outcome == SaveOutcome::kCodeTaken) {
        log << "K " << number << '\n';
      } else if (saved.elsewhere != SaveResult::Elsewhere::kNone) {
        log << "R " << number << '\n';
      } else {
        log << "F change\n";
      }
    } else {
      const int32_t number = pick(before);
      if (number == 0) continue;
      const DeleteResult deleted = Customers().Delete(number, before);
      if (!deleted.deleted) {
        log << "F delete\n";
      } else {
        log << (deleted.elsewhere ? "E " : "X ") << number << '\n';
      }
    }
  }
  Customers().Close();
  log.close();
  return log ? 0 : 1;
}

// What the logs say of one customer.
struct Acknowledged {
  bool added = false;
  std::string token, code;  // as added
  // The changes written, each by the value it was made over.
  std::map<std::string, std::pair<std::string, std::string>> changes;
  int64_t change_count = 0;
  int64_t own_deletes = 0;
};

struct Verdict {
  DeskCounts counts;
  int64_t lost = 0, phantoms = 0, duplicates = 0, stale_written = 0,
          customers = 0, live_count = 0, failed = 0;
};

void ReadLogs(const Options& options, std::map<int32_t, Acknowledged>& acks,
              Verdict& verdict) {
  DeskCounts& c = verdict.counts;
  for (int desk = 1; desk <= options.desks; ++desk) {
    std::ifstream log(LogName(options, desk));
    std::string line;
    while (std::getline(log, line)) {
      std::istringstream in(line);
      std::string kind;
      int32_t number = 0;
      in >> kind;
      if (kind == "T") {
        ++c.codes_taken;
        continue;
      }
      if (kind == "F") {
        ++c.failed;
        continue;
      }
      in >> number;
      Acknowledged& ack = acks[number];
      if (kind == "A") {
        ++c.adds;
        // A number handed out twice is a lost add.
        if (ack.added) ++verdict.lost;
        ack.added = true;
        in >> ack.token >> ack.code;
      } else if (kind == "C" ||
                 (kind == "S" && line.find(" WRITTEN ") != std::string::npos)) {
        std::string word, before, after, code;
        if (kind == "S") in >> word;
        in >> before >> after >> code;
        if (kind == "C") {
          ++c.changes;
        } else {
          ++c.provoked;
          ++c.provoked_written;
        }
        ++ack.change_count;
        // Two written over one value: one of them over a stale read.
        if (!ack.changes.emplace(before, std::make_pair(after, code)).second) {
          ++verdict.stale_written;
        }
      } else if (kind == "S") {
        ++c.provoked;
      } else if (kind == "R") {
        ++c.refused;
      } else if (kind == "K") {
        ++c.change_code_taken;
      } else if (kind == "X") {
        ++c.deletes;
        ++ack.own_deletes;
      } else if (kind == "E") {
        ++c.deleted_elsewhere;
      }
    }
  }
  verdict.stale_written += c.provoked_written;
  verdict.failed = c.failed;
}

// Holds the acknowledgements against the data base as it is now.
Verdict Verify(const Options& options) {
  Verdict verdict;
  std::map<int32_t, Acknowledged> acks;
  ReadLogs(options, acks, verdict);

  NameDataBase(options.name);
  if (Customers().OpenDataFile(true) != DataFileOutcome::kOpened) {
    std::fprintf(stderr, "the data base does not open to be checked\n");
    ++verdict.failed;
    return verdict;
  }
  Customers().CompleteOpen(options.name);
  std::map<int32_t, CustomerRecord> rows;
  const std::unique_ptr<OrderWalk> walk = Customers().Walk(Order::kCode, {});
  CustomerRecord customer;
  int32_t number = 0;
  std::string last_code;
  while (walk->Next(customer, number)) {
    const std::string code = MakeCodeKey(customer);
    if (!rows.empty() && code == last_code) ++verdict.duplicates;
    last_code = code;
    if (!rows.emplace(number, customer).second) ++verdict.phantoms;
  }
  if (walk->Damaged()) ++verdict.failed;
  verdict.customers = static_cast<int64_t>(rows.size());
  verdict.live_count = Customers().Count();
  Customers().Close();

  for (const auto& [rn, ack] : acks) {
    if (!ack.added) {
      // Changed or deleted, never added: a number no add was told of.
      if (ack.change_count > 0 || ack.own_deletes > 0) ++verdict.lost;
      continue;
    }
    // The chain of changes from the value added.
    std::string value = ack.token, code = ack.code;
    int64_t steps = 0;
    for (auto next = ack.changes.find(value); next != ack.changes.end();
         next = ack.changes.find(value)) {
      value = next->second.first;
      code = next->second.second;
      if (++steps > ack.change_count) break;
    }
    // An acknowledged change off the chain is lost.
    if (steps < ack.change_count) verdict.lost += ack.change_count - steps;
    const auto row = rows.find(rn);
    if (row == rows.end()) {
      // Gone: one acknowledged delete of its own explains it.
      if (ack.own_deletes != 1) ++verdict.lost;
    } else if (ack.own_deletes != 0) {
      ++verdict.phantoms;  // deleted as acknowledged, still there
    } else if (row->second.Company != value ||
               MakeCodeKey(row->second) != code) {
      ++verdict.lost;
    }
  }
  for (const auto& [rn, row] : rows) {
    const auto ack = acks.find(rn);
    if (ack == acks.end() || !ack->second.added) ++verdict.phantoms;
  }
  return verdict;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  static const option kLong[] = {{"desks", required_argument, nullptr, 'd'},
                                 {"seconds", required_argument, nullptr, 't'},
                                 {"codes", required_argument, nullptr, 'k'},
                                 {"name", required_argument, nullptr, 'n'},
                                 {"logs", required_argument, nullptr, 'l'},
                                 {"seed", required_argument, nullptr, 's'},
                                 {nullptr, 0, nullptr, 0}};
  for (int c; (c = getopt_long(argc, argv, "", kLong, nullptr)) != -1;) {
    switch (c) {
      case 'd':
        options.desks = std::atoi(optarg);
        break;
      case 't':
        options.seconds = std::atof(optarg);
        break;
      case 'k':
        options.codes = std::atoi(optarg);
        break;
      case 'n':
        options.name = optarg;
        break;
      case 'l':
        options.logs = optarg;
        break;
      case 's':
        options.seed = static_cast<unsigned>(std::atoi(optarg));
        break;
      default:
        return false;
    }
  }
  if (options.name.empty()) options.name = "DK" + std::to_string(getpid());
  return optind == argc && options.desks >= 1 && options.seconds > 0 &&
         options.codes >= 1 && options.name.size() <= 8;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: desks_bench [--desks N] [--seconds T] [--codes K] "
                 "[--name NAME] [--logs DIR] [--seed S]\n");
    return 2;
  }
  // libpq takes the server from its environment when no drive names one.
  setenv("RUVBASE_DRIVE_S", "postgresql://", 0);
  SetStoreFailureHandler([](const StoreFailure& failure) {
    PrintFailureReport(failure);
    std::_Exit(kFailureExitStatus);
  });
  NameDataBase(options.name);
  if (Customers().OpenDataFile(false) != DataFileOutcome::kNoFile ||
      Customers().Create() != CreateOutcome::kCreated) {
    std::fprintf(stderr, "desks_bench: S:\\%s.DAT is no new data base\n",
                 options.name.c_str());
    return 2;
  }
  Customers().Close();

  std::vector<pid_t> desks;
  for (int desk = 1; desk <= options.desks; ++desk) {
    const pid_t pid = fork();
    if (pid == 0) std::_Exit(RunDesk(options, desk));
    if (pid < 0) {
      std::perror("desks_bench: fork");
      return 1;
    }
    desks.push_back(pid);
  }
  int desks_failed = 0;
  for (const pid_t pid : desks) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      ++desks_failed;
    }
  }

  const Verdict v = Verify(options);
  const DeskCounts& c = v.counts;
  std::printf(
      "desks %d for %.0f s on S:\\%s.DAT\n"
      "acknowledged: %lld adds (%lld codes taken), %lld changes (%lld refused "
      "as stale, %lld codes taken), %lld deletes (%lld deleted elsewhere)\n"
      "stale changes provoked: %lld, refused: %lld\n"
      "customers: %lld, live count: %lld\n"
      "lost: %lld, unexplained rows: %lld, duplicate codes: %lld, stale "
      "changes written: %lld, failed saves: %lld, desks failed: %d\n",
      options.desks, options.seconds, options.name.c_str(),
      static_cast<long long>(c.adds), static_cast<long long>(c.codes_taken),
      static_cast<long long>(c.changes), static_cast<long long>(c.refused),
      static_cast<long long>(c.change_code_taken),
      static_cast<long long>(c.deletes),
      static_cast<long long>(c.deleted_elsewhere),
      static_cast<long long>(c.provoked),
      static_cast<long long>(c.provoked - c.provoked_written),
      static_cast<long long>(v.customers), static_cast<long long>(v.live_count),
      static_cast<long long>(v.lost), static_cast<long long>(v.phantoms),
      static_cast<long long>(v.duplicates),
      static_cast<long long>(v.stale_written), static_cast<long long>(v.failed),
      desks_failed);
  const bool sound = desks_failed == 0 && v.lost == 0 && v.phantoms == 0 &&
                     v.duplicates == 0 && v.stale_written == 0 &&
                     v.failed == 0 && v.customers == v.live_count &&
                     c.adds > 0 && c.changes > 0 && c.deletes > 0 &&
                     c.provoked > 0;
  std::printf("%s\n", sound ? "sound" : "VIOLATED");
  return sound ? 0 : 1;
}
