/*
 * Drives the display panel with scripted keys: stepping through an index, editing, deleting,
 * printing a label and leaving. Tests enter either through FindRecord, which finds a record and
 * then shows it, or by calling DisplayRecord with the record already set up in the globals. The
 * script is a chain of stages, each with a check and the keys typed after it, so the effect of a
 * key is seen by the check of the next stage. AllStagesRan at the end proves that the checks were
 * reached; without it a panel that closed early would pass unnoticed.
 */
#include "customer/panels/display_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "customer/panels/browse_list.h"
#include "customer/panels/delete_record.h"
#include "customer/panels/find_record.h"
#include "customer/panels/record_entry.h"
#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"
#include "customer/tests/browse_fixture.h"
#include "customer/tests/customer_fixture.h"
#include "output/state/list_line.h"
#include "platform/io_status.h"
#include "platform/testing/fault_injection.h"

namespace customer_test {
namespace {

const std::string kInvalid = " Invalid Key .. Please Re-Enter";

class DisplayRecordTest : public BrowseFixture {
 protected:
  // Finds the record by code, then types each group of keys on the
  // display panel and checks the record shown afterwards; Esc leaves.
  struct Step {
    std::vector<Key> keys;
    int32_t record;
    std::string message;
  };
  // Builds one stage more than there are steps. Stage 0 checks the record found, and stage i
  // checks the result of steps[i - 1] before it types the keys of steps[i]. The last stage types
  // Esc twice, once for the display panel and once for the entry panel behind it.
  void RunFind(char order, const std::vector<Key>& find_keys, int32_t first,
               const std::vector<Step>& steps) {
    std::vector<Stage> stages;
    int32_t expected = first;
    for (size_t i = 0; i <= steps.size(); ++i) {
      const std::string message = i == 0 ? "" : steps[i - 1].message;
      if (i > 0) expected = steps[i - 1].record;
      // The checks run later, inside FindRecord, when this loop is over, so they capture its
      // values by copy.
      stages.push_back(
          {[expected, message, i] {
             SCOPED_TRACE("after step " + std::to_string(i));
             EXPECT_TRUE(RowHas(4, " FIND Display Panel "));
             EXPECT_EQ(CurRecNo, expected);
             EXPECT_EQ(CustRec.CustCode, ReadRecord(expected).CustCode);
             // The panel shows the record as stored.
             std::string last = ReadRecord(expected).LastName;
             // The stored name is padded to the 15 columns read from the screen, so remains of a
             // longer name would fail the comparison.
             last.resize(15, ' ');
             EXPECT_EQ(At(20, 8, 15), last);
             EXPECT_EQ(At(68, 25, 7),
                       IntToText(static_cast<uint32_t>(expected), 7, ' '));
             EXPECT_EQ(Message(), message);
           },
           i < steps.size() ? steps[i].keys : Keys(Esc(), Esc())});
    }
    Script(find_keys, stages);
    FindRecord(order);
    EXPECT_TRUE(AllStagesRan());
  }
};

// Down on 5, the last, wraps to 1, and Up on 1 wraps to 5. PgUp and PgDn step by one record just
// as Up and Down do.
TEST_F(DisplayRecordTest, StepsThroughTheIndexAndWrapsAround) {
  StoreFive();
  // Code order 1 2 3 4 5.
  RunFind('C', Keys(Text("XYZ-500"), F10()), 5,
          {{{Down()}, 1, ""},
           {{Up()}, 5, ""},
           {{PgUp()}, 4, ""},
           {{Home()}, 1, ""},
           {{Up()}, 5, ""},
           {{End()}, 5, ""},
           {{PgDn()}, 1, ""},
           {{Down()}, 2, ""}});
}

// Records 1 and 4 share a name and records 1 and 5 a zip. Stepping must visit both of a pair, the
// lower number first, and not stick on the first equal key.
TEST_F(DisplayRecordTest, StepsThroughEqualKeysInRecordOrder) {
  StoreFive();
  // Name order 5 3 2 1 4; zip order 1 5 2 3 4.
  RunFind('N', Keys(Text("Smith"), F10()), 2,
          {{{Down()}, 1, ""},
           {{Down()}, 4, ""},
           {{Down()}, 5, ""},
           {{End()}, 4, ""},
           {{Up()}, 1, ""}});
  // The steps above changed no record, so the same five serve for the zip order.
  RunFind('Z', Keys(Text("10001"), F10()), 1,
          {{{Down()}, 5, ""},
           {{Down()}, 2, ""},
           {{Home()}, 1, ""},
           {{Up()}, 4, ""}});
}

// With its code changed to AAA, record 3 comes first and the order is 3 1 2 4 5. Deleting 5 at the
// end falls back to 4, deleting 3 at the start goes on to 1, and Up from 1 wraps to 4. Records 1,
// 2 and 4 remain.
TEST_F(DisplayRecordTest, HomeAndEndAfterAChangeAndADelete) {
  StoreFive();
  RunFind(
      'C', Keys(Text("DEF-300"), F10()), 3,
      {// The code changed to the first: the index has no position now.
       {Keys(F2(), Replace("AAA"), F10()), 3, " Record Successfully Written"},
       {{End()}, 5, ""},
       {{Home()}, 3, ""},
       {Keys(End(), F3(), Enter()), 4, "Record Deleted..Prev Shown"},
       {{End()}, 4, ""},
       {Keys(Home(), F3(), Enter()), 1, "Record Deleted..Next Shown"},
       {{Up()}, 4, ""}});
  EXPECT_EQ(LiveRecs(CustomerFile), 3);
}

// The panel's place in its order after a save or a delete: a save that
// leaves the record's key in that order as it was, and a delete refused
// before it took that key out, keep it (the next step goes on from the
// record); a save that moved the key, and a refused delete that took the
// key out and put it back, leave no place (the next step goes to the first
// record); a delete goes on from the record shown next.
TEST_F(DisplayRecordTest, StepsAfterASaveOrADeleteGoOnFromTheRightPlace) {
  // A delete takes out the code entry, then the name, then the zip. With the name entry missing,
  // the code entry has already been out and back, so Down in code order goes to 1 rather than 4.
  // The zip entry was not touched yet, so Down in zip order goes from 3 to 4. With the zip entry
  // missing, the name entry has been out and back, and Down goes to 5, the first by name.
  const struct {
    const char* what;
    char order;
    std::vector<Key> find;
    std::optional<Order> missing;  // record 3's entry taken out beforehand
    std::vector<Key> action;
    std::string message;
    int32_t shown;  // after the action
    // One Down after the action tells whether the panel kept its place.
    int32_t after_down;
  } cases[] = {
      {"a save of the name in code order", 'C', Keys(Text("DEF-300"), F10()),
       std::nullopt, Keys(F2(), Tab(), Tab(), Replace("Ruth"), F10()),
       " Record Successfully Written", 3, 4},
      {"a save that moved the code", 'C', Keys(Text("DEF-300"), F10()),
       std::nullopt, Keys(F2(), Replace("ZZZ"), F10()),
       " Record Successfully Written", 3, 1},
      {"a delete in code order", 'C', Keys(Text("DEF-300"), F10()),
       std::nullopt, Keys(F3(), Enter()), "Record Deleted..Next Shown", 4, 5},
      {"refused by the name, in code order", 'C', Keys(Text("DEF-300"), F10()),
       Order::kName, Keys(F3(), Enter()), "Name Index Delete Failed", 3, 1},
      {"refused by the name, in zip order", 'Z', Keys(Text("30003"), F10()),
       Order::kName, Keys(F3(), Enter()), "Name Index Delete Failed", 3, 4},
      {"refused by the zip, in name order", 'N',
       Keys(Text("Jones"), Tab(), Text("Mary"), F10()), Order::kZip,
       Keys(F3(), Enter()), "Zip Code Index Delete Failed", 3, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    StoreFive();
    // The entry is taken from an index other than the one searched, so the find below still
    // reaches record 3 and only the delete meets the gap.
    if (c.missing) {
      KeyString key = MakeOrderKey(*c.missing, ReadRecord(3));
      int32_t number = 3;
      DeleteKey(OrderIndex(*c.missing), number, key);
      ASSERT_TRUE(EngineOk);
    }
    RunFind(c.order, c.find, 3,
            {{c.action, c.shown, c.message}, {{Down()}, c.after_down, ""}});
  }
}

// The typed name must vanish from the panel too: the check in RunFind compares the screen with the
// record as stored.
TEST_F(DisplayRecordTest, EscapedChangeShowsTheStoredRecord) {
  StoreFive();
  RunFind('C', Keys(Text("ABC-200"), F10()), 2,
          {{Keys(F2(), Tab(), Tab(), Replace("Typed"), Esc()), 2, ""}});
  EXPECT_EQ(ReadRecord(2).LastName, "Smith");
}

// No record is left to show, so the display panel closes by itself and its message appears on the
// entry panel. A single Esc then ends the search.
TEST_F(DisplayRecordTest, DeletingTheLastRecordLeavesThePanel) {
  StoreRecord(Customer("ONLY", "Alone", "", "Acme", "1"));
  Script(Keys(Text("ONLY"), F10(), F3(), Enter()),
         {{[] {
             EXPECT_TRUE(RowHas(4, " FIND by Customer Code Entry Panel "));
             EXPECT_EQ(Message(), "Record Deleted..Data Base Empty");
           },
           {Esc()}}});
  FindRecord('C');
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(LiveRecs(CustomerFile), 0);
}

// F1 does nothing but clear the earlier message, while a letter or F5 is refused with one. None of
// them moves off the record.
TEST_F(DisplayRecordTest, KeysTheFindPanelRefusesOrIgnores) {
  StoreFive();
  RunFind('C', Keys(Text("ABC-100"), F10()), 1,
          {{{Key{'a', 0}}, 1, kInvalid},
           {{Ext(scan::kF1)}, 1, ""},
           {{Ext(scan::kF5)}, 1, kInvalid},
           {{F4()}, 1, "Label Printed Successfully"}});
  EXPECT_NE(HostText("LPT1.PRN").find("John Smith"), std::string::npos);
}

TEST_F(DisplayRecordTest, AbortedLabelIsReported) {
  StoreFive();
  // Must be in place before the script runs, since the write fails while F4 prints the label.
  platform::InjectHostError(platform::FileOperation::kWrite, "LPT1",
                            platform::HostError::kInputOutput, 1);
  Script(Keys(Text("ABC-100"), F10()),
         {{nullptr, {F4()}},
          {[] { EXPECT_TRUE(RowHas(13, "Problem is Write fault")); },
           {Key{'a', 0}}},
          {[] {
             EXPECT_EQ(Message(), "Label Print Aborted");
             EXPECT_TRUE(RowHas(4, " FIND Display Panel "));
             EXPECT_EQ(At(20, 8, 5), "Smith");
           },
           {Esc(), Esc()}}});
  FindRecord('C');
  EXPECT_TRUE(AllStagesRan());
  // The abort does not reset the status: it still tells of the failed write although the panel has
  // carried on.
  EXPECT_FALSE(IoOk);
}

TEST_F(DisplayRecordTest, PaintsTheFindPanel) {
  StoreFive();
  Script(Keys(Text("ABC-100"), F10()),
         {{[] {
             const std::string steps =
                 " \"Home\"-FIRST   \"End\"-LAST   \"\x19\"-NEXT   "
                 "\"\x18\"-PREVIOUS ";
             const std::string actions =
                 " \"F2\"-EDIT   \"F3\"-DELETE   \"F4\"-PRINT LABEL   "
                 "\"F9\"-RETURN   \"Esc\"-LEAVE ";
             // The text is compared from its exact start column, with the blanks at both ends, so
             // a shifted line fails.
             EXPECT_EQ(At(15, 20, static_cast<int>(steps.size())), steps);
             EXPECT_EQ(At(6, 21, static_cast<int>(actions.size())), actions);
             EXPECT_EQ(At(20, 8, 5), "Smith");
             EXPECT_EQ(Cursor().row, 23);
             EXPECT_EQ(Cursor().column, 13);
           },
           {Esc(), Esc()}}});
  FindRecord('C');
  EXPECT_TRUE(AllStagesRan());
}

TEST_F(DisplayRecordTest, ListModeActsOnTheOneRecordAndKeepsItsLine) {
  StoreFive();
  GetCustRec(CustomerFile, 3);
  // Nothing is searched in this test, so the globals that FindRecord would have set are filled by
  // hand, to match the record read above.
  CurRecNo = EditRecNo = 3;
  std::string line = ListLine(CustRec, kBrowseListLine);
  std::vector<Stage> stages;
  stages.push_back({[] {
                      EXPECT_TRUE(RowHas(4, " LIST Display Panel "));
                      EXPECT_TRUE(
                          RowHas(21,
                                 " \"F2\"-EDIT   \"F3\"-DELETE   \"F4\"-PRINT "
                                 "LABEL   \"Esc\"-LEAVE "));
                      EXPECT_FALSE(RowHas(20, "FIRST"));
                    },
                    {Down()}});
  // The find panel's keys are refused here.
  for (const Key& key : {Up(), PgDn(), PgUp(), Home(), End(), F9()}) {
    // Each check here sees the refusal of the key typed one stage earlier: the first that of Down,
    // and the stage after the loop that of F9.
    stages.push_back({[] {
                        EXPECT_EQ(Message(), kInvalid);
                        EXPECT_EQ(CurRecNo, 3);
                      },
                      {key}});
  }
  stages.push_back({[] { EXPECT_EQ(Message(), kInvalid); },
                    Keys(F2(), Tab(), Tab(), Tab(), Replace("Ruth"), F10())});
  // The line is captured by reference because the panel rewrites it while running: the save has to
  // put the new name into it before the delete replaces it with the mark.
  stages.push_back({[&line] {
                      EXPECT_EQ(line, ListLine(ReadRecord(3), kBrowseListLine));
                      EXPECT_NE(line.find("Jones, Ruth"), std::string::npos);
                    },
                    Keys(F3(), Enter())});
  // The script ends without Esc, because a delete in list mode leaves the panel by itself.
  Script({}, stages);
  DisplayRecord(kListMode, line);
  EXPECT_TRUE(AllStagesRan());
  EXPECT_FALSE(ReturnToMain);
  EXPECT_TRUE(IsDeletedListLine(line));
  EXPECT_EQ(LiveRecs(CustomerFile), 4);
}

// Going round from one end of an empty index finds nothing at the other end either. Each step must
// give up there instead of wrapping forever, and the record must stay on the panel.
TEST_F(DisplayRecordTest, SteppingEndsOnAnIndexWithoutKeys) {
  // A record of the data file that the zip index does not hold.
  CustRec = Customer("LOST", "Lost", "", "Acme", "1");
  // Filled in by AddCustRec, which stores the record but adds no index entries. No search could
  // reach it, so DisplayRecord is called directly.
  int32_t number = 0;
  AddCustRec(CustomerFile, number);
  CurRecNo = number;
  std::string line;
  Script(Keys(Down(), Up(), Home(), End()),
         {{[number] {
             EXPECT_EQ(CurRecNo, number);
             EXPECT_TRUE(RowHas(4, " FIND Display Panel "));
           },
           {Esc()}}});
  DisplayRecord(FindMode(Order::kZip), line);
  EXPECT_TRUE(AllStagesRan());
}

}  // namespace
}  // namespace customer_test
