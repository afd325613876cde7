// A fixture for the customer panels: over ProgramTest (a fresh start
// directory, every module as at the start), the headless screen with the
// default colours and an empty frame, and a script of stages: each stage's
// check runs when the program waits for a key and the keys so far are used up,
// then its keys are typed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/state/customer_file.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "customer/tests/record_printer.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"
#include "screen/ui/frame.h"
#include "storage/engine.h"
#include "tests/support/program_test.h"

namespace customer_test {

namespace t = platform::testing;
namespace scan = platform::scan;
using platform::Key;

inline Key Ext(uint8_t s) { return Key{0, s}; }
inline Key Enter() { return t::EnterKey(); }
inline Key Esc() { return t::EscKey(); }
inline Key Tab() { return t::TabKey(); }
inline Key ShiftTab() { return Ext(scan::kTab); }
inline Key F10() { return Ext(scan::kF10); }
inline Key Up() { return Ext(scan::kUp); }
inline Key Down() { return Ext(scan::kDown); }
inline Key Del() { return Ext(scan::kDel); }

// Builds key lists: Keys(Text("abc"), Tab(), ...).
inline void AppendKeys(std::vector<Key>& /*out*/) {}
template <typename... Rest>
void AppendKeys(std::vector<Key>& out, const std::vector<Key>& first,
                const Rest&... rest);
template <typename... Rest>
void AppendKeys(std::vector<Key>& out, Key first, const Rest&... rest) {
  out.push_back(first);
  AppendKeys(out, rest...);
}
template <typename... Rest>
void AppendKeys(std::vector<Key>& out, const std::vector<Key>& first,
                const Rest&... rest) {
  out.insert(out.end(), first.begin(), first.end());
  AppendKeys(out, rest...);
}
template <typename... Parts>
std::vector<Key> Keys(const Parts&... parts) {
  std::vector<Key> out;
  AppendKeys(out, parts...);
  return out;
}
inline std::vector<Key> Text(const std::string& text) {
  std::vector<Key> out;
  for (char c : text) out.push_back(Key{static_cast<uint8_t>(c), 0});
  return out;
}
// Empties the field being edited (Home, then F6) and types the text.
inline std::vector<Key> Replace(const std::string& text) {
  return Keys(Ext(scan::kHome), Ext(scan::kF6), Text(text));
}

// Screen rows and columns count from 1 here, as on the panels.
inline std::string Row(int row) { return t::RowText(row - 1); }
inline std::string At(int column, int row, int count) {
  return t::ScreenTextAt(column - 1, row - 1, count);
}
inline std::string Message() {
  std::string m = At(13, 23, 56);
  m.erase(m.find_last_not_of(' ') + 1);
  return m;
}
inline bool RowHas(int row, const std::string& text) {
  return Row(row).find(text) != std::string::npos;
}
struct CursorPos {
  int column;
  int row;
};
inline CursorPos Cursor() {
  int r = 0;
  int c = 0;
  platform::GetCursorAt(c, r);
  return {c + 1, r + 1};
}

class CustomerFixture : public ProgramTest {
 protected:
  struct Stage {
    std::function<void()> check;
    std::vector<Key> keys;
  };

  void SetUp() override {
    ProgramTest::SetUp();
    UpdateClock = false;
    BeepOnError = true;
    SupplyDate = true;
    ParamsLoaded = true;
    BuildPromptArrow();
    DrawFrame();
    t::SetExhaustedHandler([this] {
      if (stages_.empty()) {
        ADD_FAILURE() << "the program waits for a key the test did not "
                         "plan\n"
                      << t::ScreenDump();
        std::abort();
      }
      Stage stage = std::move(stages_.front());
      stages_.pop_front();
      if (stage.check) stage.check();
      for (const Key& k : stage.keys) t::PushKey(k);
    });
  }

  void TearDown() override {
    CloseDataBase();
    ProgramTest::TearDown();
  }

  // Types the keys now; when they are used up, each stage in turn.
  void Script(const std::vector<Key>& keys, std::vector<Stage> stages = {}) {
    for (const Key& k : keys) t::PushKey(k);
    stages_.assign(stages.begin(), stages.end());
  }
  bool AllStagesRan() const { return stages_.empty(); }

  std::filesystem::path HostFile(const std::string& name) const {
    return dir_ / name;
  }
  bool HostFileExists(const std::string& name) const {
    return std::filesystem::exists(dir_ / name);
  }

  // Makes the five files of a data base in the start directory and leaves
  // the data file and the indexes open as the selection would.
  void MakeOpenDataBase(const std::string& name) {
    DataBaseName = name;
    DataFileName = "C:\\" + name + ".DAT";
    CodeIndexName = "C:\\" + name + ".IXC";
    NameIndexName = "C:\\" + name + ".IXN";
    ZipIndexName = "C:\\" + name + ".IXZ";
    MakeFile(CustomerFile, DataFileName, CustRecLen);
    ASSERT_TRUE(EngineOk);
    ASSERT_TRUE(MakeIndexFiles());
    DataBaseOpen = IndexesOpen = true;
    OpenDataBaseName = name;
  }

  // Stores a record with its three keys, as a save would.
  int32_t StoreRecord(const CustomerRecord& record) {
    CustRec = record;
    int32_t number = 0;
    AddCustomerWithKeys(number);  // EngineOk tells a test of a failure
    return number;
  }

  static CustomerRecord ReadRecord(int32_t number) {
    const CustomerRecord saved = CustRec;
    GetCustRec(CustomerFile, number);
    const CustomerRecord got = CustRec;
    CustRec = saved;
    return got;
  }

  // Every (key, record number) of an index, in key order.
  static std::vector<std::pair<std::string, int32_t>> Entries(
      IndexFile& index) {
    std::vector<std::pair<std::string, int32_t>> out;
    ResetKey(index);
    KeyString key;
    int32_t number = 0;
    for (;;) {
      NextKey(index, number, key);
      if (!EngineOk) break;
      out.emplace_back(key, number);
    }
    ResetKey(index);
    return out;
  }

  std::deque<Stage> stages_;
};

}  // namespace customer_test
