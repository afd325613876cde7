// The customer store over a data base on a server drive, against the test
// server of scripts/test (PGHOST and the rest in the environment): the
// make and open of a data base, its customers one at a time, and its
// orders, finds, steps and walks compared with the file store's for the
// same customers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "customer/tests/customer_fixture.h"
#include "customer/tests/server_fixture.h"
#include "customer/tests/store_customers.h"

namespace customer_test {
namespace {

TEST_F(ServerStoreTest, CreateMakesTheSchemaThatTheNextOpenFinds) {
  // Only the directory \ is on a server drive: no data base elsewhere.
  NameServerBase("\\CUST\\");
  EXPECT_EQ(Customers().OpenDataFile(false), DataFileOutcome::kNoFile);
  EXPECT_EQ(Customers().Create(), CreateOutcome::kFailed);
  EXPECT_EQ(Sql("SELECT count(*) FROM pg_namespace WHERE nspname = '" +
                schema_ + "'"),
            "0");

  // The name in any case is the schema of that name in lower case.
  for (char& c : schema_) c = static_cast<char>(std::toupper(c));
  MakeServerBase();
  for (char& c : schema_) c = static_cast<char>(std::tolower(c));
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_EQ(Customers().Count(), 0);
  EXPECT_EQ(Sql("SELECT string_agg(indexname, ',' ORDER BY indexname) FROM "
                "pg_indexes WHERE schemaname = '" +
                schema_ + "' AND tablename = 'customers'"),
            "customers_code_key,customers_name_key,customers_pkey,"
            "customers_zip_key");

  Customers().Close();
  EXPECT_FALSE(DataBaseOpen);
  EXPECT_EQ(Customers().OpenDataFile(true), DataFileOutcome::kOpened);
  EXPECT_TRUE(DataBaseOpen);
  // A second make over it is refused.
  EXPECT_EQ(Customers().Create(), CreateOutcome::kFailed);
}

TEST_F(ServerStoreTest, ServerThatRefusesTheConnectionIsNoDataBase) {
  setenv("RUVBASE_DRIVE_S", "postgresql:///no-such-data-base", 1);
  NameServerBase();
  EXPECT_EQ(Customers().OpenDataFile(false), DataFileOutcome::kRefused);
  EXPECT_FALSE(DataBaseOpen);
}

TEST_F(ServerStoreTest, CustomersOneAtATime) {
  MakeServerBase();
  CustomerRecord mueller = Customer("m1", "M\x81ller", "10115");
  mueller.Company = "Caf\x82 & Co";
  mueller.Comments = "it's \"quoted\"; DROP TABLE customers; --";
  EXPECT_EQ(Add(Customer("a1", "Adams", "30301")), 1);
  EXPECT_EQ(Add(mueller), 2);
  EXPECT_EQ(Add(Customer("b1", "Brown", "20202")), 3);
  EXPECT_EQ(Customers().Count(), 3);
  EXPECT_EQ(Sql("SELECT live FROM " + schema_ + ".live_count"), "3");

  // The fields come back as they went, code page 437 bytes included; on the
  // server they are UTF-8 text and the keys the code page 437 bytes.
  CustomerRecord read;
  Customers().Read(2, read);
  EXPECT_EQ(read, mueller);
  EXPECT_EQ(Sql("SELECT last_name || '|' || company || '|' || "
                "encode(code_key, 'hex') || '|' || "
                "encode(substring(name_key from 1 for 6), 'hex') FROM " +
                schema_ + ".customers WHERE record_number = 2"),
            "M\xC3\xBCller|Caf\xC3\xA9 & Co|4d31|4d814c4c4552");

  int32_t holder = 0;
  EXPECT_TRUE(Customers().FindCode("M1", holder));
  EXPECT_EQ(holder, 2);
  EXPECT_FALSE(Customers().FindCode("Z9", holder));

  // A code taken: refused, the holder named, nothing written.
  const SaveResult taken =
      Customers().Add(Customer("A1", "Other", "1"), SaveSync::kBeforeReturn);
  EXPECT_EQ(taken.outcome, SaveOutcome::kCodeTaken);
  EXPECT_EQ(taken.record_number, 1);
  EXPECT_EQ(Customers().Count(), 3);

  // A change to another customer's code is refused; one to a free code
  // moves the keys.
  CustomerRecord changed = read;
  changed.CustCode = "B1";
  EXPECT_EQ(
      Customers().Change(2, read, changed, SaveSync::kBeforeReturn).outcome,
      SaveOutcome::kCodeTaken);
  Customers().Read(2, changed);
  EXPECT_EQ(changed, mueller);
  changed.CustCode = "m2";
  changed.LastName = "Meyer";
  EXPECT_EQ(
      Customers().Change(2, read, changed, SaveSync::kBeforeReturn).outcome,
      SaveOutcome::kWritten);
  EXPECT_FALSE(Customers().FindCode("M1", holder));
  ASSERT_TRUE(Customers().FindCode("M2", holder));
  EXPECT_EQ(holder, 2);
  EXPECT_EQ(Customers().Find(Order::kName, MakeNameKey(changed)).match,
            FindMatch::kExact);
  EXPECT_EQ(Sql("SELECT row_version FROM " + schema_ +
                ".customers WHERE record_number = 2"),
            "2");

  // A delete takes the customer and its count; the number is not reused.
  EXPECT_TRUE(Customers().Delete(2, changed).deleted);
  EXPECT_EQ(Customers().Count(), 2);
  EXPECT_FALSE(Customers().FindCode("M2", holder));
  EXPECT_EQ(Add(Customer("c1", "Clark", "1")), 4);
  EXPECT_EQ(Sql("SELECT live FROM " + schema_ + ".live_count"), "3");
}

TEST_F(ServerStoreTest, LoadIntoAnEmptyBaseIsOneTransaction) {
  MakeServerBase();
  // A load that adds nobody leaves the numbers to start at 1.
  Customers().StartLoad()->Finish();
  std::unique_ptr<CustomerLoad> load = Customers().StartLoad();
  EXPECT_EQ(load->Add(Customer("b1", "Brown", "20202")).record_number, 1);
  const CustomerRecord mueller = Customer("m1", "M\x81ller", "10115");
  EXPECT_EQ(load->Add(mueller).record_number, 2);
  // A code the load added is found, and refused again with its holder.
  int32_t holder = 0;
  EXPECT_TRUE(load->FindCode("M1", holder));
  EXPECT_EQ(holder, 2);
  const SaveResult again = load->Add(Customer("M1", "Other", "1"));
  EXPECT_EQ(again.outcome, SaveOutcome::kCodeTaken);
  EXPECT_EQ(again.record_number, 2);
  // Nothing is seen by another program before the load's end.
  EXPECT_EQ(Sql("SELECT live FROM " + schema_ + ".live_count"), "0");
  load->Finish();
  load.reset();
  EXPECT_EQ(Sql("SELECT live FROM " + schema_ + ".live_count"), "2");
  EXPECT_EQ(Customers().Count(), 2);
  CustomerRecord read;
  ASSERT_TRUE(Customers().Read(2, read));
  EXPECT_EQ(read, mueller);
  EXPECT_EQ(Customers().Find(Order::kZip, "10115").position.record_number, 2);
  // The indexes are there again, and the numbers go on after the load's.
  EXPECT_EQ(Sql("SELECT count(*) FROM pg_indexes WHERE schemaname = '" +
                schema_ + "' AND tablename = 'customers'"),
            "4");
  EXPECT_EQ(Add(Customer("c1", "Clark", "1")), 3);
  EXPECT_EQ(Customers()
                .Add(Customer("B1", "Again", "1"), SaveSync::kBeforeReturn)
                .outcome,
            SaveOutcome::kCodeTaken);

  // Into a base that holds customers: each added as Add adds it.
  load = Customers().StartLoad();
  EXPECT_EQ(load->Add(Customer("d1", "Dunn", "1")).record_number, 4);
  EXPECT_EQ(Sql("SELECT live FROM " + schema_ + ".live_count"), "4");
}

// The load by number (a copy or a restore onto the server): each customer
// under its number; a later customer of a code already loaded is left out,
// and the numbers go on after the last customer kept.
TEST_F(ServerStoreTest, LoadByNumberLeavesOutALaterCode) {
  MakeServerBase();
  const std::vector<std::pair<int32_t, CustomerRecord>> moved = {
      {2, Customer("A1", "Adams", "1")},
      {5, Customer("B2", "Brown", "2")},
      {6, Customer("a1", "Again", "3")},
      {9, Customer("A1", "Last", "4")}};
  ASSERT_TRUE(Customers().LoadNumbered([&moved](const NumberedVisit& put) {
    for (const auto& [number, customer] : moved) put(number, customer);
  }));
  EXPECT_EQ(Sql("SELECT live FROM " + schema_ + ".live_count"), "2");
  EXPECT_EQ(Sql("SELECT string_agg(record_number::text, ',' ORDER BY "
                "record_number) FROM " +
                schema_ + ".customers"),
            "2,5");
  CustomerRecord read;
  ASSERT_TRUE(Customers().Read(2, read));
  EXPECT_EQ(read, moved[0].second);
  EXPECT_EQ(Add(Customer("c1", "Clark", "1")), 6);
}

TEST_F(ServerStoreTest, RoleThatMayOnlyReadIsToldBeforeItWrites) {
  MakeServerBase();
  const CustomerRecord adams = Customer("a1", "Adams", "1");
  Add(adams);
  EXPECT_FALSE(Customers().ReadOnly());
  Customers().Close();
  const std::string reader = schema_ + "r";
  Sql("CREATE ROLE " + reader + " LOGIN");
  Sql("GRANT USAGE ON SCHEMA " + schema_ + " TO " + reader);
  Sql("GRANT SELECT ON ALL TABLES IN SCHEMA " + schema_ + " TO " + reader);
  setenv("RUVBASE_DRIVE_S", ("postgresql://" + reader + "@").c_str(), 1);
  ASSERT_EQ(Customers().OpenDataFile(true), DataFileOutcome::kOpened);
  EXPECT_TRUE(Customers().ReadOnly());
  CustomerRecord read;
  EXPECT_TRUE(Customers().Read(1, read));
  CustomerRecord changed = read;
  changed.LastName = "Changed";
  EXPECT_EQ(Customers()
                .Add(Customer("b1", "Brown", "2"), SaveSync::kBeforeReturn)
                .outcome,
            SaveOutcome::kReadOnly);
  EXPECT_EQ(
      Customers().Change(1, read, changed, SaveSync::kBeforeReturn).outcome,
      SaveOutcome::kReadOnly);
  const DeleteResult removed = Customers().Delete(1, read);
  EXPECT_TRUE(removed.read_only);
  EXPECT_FALSE(removed.deleted);
  Customers().Close();
  Sql("DROP OWNED BY " + reader);
  Sql("DROP ROLE " + reader);
  EXPECT_EQ(Sql("SELECT last_name || count(*) OVER () FROM " + schema_ +
                ".customers"),
            "Adams1");
}

TEST_F(ServerStoreTest, ChangeOverAStaleReadIsNotWritten) {
  MakeServerBase();
  const CustomerRecord before = Customer("a1", "Adams", "1");
  Add(before);
  CustomerRecord after = before;
  after.Company = "Mine";
  const std::string table = schema_ + ".customers";

  // Another program changed the customer since it was read.
  ASSERT_EQ(Sql("UPDATE " + table + " SET company = 'Theirs' RETURNING 1"),
            "1");
  SaveResult saved =
      Customers().Change(1, before, after, SaveSync::kBeforeReturn);
  EXPECT_EQ(saved.outcome, SaveOutcome::kFailed);
  EXPECT_EQ(saved.elsewhere, SaveResult::Elsewhere::kChanged);
  CustomerRecord now;
  Customers().Read(1, now);
  EXPECT_EQ(now.Company, "Theirs");

  // Read again, the change is written.
  saved = Customers().Change(1, now, after, SaveSync::kBeforeReturn);
  EXPECT_EQ(saved.outcome, SaveOutcome::kWritten);
  EXPECT_EQ(saved.elsewhere, SaveResult::Elsewhere::kNone);

  // Another program deleted it.
  ASSERT_EQ(Sql("DELETE FROM " + table + " RETURNING 1"), "1");
  saved = Customers().Change(1, after, before, SaveSync::kBeforeReturn);
  EXPECT_EQ(saved.outcome, SaveOutcome::kFailed);
  EXPECT_EQ(saved.elsewhere, SaveResult::Elsewhere::kDeleted);
  EXPECT_EQ(Sql("SELECT count(*) FROM " + table), "0");
}

// A customer another program deleted: its read says so, blank, and its
// delete is a delete that removed nothing, the count kept right.
TEST_F(ServerStoreTest, CustomerDeletedElsewhere) {
  MakeServerBase();
  const CustomerRecord adams = Customer("a1", "Adams", "1");
  Add(adams);
  Add(Customer("b1", "Brown", "2"));
  CustomerRecord read;
  ASSERT_TRUE(Customers().Read(1, read));
  EXPECT_EQ(read.LastName, "Adams");

  ASSERT_EQ(Sql("WITH gone AS (DELETE FROM " + schema_ +
                ".customers WHERE record_number = 1 RETURNING 1) UPDATE " +
                schema_ + ".live_count SET live = live - 1 RETURNING live"),
            "1");
  EXPECT_FALSE(Customers().Read(1, read));
  EXPECT_EQ(read.LastName, "");
  const DeleteResult raced = Customers().Delete(1, adams);
  EXPECT_TRUE(raced.deleted);
  EXPECT_TRUE(raced.elsewhere);
  EXPECT_EQ(Customers().Count(), 1);

  CustomerRecord brown;
  ASSERT_TRUE(Customers().Read(2, brown));
  const DeleteResult own = Customers().Delete(2, brown);
  EXPECT_TRUE(own.deleted);
  EXPECT_FALSE(own.elsewhere);
  EXPECT_EQ(Customers().Count(), 0);
}

// The count is the live count row, one read of one row, kept in the
// transactions of the adds and deletes: not a count of the rows, which
// takes long at a million customers.
TEST_F(ServerStoreTest, CountIsTheLiveCountRow) {
  MakeServerBase();
  Add(Customer("a1", "Adams", "1"));
  ASSERT_EQ(Sql("UPDATE " + schema_ + ".live_count SET live = 7 RETURNING 1"),
            "1");
  EXPECT_EQ(Customers().Count(), 7);
  CustomerRecord adams;
  ASSERT_TRUE(Customers().Read(1, adams));
  EXPECT_TRUE(Customers().Delete(1, adams).deleted);
  EXPECT_EQ(Customers().Count(), 6);
}

// A step from an entry that another program deleted, or whose key it
// moved, goes on from the place the entry had: the entries next to it now.
TEST_F(ServerStoreTest, StepFromAnEntryGoneGoesOnFromItsPlace) {
  MakeServerBase();
  Add(Customer("a1", "Adams", "1"));
  Add(Customer("b1", "Brown", "2"));
  Add(Customer("c1", "Clark", "3"));
  Add(Customer("d1", "Dunn", "4"));
  CustomerRecord customer;
  const OrderPosition none{Order::kName, {}, 0};
  const StepResult adams = Customers().Step(none, true, customer);
  ASSERT_EQ(adams.outcome, StepOutcome::kFound);
  const StepResult brown = Customers().Step(adams.position, true, customer);
  ASSERT_EQ(brown.outcome, StepOutcome::kFound);
  const StepResult clark = Customers().Step(brown.position, true, customer);
  ASSERT_EQ(clark.outcome, StepOutcome::kFound);
  ASSERT_EQ(customer.LastName, "Clark");

  const std::string table = schema_ + ".customers";
  ASSERT_EQ(
      Sql("DELETE FROM " + table + " WHERE record_number = 2 RETURNING 1"),
      "1");
  ASSERT_EQ(Sql("UPDATE " + table +
                " SET last_name = 'Zed', name_key = '\\x5a4544'::bytea"
                " WHERE record_number = 3 RETURNING 1"),
            "1");
  const struct {
    const char* what;
    OrderPosition from;
    bool forward;
    int32_t reached;  // 0: the end
  } cases[] = {
      {"deleted, forward", brown.position, true, 4},
      {"deleted, backward", brown.position, false, 1},
      {"moved, forward", clark.position, true, 4},
      {"moved, backward", clark.position, false, 1},
      {"first, backward", adams.position, false, 0},
  };
  for (const auto& c : cases) {
    const StepResult step = Customers().Step(c.from, c.forward, customer);
    EXPECT_EQ(step.outcome,
              c.reached == 0 ? StepOutcome::kEnd : StepOutcome::kFound)
        << c.what;
    EXPECT_EQ(step.position.record_number, c.reached) << c.what;
  }
  // The moved customer is in its new place, last.
  const StepResult last = Customers().Step(none, false, customer);
  EXPECT_EQ(last.position.record_number, 3);
  EXPECT_EQ(customer.LastName, "Zed");
}

// --- The orders, compared with the file store's

// Customers whose keys test the order: a key that is another's prefix,
// bytes above 0x7F (unsigned, after the letters), equal keys (ties by
// number), an empty zip, blanks.
std::vector<CustomerRecord> OrderCustomers() {
  return {
      Customer("C1", "Smith", "300"),
      Customer("c10", "Smithson", "30"),
      Customer("C2",
               "\x81"
               "ber",
               "100"),
      Customer("C3", "Smith", ""),
      Customer("C4", "Zeta", "300"),
      Customer("C5", "Smith", "100"),
      Customer("C6", "Adams", "99999"),
      Customer("C7", "smith", "3000"),
      Customer("C8", "Sm", "300"),
      Customer("C9", "Zeta\x9a", "0"),
  };
}

// Every order seen through the store: whole walks, steps forward and back
// one at a time and in runs, finds of a table of keys and walks of ranges, one
// line each.
std::vector<std::string> Observe() {
  std::vector<std::string> seen;
  for (const Order order : {Order::kCode, Order::kName, Order::kZip}) {
    const std::string o(1, static_cast<char>(order));
    std::string line = o + " walk:";
    const std::unique_ptr<OrderWalk> walk = Customers().Walk(order, {});
    CustomerRecord customer;
    int32_t number = 0;
    while (walk->Next(customer, number)) {
      line += " " + std::to_string(number) + "=" + customer.CustCode;
    }
    line += walk->Damaged() ? " damaged" : "";
    seen.push_back(line);
    for (const bool forward : {true, false}) {
      line = o + (forward ? " forward:" : " backward:");
      OrderPosition at{order, {}, 0};
      for (int guard = 0; guard < 20; ++guard) {
        const StepResult step = Customers().Step(at, forward, customer);
        line += " " + std::to_string(step.position.record_number) + "/" +
                std::to_string(static_cast<int>(step.outcome));
        if (step.outcome != StepOutcome::kFound) break;
        at = step.position;
      }
      seen.push_back(line);
    }
    // Runs of steps, four at a time, each from the last one reached.
    for (const bool forward : {true, false}) {
      line = o + (forward ? " runs forward:" : " runs backward:");
      OrderPosition at{order, {}, 0};
      for (int guard = 0; guard < 6; ++guard) {
        const StepRun run = Customers().Steps(at, forward, 4);
        for (const StepRun::Entry& entry : run.found) {
          line += " " + std::to_string(entry.position.record_number) + "=" +
                  entry.customer.CustCode;
        }
        line += " /" + std::to_string(static_cast<int>(run.outcome));
        if (run.outcome != StepOutcome::kFound) break;
        at = run.found.back().position;
      }
      seen.push_back(line);
    }
    for (const std::string key :
         {"", "S", "SM", "SMITH", "SMITHS", "\x81", "Z", "\xff", "C1", "C10",
          "1", "300", "3000", "9"}) {
      const FindResult found = Customers().Find(order, key);
      seen.push_back(o + " find '" + key +
                     "': " + std::to_string(static_cast<int>(found.match)) +
                     " " + std::to_string(found.position.record_number));
    }
    const OrderRange ranges[] = {
        {true, "S", true, "S"},    {true, "SMITH", false, ""},
        {false, "", true, "3"},    {true, "1", true, "30"},
        {true, "Z", true, "\x81"}, {true, "C1", true, "C1"},
    };
    for (const OrderRange& range : ranges) {
      line = o + " range " + range.from + ".." + range.to + ":";
      const std::unique_ptr<OrderWalk> part = Customers().Walk(order, range);
      while (part->Next(customer, number)) line += " " + std::to_string(number);
      seen.push_back(line);
    }
  }
  return seen;
}

TEST_F(ServerStoreTest, OrdersAreTheFilesOrders) {
  MakeOpenDataBase("FILES");
  for (const CustomerRecord& customer : OrderCustomers()) Add(customer);
  const std::vector<std::string> files = Observe();
  CloseDataBase();

  MakeServerBase();
  for (const CustomerRecord& customer : OrderCustomers()) Add(customer);
  const std::vector<std::string> server = Observe();

  ASSERT_EQ(server.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(server[i], files[i]);
  // The walks are not empty: the orders were seen.
  EXPECT_EQ(files[0],
            "C walk: 1=C1 2=c10 3=C2 4=C3 5=C4 6=C5 7=C6 8=C7 9=C8 10=C9");
}

}  // namespace
}  // namespace customer_test
