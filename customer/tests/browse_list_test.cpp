#include "customer/panels/browse_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "customer/panels/delete_record.h"
#include "customer/state/database_files.h"
#include "customer/tests/browse_fixture.h"
#include "customer/tests/customer_fixture.h"
#include "output/state/list_line.h"
#include "platform/io_status.h"
#include "platform/testing/fault_injection.h"

namespace customer_test {
namespace {

const std::string kTop = "***** TOP OF DATABASE *****";
const std::string kBottom = "***** BOTTOM OF DATABASE *****";
const std::string kEmpty = "*** Data Base Is Empty ***";

std::string Two(int i) {
  std::string text = std::to_string(i);
  if (text.size() < 2) text.insert(0, "0");
  return text;
}

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// Customer i of a small data base in which code, name and zip order are all
// the record order.
CustomerRecord Small(int i) {
  return Customer("C" + Two(i), "Name" + Two(i), "", "Acme", "100" + Two(i));
}

class BrowseListTest : public BrowseFixture {
 protected:
  // Runs the list. Each time it waits for a key, next(step) gives the keys
  // to type (step counts the waits from 0); no keys means Esc, after which
  // the list must return. With leaves_by_itself the list must return
  // without that Esc.
  void Drive(const std::function<std::vector<Key>(int)>& next,
             bool leaves_by_itself = false) {
    int step = 0;
    bool escaped = false;
    t::SetExhaustedHandler([&] {
      if (escaped) {
        ADD_FAILURE() << "the list did not leave on Esc\n" << t::ScreenDump();
        std::abort();
      }
      std::vector<Key> keys = next(step++);
      if (keys.empty()) {
        keys = {Esc()};
        escaped = true;
      }
      for (const Key& k : keys) t::PushKey(k);
    });
    BrowseList();
    EXPECT_EQ(escaped, !leaves_by_itself);
  }

