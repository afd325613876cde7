// Killed at any moment: a child process adds, edits and deletes customers
// at random through the record panel and the deletion panel and is killed with
// SIGKILL at a random moment, many times over. After each kill the data base is
// opened as the selection opens it (repairing the free list, rebuilding stale
// indexes), and then no customer whose save had returned is lost or changed, an
// add cut short is there whole or not at all, no slot is both live and free,
// and every live customer is found by its code, its name and its zip.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "base/little_endian.h"
#include "customer/panels/database_select.h"
#include "customer/panels/delete_record.h"
#include "customer/panels/record_entry.h"
#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"
#include "customer/tests/customer_fixture.h"

namespace customer_test {
namespace {

constexpr int kKills = 40;

struct Customer {
  std::string code;
  std::string last;
  std::string zip;
  std::string attn = "N";  // a record cut short at its end has none
  bool operator==(const Customer&) const = default;
};

void PrintTo(const Customer& c, std::ostream* os) {
  *os << "{" << c.code << " " << c.last << " " << c.zip << " " << c.attn << "}";
}

// What the log says about one slot's customer.
using Expected = std::map<int32_t, Customer>;

class CrashTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    DataBaseName = "CRASH";
    BackupDrive = 'Z';
    log_ = (dir_ / "ops.log").string();
  }

  // Opens the data base as the selection does (F10 on the panel).
  void OpenAsSelection() {
    Script({F10()});
    SelectDataBase();
  }

  // The child: opens the data base and works on it until it is killed.
  [[noreturn]] void Workload(unsigned seed, const Expected& start) {
    t::SetExhaustedHandler([] { _exit(3); });
    std::FILE* log = std::fopen(log_.c_str(), "a");
    if (log == nullptr) _exit(4);
    auto note = [log](const std::string& line) {
      std::fputs((line + "\n").c_str(), log);
      std::fflush(log);  // a kill loses nothing already written
    };
    note("open");
    OpenAsSelection();
    if (!DataBaseOpen) _exit(5);
    note("opened");
    std::mt19937 rng(seed);
    Expected live = start;
    int serial = 0;
    for (;;) {
      const int choice = static_cast<int>(rng() % 10);
      if (live.empty() || choice < 5) {
        Customer c{"K" + std::to_string(seed) + "-" + std::to_string(++serial),
                   "Last" + std::to_string(rng() % 50),
                   std::to_string(10000 + rng() % 90)};
        note("begin add " + c.code + " " + c.last + " " + c.zip);
        for (const Key& k :
             Keys(Text(c.code), Tab(), Tab(), Text(c.last), Tab(), Tab(), Tab(),
                  Tab(), Tab(), Text(c.zip), F10(), Esc())) {
          t::PushKey(k);
        }
        RecordEntry(EntryMode::kAdd);
        live[CurRecNo] = c;
        note("added " + std::to_string(CurRecNo) + " " + c.code + " " + c.last +
             " " + c.zip);
      } else {
        auto it = live.begin();
        std::advance(it, static_cast<long>(rng() % live.size()));
        const int32_t slot = it->first;
        if (choice < 8) {
          Customer c = it->second;
          c.last = "Edit" + std::to_string(rng() % 50);
          c.zip = std::to_string(20000 + rng() % 90);
          note("begin edit " + std::to_string(slot));
          GetCustRec(CustomerFile, slot);
          CurRecNo = slot;
          for (const Key& k :
               Keys(Tab(), Tab(), Replace(c.last), Tab(), Tab(), Tab(), Tab(),
                    Tab(), Replace(c.zip), F10())) {
            t::PushKey(k);
          }
          RecordEntry(EntryMode::kEdit);
          it->second = c;
          note("edited " + std::to_string(slot) + " " + c.code + " " + c.last +
               " " + c.zip);
        } else {
          note("begin delete " + std::to_string(slot));
          GetCustRec(CustomerFile, slot);
          CurRecNo = slot;
          t::PushKey(Enter());
          std::string line;
          VerifyDelete(kListMode, line);
          live.erase(it);
          note("deleted " + std::to_string(slot));
        }
      }
    }
  }

  // Replays the log: the customers whose operations returned, and the slot
  // (or customer) of the one operation that was cut short. A last line
  // without its end of line was cut short by the kill (a write can stop at a
  // page of the file) and counts as not written.
  struct Replay {
    Expected done;
    std::string pending;  // "add CODE LAST ZIP", "edit N", "delete N" or empty
    bool opened = false;
  };
  Replay ReadLog(Expected start) const {
    Replay r;
    r.done = std::move(start);
    std::ifstream in(log_);
    std::string line;
    while (std::getline(in, line) && !in.eof()) {
      std::istringstream words(line);
      std::string what;
      words >> what;
      if (what == "opened") {
        r.opened = true;
      } else if (what == "begin") {
        std::getline(words >> std::ws, r.pending);
      } else if (what == "added" || what == "edited") {
        int32_t slot = 0;
        Customer c;
        words >> slot >> c.code >> c.last >> c.zip;
        r.done[slot] = c;
        r.pending.clear();
      } else if (what == "deleted") {
        int32_t slot = 0;
        words >> slot;
        r.done.erase(slot);
        r.pending.clear();
      }
    }
    return r;
  }

