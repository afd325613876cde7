// A backup or a restore killed with SIGKILL at a random moment, many times
// over: the backup file is always a whole backup (the old one or the new
// one), the data file always a whole data file (the old one or the restored
// one), and the data base opens as the selection opens it with every
// customer found by its keys.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "customer/panels/database_select.h"
#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"
#include "customer/tests/customer_fixture.h"
#include "utility/state/backup_restore.h"
#include "utility/state/index_rebuild.h"

namespace customer_test {
namespace {

constexpr int kKills = 15;
using Codes = std::set<std::string>;

class KillTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    DataBaseName = "KILLED";
    // The data base holds A1..A20; its backup only A1..A10.
    Script({F10()}, {{nullptr, {Enter()}}});
    SelectDataBase();
    ASSERT_TRUE(DataBaseOpen);
    for (int i = 1; i <= 20; ++i) {
      if (i == 11) {
        ASSERT_TRUE(WriteBackup(nullptr));
      }
      CustomerRecord r;
      r.CustCode = "A" + std::to_string(i);
      r.LastName = "Name" + std::to_string(i % 7);
      r.Zip = std::to_string(60000 + i % 5);
      StoreRecord(r);
      (i <= 10 ? old_ : all_).insert(r.CustCode);
    }
    all_.insert(old_.begin(), old_.end());
    CloseDataBase();
  }

  // Forks a child that opens the data base and repeats the work: for ever
  // (false), or once before it ends by itself (true).
  pid_t StartWork(void (*work)(), bool once) {
    const pid_t child = fork();
    if (child != 0) return child;
    t::SetExhaustedHandler([] { _exit(3); });
    Script({F10()});
    SelectDataBase();
    if (!DataBaseOpen) _exit(4);
    do {
      work();
    } while (!once);
    _exit(0);
  }

  // Kills the work at a random moment within about two rounds of it, so
  // that some kills come before one round is done and some after: the
  // first call times one round run to its end.
  void RunAndKill(std::mt19937& rng, void (*work)()) {
    using Clock = std::chrono::steady_clock;
    if (round_time_.count() == 0) {
      const auto start = Clock::now();
      const pid_t child = StartWork(work, true);
      ASSERT_GE(child, 0);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      round_time_ = std::chrono::duration_cast<std::chrono::microseconds>(
          Clock::now() - start);
      ResetAfterTimedRound();
    }
    const pid_t child = StartWork(work, false);
    ASSERT_GE(child, 0);
    const auto range = static_cast<unsigned>(2 * round_time_.count() + 1);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % range));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
  }

  // After the timed round: the data base as SetUp left it.
  virtual void ResetAfterTimedRound() {}

  std::chrono::microseconds round_time_{0};

  // The customer codes of a file of customer records (the trailer apart);
  // trailer tells whether its last live record is a backup trailer.
  static Codes CodesOf(DataFile& file, bool* trailer = nullptr) {
    Codes codes;
    bool last_is_trailer = false;
    for (int32_t n = 1; n < RecSlots(file); ++n) {
      GetCustRec(file, n);
      if (CustRec.Status != 0) continue;
      last_is_trailer = IsBackupTrailer(CustRec);
      if (!last_is_trailer) {
        EXPECT_TRUE(codes.insert(CustRec.CustCode).second);
      }
    }
    if (trailer != nullptr) *trailer = last_is_trailer;
    return codes;
  }

  // Opens the data base as the selection does; its codes, each found in
  // the code index.
  Codes OpenedCodes() {
    Script({F10()});
    SelectDataBase();
    EXPECT_TRUE(DataBaseOpen);
    if (!DataBaseOpen) return {};
    const Codes codes = CodesOf(CustomerFile);
    EXPECT_EQ(Entries(CodeIndex).size(), codes.size());
    EXPECT_EQ(Entries(NameIndex).size(), codes.size());
    EXPECT_EQ(Entries(ZipIndex).size(), codes.size());
    for (const std::string& code : codes) {
      CustomerRecord r;
      r.CustCode = code;
      KeyString key = MakeCodeKey(r);
      int32_t number = 0;
      FindKey(CodeIndex, number, key);
      EXPECT_TRUE(EngineOk) << code;
    }
    return codes;
  }

  Codes old_;  // in the backup made first
  Codes all_;  // in the data file
};

TEST_F(KillTest, AKilledBackupLeavesAWholeBackup) {
  std::mt19937 rng(777);
  bool renewed = false;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    RunAndKill(rng, [] { WriteBackup(nullptr); });
    OpenFile(BackupFile, BackupFileName, CustRecLen);
    ASSERT_TRUE(EngineOk);
    bool trailer = false;
    const Codes codes = CodesOf(BackupFile, &trailer);
    CloseFile(BackupFile);
    EXPECT_TRUE(trailer);
    EXPECT_TRUE(codes == old_ || codes == all_) << codes.size() << " codes";
    renewed = renewed || codes == all_;
    EXPECT_EQ(OpenedCodes(), all_);
    CloseDataBase();
    if (HasFailure()) break;
  }
  EXPECT_TRUE(renewed);  // some backups were finished before their kill
}

// After a restore the customers added since the backup go in again.
class RestoreKillTest : public KillTest {
 protected:
  void ResetAfterTimedRound() override {
    EXPECT_EQ(OpenedCodes(), old_);
    AddBackTheNewOnes();
    CloseDataBase();
  }
  void AddBackTheNewOnes() {
    for (const std::string& code : all_) {
      if (old_.count(code) != 0) continue;
      CustomerRecord r;
      r.CustCode = code;
      StoreRecord(r);
    }
  }
};

TEST_F(RestoreKillTest, AKilledRestoreLeavesAWholeDataFile) {
  std::mt19937 rng(4242);
  bool restored = false;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    RunAndKill(rng, [] {
      OpenFile(BackupFile, BackupFileName, CustRecLen);
      BackupOpen = true;
      RestoreFromBackup(nullptr);
      RebuildIndexFiles(RebuildHooks{});
      CloseFile(BackupFile);
      BackupOpen = false;
    });
    const Codes codes = OpenedCodes();
    EXPECT_TRUE(codes == all_ || codes == old_) << codes.size() << " codes";
    if (codes == old_) {
      restored = true;
      AddBackTheNewOnes();
    }
    CloseDataBase();
    if (HasFailure()) break;
  }
  EXPECT_TRUE(restored);
}

}  // namespace
}  // namespace customer_test
