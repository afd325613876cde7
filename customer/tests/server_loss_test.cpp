// The server store when the connection goes away in the middle of an
// operation: the not-ready question, the retry over a new connection that
// finds a change done when only its COMMIT's answer was lost, the give-up
// that leaves nothing half written, and a data base made before the table
// of changes applied.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "customer/panels/delete_record.h"
#include "customer/panels/record_entry.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "customer/state/server_statements_internal.h"
#include "customer/state/store_failure.h"
#include "customer/tests/server_fixture.h"
#include "customer/tests/store_customers.h"
#include "platform/device_fault.h"

namespace customer_test {
namespace {

// The answers the not-ready question gets (true: retry), and what it was
// asked.
std::deque<bool> answers;
int asked = 0;
std::string asked_device;

bool AnswerFault(int code, std::string_view device) {
  ++asked;
  asked_device = std::string(device) + " code " + std::to_string(code);
  if (answers.empty()) return false;
  const bool retry = answers.front();
  answers.pop_front();
  return retry;
}

// The statement whose start the next cut is at, before it is sent or
// after its answer; once.
std::string cut_at;
bool cut_after = false;

bool Cut(const std::string& sql, bool sent) {
  if (cut_at.empty() || sent != cut_after ||
      sql.compare(0, cut_at.size(), cut_at) != 0) {
    return false;
  }
  cut_at.clear();
  return true;
}

class ServerLossTest : public ServerStoreTest {
 protected:
  void SetUp() override {
    ServerStoreTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    answers.clear();
    asked = 0;
    asked_device.clear();
    cut_at.clear();
    platform::SetDeviceFaultHandler(AnswerFault);
    server::internal::cut_connection = Cut;
    MakeServerBase();
  }

  void TearDown() override {
    server::internal::cut_connection = nullptr;
    platform::SetDeviceFaultHandler(nullptr);
    ServerStoreTest::TearDown();
  }

  void CutAt(const std::string& statement, bool after) {
    cut_at = statement;
    cut_after = after;
  }