  void StoreSmall(int n) {
    for (int i = 0; i < n; ++i) StoreRecord(Small(i));
  }
};

// The first fault seen while walking, with the step where it was seen.
struct FirstFault {
  std::string text;
  void Note(int step, const std::string& what) {
    if (text.empty() && !what.empty()) {
      text = "step " + std::to_string(step) + ": " + what;
    }
  }
};

TEST_F(BrowseListTest, HoldingDownWalksTheWholeListInEachOrder) {
  const int n = 2000;
  StoreGenerated(n);
  for (char sort : {'C', 'N', 'Z'}) {
    SCOPED_TRACE(sort);
    SortKey = sort;
    const IndexOrder order(Numbers(IndexOf(sort)));
    FirstFault fault;
    int shifts = 0;
    int32_t last_nrec = 0;
    int32_t last_end = 0;
    Drive([&](int step) -> std::vector<Key> {
      const ListView v = ViewList(&order);
      fault.Note(step, v.faults);
      if (v.pos != std::min(step, n - 1)) fault.Note(step, "wrong record");
      if (v.lptr != std::min(5 + step, 20)) fault.Note(step, "wrong row");
      if (v.end > kListSlots) fault.Note(step, "window overflow");
      if (v.message != (step == n ? kBottom : "")) fault.Note(step, v.message);
      if (step > 0 && step < n && v.nrec != last_nrec + 1) {
        // A shift forward: only once EndR passed 600, dropping 100 slots.
        ++shifts;
        if (last_end <= 600 || v.nrec != last_nrec + 1 - 100 || v.max_up) {
          fault.Note(step, "shift");
        }
      }
      last_nrec = v.nrec;
      last_end = v.end;
      if (step == n) return {};
      return {Down()};
    });
    EXPECT_EQ(fault.text, "");
    EXPECT_EQ(shifts, (n - 700) / 100 + 1);
  }
}

TEST_F(BrowseListTest, HoldingUpFromTheEndWalksBackToTheTop) {
  const int n = 2000;
  StoreGenerated(n);
  SortKey = 'N';
  const IndexOrder order(Numbers(NameIndex));
  FirstFault fault;
  int shifts = 0;
  int32_t last_nrec = 0;
  Drive([&](int step) -> std::vector<Key> {
    if (step == 0) return {End()};
    const ListView v = ViewList(&order);
    const int walked = step - 1;  // Up keys so far
    fault.Note(step, v.faults);
    if (v.pos != std::max(n - 1 - walked, 0)) fault.Note(step, "wrong record");
    if (v.lptr != std::max(20 - walked, 5)) fault.Note(step, "wrong row");
    if (v.message != (walked == n ? kTop : "")) fault.Note(step, v.message);
    if (walked > 0 && walked < n && v.nrec != last_nrec - 1) {
      ++shifts;
      if (v.nrec <= last_nrec || v.max_down) fault.Note(step, "shift");
    }
    last_nrec = v.nrec;
    if (walked == n) return {};
    return {Up()};
  });
  EXPECT_EQ(fault.text, "");
  EXPECT_GT(shifts, 0);
}

TEST_F(BrowseListTest, EndAndHomeRebuildTheWindowAtEachEnd) {
  const int n = 2000;
  StoreGenerated(n);
  SortKey = 'Z';
  const IndexOrder order(Numbers(ZipIndex));
  Drive([&](int step) -> std::vector<Key> {
    const ListView v = ViewList(&order);
    EXPECT_EQ(v.faults, "") << step;
    switch (step) {
      case 0:
        EXPECT_EQ(v.start, 1);
        EXPECT_EQ(v.end, 100);
        return {End()};
      case 1:  // the last 100 entries, read backward into slots 601 to 700
      case 3:
        EXPECT_EQ(v.pos, n - 1);
        EXPECT_EQ(v.lptr, 20);
        EXPECT_EQ(v.start, 601);
        EXPECT_EQ(v.end, 700);
        EXPECT_TRUE(v.max_down);
        EXPECT_FALSE(v.max_up);
        return {step == 1 ? Home() : Up()};
      case 2:  // the window built again from the first entry
        EXPECT_EQ(v.pos, 0);
        EXPECT_EQ(v.lptr, 5);
        EXPECT_EQ(v.start, 1);
        EXPECT_EQ(v.end, 100);
        EXPECT_TRUE(v.max_up);
        EXPECT_FALSE(v.max_down);
        return {End()};
      case 4:  // Up moved within the window: End and Home stay in it
        EXPECT_EQ(v.pos, n - 2);
        EXPECT_EQ(v.lptr, 19);
        return {End()};
      case 5:
        EXPECT_EQ(v.pos, n - 1);
        EXPECT_EQ(v.start, 601);
        return {};
      default:
        return {};
    }
  });
}

TEST_F(BrowseListTest, HomeAndEndInAWindowHoldingEverything) {
  StoreSmall(40);
  SortKey = 'C';
  const IndexOrder order(Numbers(CodeIndex));
  Drive([&](int step) -> std::vector<Key> {
    const ListView v = ViewList(&order);
    EXPECT_EQ(v.faults, "") << step;
    EXPECT_EQ(v.start, 1);
    EXPECT_EQ(v.end, 40);
    if (step == 0) return {End()};
    if (step == 1) {
      EXPECT_EQ(v.pos, 39);
      EXPECT_EQ(v.lptr, 20);
      EXPECT_EQ(v.top, 25);
      return {Home()};
    }
    EXPECT_EQ(v.pos, 0);
    EXPECT_EQ(v.lptr, 5);
    return {};
  });
}

// Keys and what the list shows after each: the pointer's place in the
// order, its row and the message.
struct PageCase {
  int records;
  std::vector<Key> keys;
  std::vector<int> places;
  std::vector<int> rows;
  std::vector<std::string> messages;
};

TEST_F(BrowseListTest, PagesAndLinesAtBothEndsOfSmallDataBases) {
  const std::vector<PageCase> cases = {
      {5,
       {PgDn(), PgDn(), PgUp(), PgUp(), Down(), Enter(), Down(), Down(), Down(),
        Up()},
       {0, 4, 4, 0, 0, 1, 2, 3, 4, 4, 3},
       {5, 9, 9, 5, 5, 6, 7, 8, 9, 9, 8},
       {"", kBottom, kBottom, kTop, kTop, "", "", "", "", kBottom, ""}},
      {16,
       {PgDn(), PgUp(), Up(), End(), Down(), Home()},
       {0, 15, 0, 0, 15, 15, 0},
       {5, 20, 5, 5, 20, 20, 5},
       {"", kBottom, kTop, kTop, "", kBottom, ""}},
      // One more than a screen: the pages overlap by a line.
      {17,
       {PgDn(), PgDn(), PgUp(), PgUp()},
       {0, 1, 16, 15, 0},
       {5, 5, 20, 20, 5},
       {"", "", kBottom, "", kTop}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.records);
    TearDown();
    SetUp();
    StoreSmall(c.records);
    SortKey = 'N';
    const IndexOrder order(Numbers(NameIndex));
    Drive([&](int step) -> std::vector<Key> {
      const ListView v = ViewList(&order);
      const auto i = static_cast<size_t>(step);
      EXPECT_EQ(v.faults, "") << step;
      EXPECT_EQ(v.pos, c.places[i]) << step;
      EXPECT_EQ(v.lptr, c.rows[i]) << step;
      EXPECT_EQ(v.message, c.messages[i]) << step;
      if (i == c.keys.size()) return {};
      return {c.keys[i]};
    });
    // Rows below the last record stay blank.
    if (c.records < 16) {
      EXPECT_EQ(Row(5 + c.records), std::string(80, ' '));
    }
  }
}

TEST_F(BrowseListTest, PagesThroughALargeDataBaseAndBack) {
  const int n = 2000;
  StoreGenerated(n);
  SortKey = 'C';
  const IndexOrder order(Numbers(CodeIndex));
  FirstFault fault;
  int last_pos = 0;
  bool at_bottom = false;
  bool back_at_top = false;
  Drive([&](int step) -> std::vector<Key> {
    const ListView v = ViewList(&order);
    fault.Note(step, v.faults);
    if (back_at_top) return {};
    if (!at_bottom) {
      if (v.message == kBottom) {
        at_bottom = true;
        if (v.pos != n - 1) fault.Note(step, "bottom not on the last record");
      } else if (step > 0 && (v.pos != last_pos + 15 || v.lptr != 5) &&
                 v.pos != n - 16) {
        fault.Note(step, "page down went to " + std::to_string(v.pos));
      }
    } else if (v.message == kTop) {
      back_at_top = true;
      if (v.pos != 0 || v.lptr != 5) fault.Note(step, "top not on row 5");
    } else if (v.message.empty() && v.pos != last_pos - 15 && v.pos != 15) {
      fault.Note(step, "page up went to " + std::to_string(v.pos));
    }
    last_pos = v.pos;
    if (step > 2 * n) return {};
    return {at_bottom ? PgUp() : PgDn()};
  });
  EXPECT_EQ(fault.text, "");
  EXPECT_TRUE(at_bottom);
  EXPECT_TRUE(back_at_top);
}

TEST_F(BrowseListTest, EqualKeysAreAllListedWhateverMovedTheIndex) {
  // Long runs of equal names and zips cross every batch edge; before each
  // key something else moves the sort index, so each fill must find the
  // window's edge entry again among its equals by record number.
  const int n = 900;
  for (int i = 0; i < n; ++i) {
    StoreRecord(Customer("K" + std::to_string(i), i % 2 ? "Same" : "Other", "",
                         "Acme", i % 3 ? "55555" : "44444"));
  }
  for (char sort : {'N', 'Z'}) {
    SCOPED_TRACE(sort);
    SortKey = sort;
    IndexFile& index = IndexOf(sort);
    const IndexOrder order(Numbers(index));
    FirstFault fault;
    Drive([&](int step) -> std::vector<Key> {
      const ListView v = ViewList(&order);
      fault.Note(step, v.faults);
      if (step <= n && v.pos != std::min(step, n - 1)) {
        fault.Note(step, "wrong record");
      }
      // Move the index somewhere else.
      ResetKey(index);
      KeyString key;
      int32_t number = 0;
      for (int i = 0; i < step % 7; ++i) PrevKey(index, number, key);
      if (step == n) return {};
      return {Down()};
    });
    EXPECT_EQ(fault.text, "");
  }
}

// A change of the current record's sort key: the line moves to its new
// place when that lies in the window.
struct KeyChange {
  char sort;
  int from;                // place of the record changed
  std::vector<Key> field;  // the keys that reach the field in the panel
  std::string value;
  int to;  // its new place in the order
};

TEST_F(BrowseListTest, ChangedKeyMovesTheLineWithinTheWindow) {
  const std::vector<KeyChange> cases = {
      {'N', 3, {Tab(), Tab()}, "Name20b", 20},
      {'N', 25, {Tab(), Tab()}, "Aaron", 0},  // now first: before its neighbour
      {'C', 2, {}, "C29z", 29},
      {'Z', 10, Repeat(Tab(), 7), "10005a", 6},
  };
  for (const KeyChange& c : cases) {
    SCOPED_TRACE(c.value);
    TearDown();
    SetUp();
    StoreSmall(30);
    SortKey = c.sort;
    const int32_t changed = c.from + 1;  // record numbers follow the order
    std::vector<Key> to_record = Repeat(Down(), c.from);
    Drive([&](int step) -> std::vector<Key> {
      if (step == 0) {
        return Keys(to_record, F2(), c.field, Replace(c.value), F10());
      }
      const IndexOrder order(Numbers(IndexOf(c.sort)));
      const ListView v = ViewList(&order);
      EXPECT_EQ(v.faults, "");
      EXPECT_EQ(v.end, 30);
      EXPECT_EQ(order.PlaceOf(changed), c.to);
      // The slot of the changed record holds its new line.
      const BrowseWindow& w = CurrentBrowseWindow();
      const int32_t slot = w.StartR + c.to;
      EXPECT_EQ(w.ListRec[slot], changed);
      EXPECT_EQ(w.ListLine[slot],
                ListLine(ReadRecord(changed), kBrowseListLine));
      EXPECT_EQ(v.nrec, c.from + 1);  // the pointer stays on its slot
      return {};
    });
  }
}

TEST_F(BrowseListTest, ChangedKeyOutsideTheWindowDropsTheLine) {
  StoreGenerated(2000);
  for (char sort : {'C', 'N', 'Z'}) {
    SCOPED_TRACE(sort);
    SortKey = sort;
    int32_t changed = 0;
    std::vector<Key> field;
    if (sort == 'N') field = {Tab(), Tab()};
    if (sort == 'Z') field = Repeat(Tab(), 7);
    Drive([&](int step) -> std::vector<Key> {
      if (step == 0) {
        changed = CurrentBrowseWindow().ListRec[3];
        return Keys(Down(), Down(), F2(), field,
                    Replace(sort == 'Z' ? "99999" : "ZZZZ"), F10());
      }
      const IndexOrder order(Numbers(IndexOf(sort)));
      const ListView v = ViewList(&order);
      EXPECT_EQ(v.faults, "");
      EXPECT_EQ(v.end, 99);
      const BrowseWindow& w = CurrentBrowseWindow();
      EXPECT_EQ(std::count(w.ListRec + 1, w.ListRec + kListSlots + 1, changed),
                0);
      EXPECT_EQ(v.pos, 2);
      return {};
    });
  }
}

TEST_F(BrowseListTest, ChangeOnTheDisplayPanelMovesTheLineToo) {
  StoreSmall(30);
  SortKey = 'N';
  Drive([&](int step) -> std::vector<Key> {
    if (step == 0) {
      return Keys(Down(), F10(), F2(), Tab(), Tab(), Replace("Name10b"), F10(),
                  Esc());
    }
    const IndexOrder order(Numbers(NameIndex));
    const ListView v = ViewList(&order);
    EXPECT_EQ(v.faults, "");
    EXPECT_EQ(order.PlaceOf(2), 10);
    EXPECT_EQ(CurrentBrowseWindow().ListRec[11], 2);
    EXPECT_TRUE(RowHas(15, "Name10b"));
    return {};
  });
}

TEST_F(BrowseListTest, EscapedChangeKeepsTheLine) {
  StoreSmall(3);
  SortKey = 'N';
  Drive([&](int step) -> std::vector<Key> {
    if (step == 0) return Keys(F2(), Tab(), Tab(), Replace("Zed"), Esc());
    EXPECT_TRUE(RowHas(5, "Name00"));
    EXPECT_EQ(ReadRecord(1).LastName, "Name00");
    EXPECT_EQ(ViewList().faults, "");
    return {};
  });
}

TEST_F(BrowseListTest, DeleteRemovesTheLineAndTheRecord) {
  StoreSmall(20);
  SortKey = 'C';
  Drive([&](int step) -> std::vector<Key> {
    if (step == 0) return Keys(Down(), F3(), Enter());
    const IndexOrder order(Numbers(CodeIndex));
    const ListView v = ViewList(&order);
    if (step == 1) {
      EXPECT_EQ(v.message, "Record Successfully Deleted");
      EXPECT_EQ(v.faults, "");
      EXPECT_EQ(v.end, 19);
      EXPECT_EQ(v.record, 3);  // the next record took the slot
      EXPECT_EQ(LiveRecs(CustomerFile), 19);
      EXPECT_EQ(order.PlaceOf(2), -1);
      return Keys(F3(), Esc());  // Esc on the panel deletes nothing
    }
    EXPECT_EQ(v.message, "");
    EXPECT_EQ(v.faults, "");
    EXPECT_EQ(v.record, 3);
    EXPECT_EQ(LiveRecs(CustomerFile), 19);
    return {};
  });
}

TEST_F(BrowseListTest, DeletingTheLastLinesKeepsThePointerOnTheList) {
  // 17 records; the second page shows slots 2 to 17. Deleting the last
  // line moves the pointer up each time, until the last entry stands on the
  // first row; deleting that one too puts the rows shown before it.
  StoreSmall(17);
  SortKey = 'N';
  Drive([&](int step) -> std::vector<Key> {
    const IndexOrder order(Numbers(NameIndex));
    const ListView v = ViewList(&order);
    EXPECT_EQ(v.faults, "") << step;
    if (step == 0) return Keys(Down(), PgDn(), End());
    const int deleted = step - 1;
    EXPECT_EQ(v.end, 17 - deleted);
    EXPECT_EQ(v.pos, 16 - deleted) << step;
    if (deleted > 0) {
      EXPECT_EQ(v.message, "Record Successfully Deleted");
    }
    if (deleted < 15) {
      EXPECT_EQ(v.top, 2);
    }
    if (deleted < 16) {
      EXPECT_EQ(v.lptr, 20 - deleted);
      return Keys(F3(), Enter());
    }
    EXPECT_EQ(v.top, 1);
    EXPECT_EQ(v.lptr, 5);
    return {};
  });
}

TEST_F(BrowseListTest, DeletingTheOnlyRecordLeavesTheList) {
  StoreSmall(1);
  SortKey = 'Z';
  Drive(
      [&](int step) -> std::vector<Key> {
        EXPECT_EQ(step, 0);
        return Keys(F3(), Enter());
      },
      true);
  EXPECT_EQ(Message(), kEmpty);
  EXPECT_TRUE(ReturnToMain);
  EXPECT_EQ(LiveRecs(CustomerFile), 0);
}

TEST_F(BrowseListTest, EmptyDataBaseReturnsAtOnce) {
  t::ResetBeepCount();
  BrowseList();
  EXPECT_EQ(Message(), kEmpty);
  EXPECT_TRUE(ReturnToMain);
  EXPECT_EQ(t::BeepCount(), 1);
}

TEST_F(BrowseListTest, ADamagedIndexEndsTheList) {
  StoreFive();
  SortKey = 'C';
  // Record 3 deleted behind the indexes' back: its code entry leads to a
  // deleted slot when the first window is read.
  DeleteRec(CustomerFile, 3);
  t::ResetBeepCount();
  BrowseList();
  EXPECT_EQ(Message(), "** Index Damaged ** Use UTILITY Rebuild Index Files");
  EXPECT_TRUE(ReturnToMain);
  EXPECT_GE(t::BeepCount(), 1);
}

TEST_F(BrowseListTest, AnEdgeEntryGoneFromTheIndexStopsTheFill) {
  StoreSmall(150);
  SortKey = 'C';
  const IndexOrder order(Numbers(CodeIndex));
  int32_t end_seen = 0;
  std::string message;
  t::ResetBeepCount();
  Drive([&](int step) -> std::vector<Key> {
    const ListView v = ViewList(&order);
    if (step == 0) {
      // The first batch is in; its last entry goes behind the list's back.
      EXPECT_EQ(v.end, 100);
      int32_t number = order.numbers[99];
      KeyString key = MakeCodeKey(ReadRecord(number));
      DeleteKey(CodeIndex, number, key);
      EXPECT_TRUE(EngineOk);
    }
    if (!v.message.empty() || step > 20) {
      end_seen = v.end;
      message = v.message;
      return {};
    }
    return {PgDn()};
  });
  EXPECT_EQ(message, "Error Finding Next Record");
  EXPECT_EQ(end_seen, 100);  // nothing read past it
  EXPECT_GE(t::BeepCount(), 1);
}

TEST_F(BrowseListTest, LineDeletedOnTheDisplayPanelCannotBeSelected) {
  // The deleted record is the window's last entry: the next batch is read
  // after the entry before it.
  StoreGenerated(300);
  SortKey = 'C';
  const std::vector<Key> refused_keys = {F2(), F3(), F4(), F10()};
  Drive([&](int step) -> std::vector<Key> {
    const IndexOrder order(Numbers(CodeIndex));
    const ListView v = ViewList(&order);
    EXPECT_EQ(v.faults, "") << step;
    if (step == 0) {
      // To slot 100, the window's last, without reading the next batch.
      return Keys(Repeat(Down(), 9), Repeat(PgDn(), 6), Repeat(Down(), 15),
                  F10(), F3(), Enter());
    }
    const BrowseWindow& w = CurrentBrowseWindow();
    if (step == 1) {
      EXPECT_EQ(v.nrec, 100);
      EXPECT_EQ(v.end, 100);
      EXPECT_TRUE(RowHas(v.lptr, "*** DELETED ***"));
      EXPECT_EQ(LiveRecs(CustomerFile), 299);
    }
    if (step >= 1 && step <= 4) {
      if (step > 1) {
        EXPECT_EQ(v.message, "Select of DELETED Record Not Possible");
      }
      return {refused_keys[static_cast<size_t>(step - 1)]};
    }
    if (step == 5) {
      EXPECT_EQ(v.message, "Select of DELETED Record Not Possible");
      return {Down()};
    }
    // The next batch follows the deleted line's predecessor.
    EXPECT_EQ(v.nrec, 101);
    EXPECT_EQ(v.end, 200);
    EXPECT_EQ(v.pos, 99);
    EXPECT_EQ(v.message, "");
    EXPECT_TRUE(IsDeletedListLine(w.ListLine[100]));
    return {};
  });
}

TEST_F(BrowseListTest, DiagnosticLineShowsTheWindow) {
  DiagnosticMode = true;
  StoreSmall(5);
  SortKey = 'C';
  Drive([&](int step) -> std::vector<Key> {
    if (step == 0) {
      EXPECT_EQ(Row(23), Padded("StartR = 1 EndR = 5 Aptr = 5 MaxUp = TRUE "
                                "MaxDown = TRUE"));
      EXPECT_EQ(Row(24), Padded("Nrec = 1 Lptr = 5 ScRecTp = 1 ScRecBm = 16"));
      return {Down()};
    }
    EXPECT_EQ(Row(24), Padded("Nrec = 2 Lptr = 6 ScRecTp = 1 ScRecBm = 16"));
    return {};
  });
}

TEST_F(BrowseListTest, PaintsHeaderLegendRefusesOtherKeysAndPrintsLabels) {
  StoreSmall(2);
  SortKey = 'C';
  Drive([&](int step) -> std::vector<Key> {
    if (step == 0) {
      EXPECT_EQ(Row(4),
                "Customer Code     Customer Name               Company Name"
                "                      ");
      // The legend is cut to 80 columns.
      EXPECT_EQ(Row(21),
                "  \"F2\"-EDIT \"F3\"-DEL \"F4\"-LBL \"F10\"-DIS \"\x19\" "
                "\"Pg\x19\" \"\x18\" \"Pg\x18\" \"Home\" \"End\" \"Esc\"  ");
      EXPECT_EQ(At(1, 5, 17),
                " \x10"
                "C00            ");
      return {Key{'x', 0}};
    }
    if (step == 1) {
      EXPECT_EQ(Message(), " Invalid Key .. Please Re-Enter");
      return {F4()};
    }
    if (step == 2) {
      EXPECT_EQ(Message(), "Label Printed Successfully");
      EXPECT_NE(HostText("LPT1.PRN").find("Name00"), std::string::npos);
      platform::InjectHostError(platform::FileOperation::kWrite, "LPT1",
                                platform::HostError::kInputOutput, 1);
      return {F4(), Key{'a', 0}};  // abort in the printer box
    }
    // An aborted label is not reported as printed.
    EXPECT_EQ(Message(), "");
    EXPECT_FALSE(IoOk);
    return {};
  });
}

struct LineCase {
  std::string last;
  std::string first;
  std::string company;
  std::string want_from_19;  // the line from column 19 on
};

TEST(ListLineTest, PadsAndCutsTheColumns) {
  const std::string company34 = "Company name of exactly 34 letters";
  const std::vector<LineCase> cases = {
      {"Smith", "", "Acme",
       "Smith" + std::string(23, ' ') + "Acme" + std::string(30, ' ')},
      {"Smith", "John", "Acme",
       "Smith, John" + std::string(17, ' ') + "Acme" + std::string(30, ' ')},
      // The longest name of the fields, 27 characters: one blank before
      // the company, which is cut to 34.
      {"Abcdefghijklmno", "Abcdefghij", company34 + "XYZ",
       "Abcdefghijklmno, Abcdefghij " + company34},
  };
  for (const LineCase& c : cases) {
    CustomerRecord r = Customer("CODE-1", c.last, c.first, c.company, "1");
    const std::string line = ListLine(r, kBrowseListLine);
    EXPECT_EQ(line.size(), 80u);
    EXPECT_EQ(line.substr(0, 18), "  CODE-1" + std::string(10, ' '));
    EXPECT_EQ(line.substr(18), c.want_from_19) << c.last;
  }
  // Name display of 29 characters (cut from a longer first name).
  CustomerRecord r =
      Customer("X", "Abcdefghijklmnopq", "Abcdefghij", "Company", "1");
  const std::string line = ListLine(r, kBrowseListLine);
  EXPECT_EQ(line.substr(18, 31), "Abcdefghijklmnopq, Abcdefghij C");
  EXPECT_EQ(line.substr(48), "Company" + std::string(25, ' '));
  r.Company = company34;
  EXPECT_EQ(ListLine(r, kBrowseListLine).substr(48), company34.substr(0, 32));
}

}  // namespace
}  // namespace customer_test