  // Every slot of the open data base, live ones by number.
  Expected LiveCustomers() {
    Expected live;
    for (int32_t n = 1; n < RecSlots(CustomerFile); ++n) {
      GetCustRec(CustomerFile, n);
      if (CustRec.Status == 0) {
        live[n] = {CustRec.CustCode, CustRec.LastName, CustRec.Zip,
                   CustRec.Attn};
      }
    }
    return live;
  }

  // The free list holds exactly the slots that are not live, once each.
  void ExpectFreeListMatches(const Expected& live) {
    std::set<int32_t> free_slots;
    int32_t n = CustomerFile.FreeHead;
    while (n != -1) {
      ASSERT_GE(n, 1);
      ASSERT_LT(n, RecSlots(CustomerFile));
      ASSERT_TRUE(free_slots.insert(n).second) << "free list loops at " << n;
      EXPECT_EQ(live.count(n), 0U) << "slot " << n << " live and free";
      uint8_t bytes[CustRecLen];
      GetRec(CustomerFile, n, bytes);
      n = LoadI32(bytes);
    }
    EXPECT_EQ(static_cast<int32_t>(free_slots.size()), CustomerFile.FreeCount);
    EXPECT_EQ(static_cast<int32_t>(live.size()), LiveRecs(CustomerFile));
  }

  // Each live customer is found under each of its keys.
  void ExpectFoundByEveryKey(const Expected& live) {
    for (const auto& [slot, c] : live) {
      GetCustRec(CustomerFile, slot);
      const CustomerRecord record = CustRec;
      struct {
        IndexFile* index;
        KeyString key;
      } keys[] = {{&CodeIndex, MakeCodeKey(record)},
                  {&NameIndex, MakeNameKey(record)},
                  {&ZipIndex, MakeZipKey(record)}};
      for (auto& k : keys) {
        KeyString key = k.key;
        int32_t number = 0;
        FindKey(*k.index, number, key);
        bool found = EngineOk && number == slot;
        while (!found && EngineOk && key == k.key) {
          NextKey(*k.index, number, key);
          found = EngineOk && key == k.key && number == slot;
        }
        EXPECT_TRUE(found) << "slot " << slot << " " << c.code;
      }
    }
    for (IndexFile* index : {&CodeIndex, &NameIndex, &ZipIndex}) {
      EXPECT_EQ(Entries(*index).size(), live.size());
    }
  }

  std::string log_;
};

TEST_F(CrashTest, NoSavedCustomerIsLostWhenKilledAtAnyMoment) {
  Script({F10()}, {{nullptr, {Enter()}}});  // create the data base
  SelectDataBase();
  ASSERT_TRUE(DataBaseOpen);
  CloseDataBase();

  std::mt19937 rng(12345);
  Expected truth;
  int cut_short = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    std::remove(log_.c_str());
    const unsigned seed = rng();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) Workload(seed, truth);
    // Let it run a while: each kill lands somewhere else.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 60000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the child ended by itself: " << WEXITSTATUS(status);

    const Replay log = ReadLog(truth);
    OpenAsSelection();
    ASSERT_TRUE(DataBaseOpen);
    const Expected live = LiveCustomers();
    // Every customer whose save returned is there as saved; only the slot
    // of the operation cut short may be either way.
    std::set<int32_t> either_way;
    Customer pending_add;
    if (!log.pending.empty()) {
      ++cut_short;
      std::istringstream words(log.pending);
      std::string what;
      words >> what;
      if (what == "add") {
        words >> pending_add.code >> pending_add.last >> pending_add.zip;
      } else {
        int32_t slot = 0;
        words >> slot;
        either_way.insert(slot);
      }
    }
    for (const auto& [slot, c] : log.done) {
      if (either_way.count(slot) != 0) continue;
      auto it = live.find(slot);
      ASSERT_NE(it, live.end()) << "lost: slot " << slot << " " << c.code;
      EXPECT_EQ(it->second, c) << "changed: slot " << slot;
    }
    for (const auto& [slot, c] : live) {
      if (log.done.count(slot) != 0 || either_way.count(slot) != 0) continue;
      EXPECT_EQ(c, pending_add)
          << "a customer no one saved, or saved in part: " << slot;
    }
    ExpectFreeListMatches(live);
    ExpectFoundByEveryKey(live);
    truth = live;
    CloseDataBase();
    if (HasFailure()) break;
  }
  // The kills did land in the middle of operations.
  EXPECT_GT(cut_short, 0);
}

}  // namespace
}  // namespace customer_test
