// A fixture for the browse list, the find panels, the display panel and
// deletion: the output fixture (an open data base, the printer as a file,
// the critical-error box), generated customers, and keys of the panels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "base/text.h"
#include "customer/panels/browse_list.h"
#include "customer/state/database_files.h"
#include "customer/tests/customer_fixture.h"
#include "output/tests/output_fixture.h"
#include "screen/services/screen.h"
#include "tests/support/module_views.h"

namespace customer_test {

// A customer: Customer(code, last, first, company, zip).
using output_test::Customer;

inline Key F2() { return Ext(scan::kF2); }
inline Key F3() { return Ext(scan::kF3); }
inline Key F4() { return Ext(scan::kF4); }
inline Key F9() { return Ext(scan::kF9); }
inline Key Home() { return Ext(scan::kHome); }
inline Key End() { return Ext(scan::kEnd); }
inline Key PgUp() { return Ext(scan::kPgUp); }
inline Key PgDn() { return Ext(scan::kPgDn); }

inline std::vector<Key> Repeat(Key key, int count) {
  return std::vector<Key>(static_cast<size_t>(count), key);
}

// Customer i of a generated data base of n: the codes are a permutation of
// 1..n (so code order differs from record order), and the names and zips
// come from small sets, so that long runs of equal keys cross the window's
// batch edges.
inline CustomerRecord GeneratedCustomer(int i, int n) {
  static const char* const kLast[] = {
      "Adams", "Baker",  "Clark", "Davis", "Evans", "Foster", "Green",
      "Hill",  "Irving", "Jones", "King",  "Lewis", "Moore",  "Nash",
      "Owens", "Price",  "Quinn", "Reed",  "Smith", "Young"};
  static const char* const kFirst[] = {"Ann", "", "John"};
  const int code = (i * 7919) % n + 1;
  std::string code_text = std::to_string(code);
  code_text.insert(0, 6 - code_text.size(), '0');
  return Customer("C" + code_text, kLast[(i * 13) % 20], kFirst[(i * 7) % 3],
                  "Company " + std::to_string(i),
                  std::to_string(10000 + (i * 11) % 25 * 37));
}

class BrowseFixture : public output_test::OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    ReturnToMain = false;
    DiagnosticMode = false;
  }

  void TearDown() override {
    OutputFixture::TearDown();
    CurRecNo = 1;
    DiagnosticMode = false;
  }

  // Five customers, records 1 to 5. Code order is the record order; 1 and
  // 4 share a name, 1 and 5 a zip; 2 has no first name.
  void StoreFive() {
    StoreRecord(Customer("ABC-100", "Smith", "John", "Acme", "10001"));
    StoreRecord(Customer("ABC-200", "Smith", "", "Acme", "20002"));
    StoreRecord(Customer("DEF-300", "Jones", "Mary", "Acme", "30003"));
    StoreRecord(Customer("GHI-400", "Smith", "John", "Acme", "40004"));
    StoreRecord(Customer("XYZ-500", "Brown", "Al", "Acme", "10001"));
  }

  void StoreGenerated(int n) {
    for (int i = 0; i < n; ++i) StoreRecord(GeneratedCustomer(i, n));
  }

  static std::vector<int32_t> Numbers(IndexFile& index) {
    std::vector<int32_t> out;
    for (const auto& entry : Entries(index)) out.push_back(entry.second);
    return out;
  }

  static IndexFile& IndexOf(char sort_key) {
    if (sort_key == 'C') return CodeIndex;
    if (sort_key == 'Z') return ZipIndex;
    return NameIndex;
  }
};

// What the list showed when it waited for a key.
struct ListView {
  int32_t record = 0;  // record number under the pointer
  int32_t nrec = 0;
  int32_t lptr = 0;
  int32_t start = 0;
  int32_t end = 0;
  int32_t top = 0;
  int32_t bottom = 0;
  bool max_up = false;
  bool max_down = false;
  std::string message;
  std::string status;  // the record number on the status line
  std::string faults;  // where the screen and the window disagree
  int pos = -1;        // place of the pointer's record in the index order
};

// An index order: the record numbers in key order, and the place of each.
struct IndexOrder {
  std::vector<int32_t> numbers;
  std::unordered_map<int32_t, int> place;
  explicit IndexOrder(std::vector<int32_t> in) : numbers(std::move(in)) {
    for (size_t i = 0; i < numbers.size(); ++i) {
      place[numbers[i]] = static_cast<int>(i);
    }
  }
  int PlaceOf(int32_t number) const {
    const auto it = place.find(number);
    return it == place.end() ? -1 : it->second;
  }
};

// Looks at the list: the window, the message, and whether rows 5 to 20 show
// exactly the slots ScRecTp to ScRecBm with the pointer on row Lptr. Given
// the index order, also whether the window's live entries are consecutive
// entries of it, and where the pointer's record stands.
inline ListView ViewList(const IndexOrder* order = nullptr) {
  const BrowseWindow& w = CurrentBrowseWindow();
  ListView v;
  v.nrec = w.Nrec;
  v.lptr = w.Lptr;
  v.start = w.StartR;
  v.end = w.EndR;
  v.top = w.ScRecTp;
  v.bottom = w.ScRecBm;
  v.max_up = w.MaxUp;
  v.max_down = w.MaxDown;
  v.record = w.Nrec >= 1 && w.Nrec <= kListSlots ? w.ListRec[w.Nrec] : -1;
  v.message = Message();
  v.status = At(68, 25, 7);
  std::string& f = v.faults;
  if (w.Lptr < 5 || w.Lptr > 20) f += "pointer row " + std::to_string(w.Lptr);
  if (w.Nrec < w.StartR || w.Nrec > w.EndR) f += " pointer outside window";
  if (w.Nrec - w.ScRecTp != w.Lptr - 5) f += " pointer not on its row";
  if (w.ScRecBm - w.ScRecTp > 15) f += " too many rows";
  for (int row = 5; row <= 20; ++row) {
    const int32_t slot = w.ScRecTp + row - 5;
    std::string want(80, ' ');
    if (slot <= w.ScRecBm && slot >= 1 && slot <= kListSlots) {
      want = w.ListLine[slot];
    }
    want[1] = row == w.Lptr ? '\x10' : ' ';
    if (Row(row) != want) f += " row " + std::to_string(row) + " differs";
  }
  if (v.status != IntToText(static_cast<uint32_t>(v.record), 7, ' ')) {
    f += " status line shows " + v.status;
  }
  if (order == nullptr) return v;
  v.pos = order->PlaceOf(v.record);
  // Each live entry of the window must follow the one before in the order.
  int previous = -1;
  for (int32_t slot = w.StartR; slot <= w.EndR; ++slot) {
    if (w.ListLine[slot].compare(2, 15, "*** DELETED ***") == 0) continue;
    const int at = order->PlaceOf(w.ListRec[slot]);
    if (at < 0 || (previous >= 0 && at != previous + 1)) {
      f += " window breaks at slot " + std::to_string(slot);
      break;
    }
    previous = at;
  }
  return v;
}

}  // namespace customer_test
