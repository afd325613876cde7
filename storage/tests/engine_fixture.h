// Shared test set-up for the engine: a fresh drive C per test, the headless
// terminal, a started engine; readers of the report file, of host files and
// of the screen a fatal error left behind; a checker of the tree rules.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"
#include "platform/tests/temp_dir.h"
#include "storage/engine.h"
#include "storage/engine_internal.h"
#include "storage/testing/engine_testing.h"

namespace engine_test {

using platform::testing::ReadHostFile;
using platform::testing::TempDir;
using platform::testing::WriteHostFile;

// The screen and cursor that a fatal error left, saved by the dying child.
struct LeftScreen {
  platform::Cell cells[platform::kScreenCells];
  int cursor_row = -1;
  int cursor_col = -1;
  uint8_t text_attr = 0;
  int pending_keys = -1;
  int beeps = -1;
  bool saved = false;

  platform::Cell CellAt(int col, int row) const {  // 1-based, as the box
    return cells[(row - 1) * platform::kScreenCols + (col - 1)];
  }
  std::string TextAt(int col, int row, int count) const {
    std::string s;
    for (int i = 0; i < count; ++i)
      s += static_cast<char>(CellAt(col + i, row).ch);
    return s;
  }
};

inline std::string& ScreenFile() {
  static std::string path;
  return path;
}

// Registered in a death test's child: writes the grid and cursor to a file
// when the process exits.
inline void SaveScreenAtExit() {
  std::atexit([] {
    std::ofstream out(ScreenFile(), std::ios::binary);
    for (int r = 0; r < platform::kScreenRows; ++r) {
      for (int c = 0; c < platform::kScreenCols; ++c) {
        const platform::Cell cell = platform::CellAt(c, r);
        out.put(static_cast<char>(cell.ch));
        out.put(static_cast<char>(cell.attr));
      }
    }
    int row = 0, col = 0;
    platform::GetCursorAt(col, row);
    out.put(static_cast<char>(row));
    out.put(static_cast<char>(col));
    out.put(static_cast<char>(platform::GetTextAttr()));
    out.put(static_cast<char>(platform::testing::PendingKeys()));
    out.put(static_cast<char>(platform::testing::BeepCount()));
  });
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "fast");
    platform::SetStartDirectoryForTest(dir_.path());
    ScreenFile() = dir_ / "screen.saved";
    platform::testing::ResetPlatform();
    SetFatalErrorHandler(nullptr);
    platform::testing::PushKey(platform::testing::EnterKey());
    SetEngineAllocationFailsForTest(false);
    SetEngineWritesLeftForTest(-1);
    SetPageCacheCapForTest(-1);
    InitEngine();
    ResetEngineIoCountsForTest();
  }

  std::string HostPath(const std::string& name) const { return dir_ / name; }
  std::string HostBytes(const std::string& name) const {
    return ReadHostFile(HostPath(name));
  }

  // The lines of RUVBASE.ERR; each must end in CR LF.
  std::vector<std::string> ReportLines() const {
    const std::string text = HostBytes("RUVBASE.ERR");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find("\r\n", start);
      if (end == std::string::npos) {
        ADD_FAILURE() << "report line without CR LF: " << text.substr(start);
        break;
      }
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  LeftScreen ScreenLeft() const {
    LeftScreen screen;
    const std::string bytes = ReadHostFile(ScreenFile());
    if (bytes.size() != 2 * platform::kScreenCells + 5) return screen;
    for (int i = 0; i < platform::kScreenCells; ++i) {
      screen.cells[i].ch = static_cast<uint8_t>(bytes[2 * i]);
      screen.cells[i].attr = static_cast<uint8_t>(bytes[2 * i + 1]);
    }
    screen.cursor_row = static_cast<uint8_t>(bytes[2 * platform::kScreenCells]);
    screen.cursor_col =
        static_cast<uint8_t>(bytes[2 * platform::kScreenCells + 1]);
    screen.text_attr =
        static_cast<uint8_t>(bytes[2 * platform::kScreenCells + 2]);
    screen.pending_keys = bytes[2 * platform::kScreenCells + 3];
    screen.beeps = bytes[2 * platform::kScreenCells + 4];
    screen.saved = true;
    return screen;
  }

  TempDir dir_;
};