  std::string Rows() const {
    return Sql("SELECT count(*) || ' ' || (SELECT live FROM " + schema_ +
               ".live_count) || ' ' || coalesce(string_agg(cust_code || '=' ||"
               " last_name, ',' ORDER BY record_number), '') FROM " +
               schema_ + ".customers");
  }
};

// Each change, its connection cut before its COMMIT went (the server rolls
// the transaction back) and after it was done (only the answer lost):
// retried, it is made once, and is its own, not another program's.
TEST_F(ServerLossTest, RetryAfterALossMakesEachChangeOnce) {
  for (const bool after : {false, true}) {
    SCOPED_TRACE(after ? "the COMMIT's answer lost" : "cut before the COMMIT");
    Sql("TRUNCATE " + schema_ + ".customers; UPDATE " + schema_ +
        ".live_count SET live = 0");

    answers = {true};
    CutAt("COMMIT", after);
    const SaveResult added =
        Customers().Add(Customer("a1", "Adams", "1"), SaveSync::kBeforeReturn);
    EXPECT_EQ(added.outcome, SaveOutcome::kWritten);
    EXPECT_TRUE(added.fault.empty());
    EXPECT_EQ(Rows(), "1 1 a1=Adams");
    int32_t holder = 0;
    ASSERT_TRUE(
        Customers().FindCode(MakeCodeKey(Customer("a1", "", "")), holder));
    EXPECT_EQ(added.record_number, holder);

    answers = {true};
    CutAt("COMMIT", after);
    const SaveResult changed = Customers().Change(
        added.record_number, Customer("a1", "Adams", "1"),
        Customer("a1", "Baker", "1"), SaveSync::kBeforeReturn);
    EXPECT_EQ(changed.outcome, SaveOutcome::kWritten);
    EXPECT_EQ(changed.elsewhere, SaveResult::Elsewhere::kNone);
    EXPECT_EQ(Rows(), "1 1 a1=Baker");

    answers = {true};
    CutAt("COMMIT", after);
    const DeleteResult deleted =
        Customers().Delete(added.record_number, Customer("a1", "Baker", "1"));
    EXPECT_TRUE(deleted.deleted);
    EXPECT_FALSE(deleted.elsewhere);
    EXPECT_EQ(Rows(), "0 0 ");
  }
  EXPECT_EQ(asked, 6);
  EXPECT_EQ(asked_device, "S: code 2");
}

// Given up (abort), a change leaves nothing of itself, with the server's
// words; the next operation makes the connection again, and asks only when
// that fails too.
TEST_F(ServerLossTest, GivenUpLeavesNothingHalfWritten) {
  const int32_t number = Add(Customer("k1", "Kent", "1"));
  const std::string before = Rows();
  EXPECT_EQ(Customers().Count(), 1);

  answers = {false};
  CutAt("UPDATE", false);  // the live count, after the INSERT
  const SaveResult added =
      Customers().Add(Customer("a1", "Adams", "1"), SaveSync::kBeforeReturn);
  EXPECT_EQ(added.outcome, SaveOutcome::kFailed);
  EXPECT_FALSE(added.fault.empty());
  EXPECT_EQ(Rows(), before);
  // The status line's count is the last one read, without a question.
  EXPECT_EQ(Customers().Count(), 1);
  EXPECT_EQ(asked, 1);

  answers = {false};
  CutAt("UPDATE", true);  // the customer changed, the transaction open
  const SaveResult changed =
      Customers().Change(number, Customer("k1", "Kent", "1"),
                         Customer("k1", "Lane", "1"), SaveSync::kBeforeReturn);
  EXPECT_EQ(changed.outcome, SaveOutcome::kFailed);
  EXPECT_FALSE(changed.fault.empty());
  EXPECT_EQ(changed.elsewhere, SaveResult::Elsewhere::kNone);

  answers = {false};
  CutAt("DELETE FROM \"" + schema_ + "\".customers", true);
  const DeleteResult deleted =
      Customers().Delete(number, Customer("k1", "Kent", "1"));
  EXPECT_FALSE(deleted.deleted);
  EXPECT_FALSE(deleted.fault.empty());
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(asked, 3);

  EXPECT_EQ(Customers()
                .Change(number, Customer("k1", "Kent", "1"),
                        Customer("k1", "Lane", "1"), SaveSync::kBeforeReturn)
                .outcome,
            SaveOutcome::kWritten);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(Rows(), "1 1 k1=Lane");
}

// A read, a step and a walk page cut: retried, each reads as if nothing
// had happened; a retry that meets the connection gone again asks again.
TEST_F(ServerLossTest, ReadsRetriedGoOn) {
  const int32_t number = Add(Customer("k1", "Kent", "1"));
  const int32_t lane = Add(Customer("l1", "Lane", "2"));

  answers = {true};
  CutAt("SELECT", false);
  CustomerRecord customer;
  ASSERT_TRUE(Customers().Read(number, customer));
  EXPECT_EQ(customer.LastName, "Kent");

  answers = {true};
  CutAt("SELECT", true);
  const FindResult found = Customers().Find(Order::kName, "LANE");
  EXPECT_EQ(found.position.record_number, lane);

  answers = {true};
  CutAt("SELECT", false);
  int32_t walked = 0;
  int walked_count = 0;
  const std::unique_ptr<OrderWalk> walk = Customers().Walk(Order::kCode, {});
  while (walk->Next(customer, walked)) ++walked_count;
  EXPECT_EQ(walked_count, 2);
  EXPECT_EQ(asked, 3);
}

// A data base made before the table of changes applied is given one at
// its first open by a role that may make it, and its changes are safe
// again; a role that may change the customers but not make the table
// changes none rather than change them unsafely.
TEST_F(ServerLossTest, BaseWithoutTheTableOfChangesGetsIt) {
  Customers().Close();
  Sql("DROP TABLE " + schema_ + ".applied_changes");
  const std::string writer = schema_ + "w";
  Sql("CREATE ROLE " + writer + " LOGIN");
  Sql("GRANT USAGE ON SCHEMA " + schema_ + " TO " + writer);
  Sql("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " +
      schema_ + " TO " + writer);
  setenv("RUVBASE_DRIVE_S", ("postgresql://" + writer + "@").c_str(), 1);
  NameServerBase();
  ASSERT_EQ(Customers().OpenDataFile(true), DataFileOutcome::kOpened);
  EXPECT_TRUE(Customers().ReadOnly());
  Customers().Close();
  Sql("DROP OWNED BY " + writer);
  Sql("DROP ROLE " + writer);
  setenv("RUVBASE_DRIVE_S", "postgresql://", 1);
  EXPECT_EQ(Sql("SELECT count(*) FROM pg_tables WHERE schemaname = '" +
                schema_ + "' AND tablename = 'applied_changes'"),
            "0");

  NameServerBase();
  ASSERT_EQ(Customers().OpenDataFile(true), DataFileOutcome::kOpened);
  Customers().CompleteOpen(schema_);
  EXPECT_FALSE(Customers().ReadOnly());
  EXPECT_EQ(Sql("SELECT count(*) FROM pg_tables WHERE schemaname = '" +
                schema_ + "' AND tablename = 'applied_changes'"),
            "1");
  answers = {true};
  CutAt("COMMIT", true);
  EXPECT_EQ(Customers()
                .Add(Customer("a1", "Adams", "1"), SaveSync::kBeforeReturn)
                .outcome,
            SaveOutcome::kWritten);
  EXPECT_EQ(Rows(), "1 1 a1=Adams");
}

// The EDIT panel and the delete given up: the server's words in the
// message area, the panel still on the customer, nothing written.
TEST_F(ServerLossTest, PanelsShowTheServersWordsOfAChangeGivenUp) {
  const CustomerRecord kent = Customer("k1", "Kent", "1");
  CurRecNo = Add(kent);
  const std::string before = Rows();
  std::string message;

  Customers().Read(CurRecNo, CustRec);
  answers = {false};
  CutAt("UPDATE", true);
  Script({F10()}, {{[&] { message = Message(); }, {Esc()}}});
  RecordEntry(EntryMode::kEdit);
  EXPECT_TRUE(AllStagesRan());
  EXPECT_NE(message.find("server"), std::string::npos) << message;

  Customers().Read(CurRecNo, CustRec);
  answers = {false};
  CutAt("DELETE FROM \"" + schema_ + "\".customers", true);
  Script({Enter()});
  std::string line = "line";
  EXPECT_EQ(VerifyDelete(FindMode(Order::kCode), line), DeleteAnswer::kStay);
  EXPECT_EQ(line, "line");
  EXPECT_NE(Message().find("server"), std::string::npos) << Message();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Rows(), before);
}

// With nobody to ask (the tool), a lost connection ends the program with
// the server's words, marked as a lost connection.
void EndOnFailure(const StoreFailure& failure) {
  std::fprintf(stderr, "lost=%d %s\n", failure.connection_lost ? 1 : 0,
               failure.text.c_str());
  std::_Exit(2);
}

TEST_F(ServerLossTest, NobodyToAskEndsTheProgram) {
  platform::SetDeviceFaultHandler(nullptr);
  EXPECT_EXIT(
      {
        SetStoreFailureHandler(EndOnFailure);
        CutAt("BEGIN", false);
        Customers().Add(Customer("a1", "Adams", "1"), SaveSync::kBeforeReturn);
      },
      testing::ExitedWithCode(2), "lost=1 .*server");
  EXPECT_EQ(Rows(), "0 0 ");
}

}  // namespace
}  // namespace customer_test
