// Times the customer store on a data base on a server drive: the open (a
// new connection, the schema found, the count read), an acknowledged add
// (its code looked up, then one transaction: the row and the live count,
// committed as the server's synchronous_commit says) and an acknowledged
// delete, in interleaved rounds; prints the medians and the slowest, in
// milliseconds. Run by hand:
//
//   build/release/bench/server_store_bench NAME [ROUNDS] [PER_ROUND]
//
// NAME is a data base on the server of RUVBASE_DRIVE_S (else libpq's
// environment), e.g. the one bench/server_figures.py loads; ROUNDS (default
// 10) of PER_ROUND (default 200) adds, each then deleted again, so the data
// base is left as it was.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/state/settings.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "customer/state/store_failure.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start)
      .count();
}

void Report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const size_t n = times.size();
  const double median =
      n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  std::printf("%-8s %6zu: median %.3f ms, 99%% %.3f ms, max %.3f ms\n", what, n,
              median, times[n * 99 / 100], times.back());
}

bool Open(const std::string& name) {
  if (Customers().OpenDataFile(true) != DataFileOutcome::kOpened) return false;
  Customers().OpenIndexes(nullptr);
  Customers().CompleteOpen(name);
  return Customers().Count() >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr,
                 "usage: server_store_bench NAME [ROUNDS] [PER_ROUND]\n");
    return 2;
  }
  const std::string name = argv[1];
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
  const int per_round = argc > 3 ? std::atoi(argv[3]) : 200;
  setenv("RUVBASE_DRIVE_S", "postgresql://", 0);
  SetStoreFailureHandler([](const StoreFailure& failure) {
    PrintFailureReport(failure);
    std::_Exit(kFailureExitStatus);
  });
  DataBaseName = name;
  DataFileName = "S:\\" + name + ".DAT";
  std::vector<double> opens, adds, deletes;
  for (int round = 0; round < rounds; ++round) {
    Customers().Close();
    const Clock::time_point started = Clock::now();
    if (!Open(name)) {
      std::fprintf(stderr, "server_store_bench: S:\\%s.DAT does not open\n",
                   name.c_str());
      return 1;
    }
    opens.push_back(MsSince(started));
    std::vector<std::pair<int32_t, CustomerRecord>> added;
    for (int i = 0; i < per_round; ++i) {
      CustomerRecord customer;
      customer.CustCode = "Z" + std::to_string(getpid() % 10000) + "-" +
                          std::to_string(round) + "-" + std::to_string(i);
      customer.Date = "01/04/2027";
      customer.LastName = "Bench";
      customer.FirstName = "Add";
      customer.Company = "Timed";
      customer.Zip = std::to_string(10000 + i);
      const Clock::time_point sent = Clock::now();
      const SaveResult saved =
          Customers().Add(customer, SaveSync::kBeforeReturn);
      adds.push_back(MsSince(sent));
      if (saved.outcome != SaveOutcome::kWritten) {
        std::fprintf(stderr, "server_store_bench: the add of %s was refused\n",
                     customer.CustCode.c_str());
        return 1;
      }
      added.emplace_back(saved.record_number, customer);
    }
    for (const auto& [number, customer] : added) {
      const Clock::time_point sent = Clock::now();
      const DeleteResult gone = Customers().Delete(number, customer);
      deletes.push_back(MsSince(sent));
      if (!gone.deleted || gone.elsewhere) return 1;
    }
  }
  std::printf("data base S:\\%s.DAT, %d customers, %d rounds\n", name.c_str(),
              Customers().Count(), rounds);
  Customers().Close();
  Report("open", opens);
  Report("add", adds);
  Report("delete", deletes);
  return 0;
}