// Runs the statement in a child that must end through the fatal error path
// (exit status kFatalExitStatus after the key wait), saving the screen it
// leaves.
// EXPECT_FATAL_SAYING also matches what it wrote on standard error.
#define EXPECT_FATAL_SAYING(statement, stderr_matcher)         \
  EXPECT_EXIT(                                                 \
      {                                                        \
        ::engine_test::SaveScreenAtExit();                     \
        statement;                                             \
        std::fprintf(stderr, "returned from the statement\n"); \
        std::_Exit(99);                                        \
      },                                                       \
      ::testing::ExitedWithCode(kFatalExitStatus), stderr_matcher)
#define EXPECT_FATAL(statement) EXPECT_FATAL_SAYING(statement, "")

// A test name made of the letters and digits of a description.
inline std::string CaseName(const char* what) {
  std::string name;
  bool word = true;
  for (const char* p = what; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      name += word ? static_cast<char>(std::toupper(*p)) : *p;
      word = false;
    } else {
      word = true;
    }
  }
  return name;
}

// One index entry.
using Entry = std::pair<std::string, int32_t>;

// Walks the tree from the root with PeekIndexPageForTest and checks the
// tree rules: every leaf at one depth, every page but the root 30 to 60
// items and the root 1 to 60, leaves without links and inner pages with all
// links, entries in strictly ascending order (by key, and with duplicates
// by record number). Returns the entries in order.
inline std::vector<Entry> CheckTree(const IndexFile& index) {
  std::vector<Entry> entries;
  if (index.Root == 0) return entries;
  int leaf_depth = -1;
  struct Walker {
    const IndexFile& index;
    std::vector<Entry>& entries;
    int& leaf_depth;
    void Walk(int32_t page_number, int depth) {
      TestPage page;
      ASSERT_TRUE(PeekIndexPageForTest(index, page_number, page))
          << "page " << page_number;
      const bool root = depth == 1;
      ASSERT_GE(page.ItemCount, root ? 1 : HalfPage) << "page " << page_number;
      ASSERT_LE(page.ItemCount, ItemsPerPage) << "page " << page_number;
      const bool leaf = page.LeftChild == 0;
      for (const TestPageItem& item : page.Items) {
        ASSERT_EQ(item.ChildPage == 0, leaf) << "page " << page_number;
        ASSERT_LE(item.Key.size(), index.KeyLength);
      }
      if (leaf) {
        if (leaf_depth < 0) leaf_depth = depth;
        ASSERT_EQ(depth, leaf_depth) << "leaf " << page_number;
      } else {
        Walk(page.LeftChild, depth + 1);
      }
      for (const TestPageItem& item : page.Items) {
        entries.emplace_back(item.Key, item.RecordRef);
        if (!leaf) Walk(item.ChildPage, depth + 1);
      }
    }
  } walker{index, entries, leaf_depth};
  walker.Walk(index.Root, 1);
  for (size_t i = 1; i < entries.size(); ++i) {
    const Entry& a = entries[i - 1];
    const Entry& b = entries[i];
    const bool ascending =
        a.first < b.first ||
        (index.DuplicatesAllowed && a.first == b.first && a.second < b.second);
    EXPECT_TRUE(ascending) << "entries " << i - 1 << " and " << i << ": \""
                           << a.first << "\"/" << a.second << ", \"" << b.first
                           << "\"/" << b.second;
  }
  return entries;
}

// A key of the form used by the worked examples: "K" and a 3-digit number.
inline std::string NumberKey(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "K%03d", n);
  return text;
}

}  // namespace engine_test
