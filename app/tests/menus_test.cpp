/*
 * Drives the menus on a headless platform: a test queues key presses, runs MAIN through RunMain
 * and then checks the screen and the shared state. Menus loop until they are left, so most runs
 * end when the queue is empty: the exhausted handler throws KeysRanOut, and the screen stays as
 * the waiting menu painted it. Globals and screen carry over from one RunMain to the next within a
 * test, but each run begins again at MAIN, so the keys for a sub-menu are given from there.
 */
#include "app/program/menus.h"

#include <gtest/gtest.h>

#include <string>

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"
#include "tests/support/program_test.h"

namespace {

namespace pt = platform::testing;

// A type of its own, so that RunMain catches just the end of the scripted keys and lets other
// exceptions reach the test.
struct KeysRanOut {};

// The menus count columns and rows from 1, the platform from 0: column 31, row 6 becomes 30 and 5.
platform::Cell CellAt(int column, int row) {
  return platform::CellAt(column - 1, row - 1);
}

std::string TextAt(int column, int row, int count) {
  return pt::ScreenTextAt(column - 1, row - 1, count);
}

// Row 3 counted from 0 is screen row 4, where PaintMenu puts the title.
std::string Heading() { return pt::RowText(3); }

bool HeadingIs(const std::string& title) {
  return Heading().find(title) != std::string::npos;
}

// Always 56 characters, so a shorter message comes back with the blanks behind it; tests compare a
// prefix or pad the expected text.
std::string Message() { return TextAt(13, 23, 56); }

class MenuTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ParamsLoaded = true;
    // An open data base without records, so that the data base selection
    // that MAIN runs first can be left with Esc (see RunMain).
    DataBaseOpen = true;
    platform::ClearScreen();
    DrawFrame();
    pt::SetExhaustedHandler([] { throw KeysRanOut{}; });
  }

  // A data base that is open and holds records (only its count is read).
  static void StubCustomers(int32_t count) {
    DataBaseOpen = true;
    // One slot more than the records wanted, since a file with a single slot counts as empty: 2
    // records need SlotCount 3.
    CustomerFile.SlotCount = count + 1;
    CustomerFile.FreeCount = 0;
  }

  // Runs the MAIN menu on the scripted keys. True when it returned (Esc);
  // false when it was still waiting once the keys ran out, with the screen
  // as it stood then.
  static bool RunMain() {
    // Queued last but meant to be read first: the tests rely on typeahead coming before the keys
    // they pushed earlier.
    pt::PushTypeahead(pt::EscKey());  // leaves the data base selection
    try {
      MainMenu();
      return true;
    } catch (const KeysRanOut&) {
      return false;
    }
  }
};

TEST_F(MenuTest, MainMenuShowsItsItemsAtTheirPlaces) {
  EXPECT_FALSE(RunMain());
  // The title has 21 characters, which leaves 80 - 21 = 59 blanks: 29 on the left and 30 on the
  // right. Its first character is therefore in column 30, checked next.
  EXPECT_EQ(Heading(), std::string(29, ' ') + " MAIN Selection Menu " +
                           std::string(30, ' '));
  EXPECT_EQ(CellAt(30, 4).attr, HeaderAttr);
  const struct {
    int row;
    const char* key;
    const char* text;
  } items[] = {
      {6, "A", " - Add Records"},
      {8, "C", " - DOS Commands"},
      {10, "D", " - Select/Create A Data Base"},
      {12, "F", " - Find..Edit/Delete A Record"},
      {14, "L", " - List To File, Labels, Paper, or Screen"},
      {16, "O", " - Options"},
      {18, "U", " - Utilities"},
  };
  for (const auto& item : items) {
    EXPECT_EQ(TextAt(31, item.row, 1), item.key) << item.row;
    EXPECT_EQ(CellAt(31, item.row).attr, MenuHighAttr);
    const std::string text = item.text;
    EXPECT_EQ(TextAt(32, item.row, static_cast<int>(text.size())), text);
    EXPECT_EQ(CellAt(32, item.row).attr, MenuLowAttr);
  }
  EXPECT_EQ(TextAt(29, 20, 20), "Esc - Leave RUV-BASE");
  EXPECT_EQ(CellAt(29, 20).attr, MenuHighAttr);
  EXPECT_EQ(CellAt(32, 20).attr, MenuLowAttr);
  // The frame around stays.
  EXPECT_EQ(TextAt(35, 2, 8), "RUV-BASE");
}

TEST_F(MenuTest, EscInMainReturns) {
  pt::PushKey(pt::EscKey());
  EXPECT_TRUE(RunMain());
}

TEST_F(MenuTest, SubMenusShowTheirTitlesAndColumns) {
  // Both menus open from MAIN without a refusal, so no records have to be stubbed.
  const struct {
    char key;
    const char* title;
    int key_column;
    int row;
    const char* item;
    int esc_column;
    const char* esc_text;
  } menus[] = {
      {'O', " ENVIRONMENT Option Selection Menu ", 29, 9, "C - Color Options",
       27, "Esc - Leave Options Menu"},
      {'U', " Utility Selection Menu ", 29, 16, "S - Refresh The Screen", 27,
       "Esc - Leave UTILITY Menu"},
  };
  for (const auto& m : menus) {
    SCOPED_TRACE(m.title);
    pt::PushChar(m.key);
    EXPECT_FALSE(RunMain());
    EXPECT_TRUE(HeadingIs(m.title));
    const std::string item = m.item;
    EXPECT_EQ(TextAt(m.key_column, m.row, static_cast<int>(item.size())), item);
    const std::string esc = m.esc_text;
    EXPECT_EQ(TextAt(m.esc_column, 20, static_cast<int>(esc.size())), esc);
  }
}

TEST_F(MenuTest, F9InSortGoesStraightToMain) {
  StubCustomers(2);
  pt::PushChar('l');  // either case
  EXPECT_FALSE(RunMain());
  EXPECT_TRUE(HeadingIs(" List OUTPUT Selection Menu "));
  EXPECT_EQ(TextAt(31, 9, 31), "F - List To File (For NU-FORMS)");
  EXPECT_EQ(TextAt(31, 15, 18), "S - List To Screen");

  pt::PushText("LF");
  EXPECT_FALSE(RunMain());
  EXPECT_TRUE(HeadingIs(" List SORT Selection Menu "));
  EXPECT_EQ(TextAt(28, 11, 25), "N - Sort BY Customer Name");
  EXPECT_EQ(TextAt(26, 20, 21), "Esc - Leave SORT Menu");

  // F9 makes SORT return with ReturnToMain set, OUTPUT returns in turn, and the run ends with MAIN
  // waiting for a key.
  pt::PushChar('L');
  pt::PushChar('F');
  pt::PushExtended(platform::scan::kF9);
  EXPECT_FALSE(RunMain());
  EXPECT_TRUE(HeadingIs(" MAIN Selection Menu "));
  EXPECT_FALSE(ReturnToMain);  // MAIN cleared it
  EXPECT_EQ(OutputKind, OutputTo::kExportFile);
}

TEST_F(MenuTest, EscInSortShowsOutputAgainAndEscInOutputReturnsToMain) {
  StubCustomers(2);
  pt::PushChar('L');
  pt::PushChar('S');
  pt::PushKey(pt::EscKey());
  EXPECT_FALSE(RunMain());
  EXPECT_TRUE(HeadingIs(" List OUTPUT Selection Menu "));
  // The blank comes from SORT's esc_blanks_key; an Esc left here would have closed OUTPUT as well.
  EXPECT_EQ(MenuKey, ' ');
  EXPECT_EQ(OutputKind, OutputTo::kBrowseList);

  pt::PushChar('L');
  pt::PushKey(pt::EscKey());
  EXPECT_FALSE(RunMain());
  EXPECT_TRUE(HeadingIs(" MAIN Selection Menu "));

  // The first Esc closes OUTPUT, the second MAIN. That the run before ended still waiting shows
  // that MAIN does not take the Esc left in MenuKey for its own.
  pt::PushChar('L');
  pt::PushKey(pt::EscKey());
  pt::PushKey(pt::EscKey());
  EXPECT_TRUE(RunMain());
}

TEST_F(MenuTest, SortItemsSetTheSortKeyAndTheMenuShowsAgain) {
  StubCustomers(1);
  pt::PushChar('L');
  pt::PushChar('P');
  pt::PushChar('z');
  EXPECT_FALSE(RunMain());
  EXPECT_EQ(OutputKind, OutputTo::kPrintedList);
  // The key typed was 'z'; the upper-case letter comes from the action in the table, not from
  // MenuKey.
  EXPECT_EQ(SortKey, 'Z');
  EXPECT_EQ(MenuKey, ' ');
  EXPECT_TRUE(HeadingIs(" List SORT Selection Menu "));
}

TEST_F(MenuTest, F9InASubMenuReturnsToMain) {
  pt::PushChar('O');
  pt::PushExtended(platform::scan::kF9);
  EXPECT_FALSE(RunMain());
  EXPECT_TRUE(HeadingIs(" MAIN Selection Menu "));
  pt::PushChar('U');
  pt::PushKey(pt::EscKey());
  EXPECT_FALSE(RunMain());
  EXPECT_TRUE(HeadingIs(" MAIN Selection Menu "));
}

TEST_F(MenuTest, KeysThatAreNoItemAreRefusedWithoutLeaving) {
  // Keys are refused in two places: X, Enter and Z reach RunOneItem and match no item, while F9 in
  // MAIN and the down arrow get the other message, which ReadMenuKey gives.
  const struct {
    const char* where;  // keys that lead to the menu
    platform::Key key;
    const char* message;
    const char* title;
  } cases[] = {
      {"", platform::Key{'X', 0x2D},
       "Invalid Option .. Select One Of The Options Above",
       " MAIN Selection Menu "},
      {"", platform::Key{13, platform::scan::kEnter},
       "Invalid Option .. Select One Of The Options Above",
       " MAIN Selection Menu "},
      {"", platform::Key{0, platform::scan::kF9},
       " Invalid Key .. Please Re-Enter", " MAIN Selection Menu "},
      {"O", platform::Key{'Z', 0x2C},
       "Invalid Option .. Select One Of The Options Above",
       " ENVIRONMENT Option Selection Menu "},
      {"U", platform::Key{0, platform::scan::kDown},
       " Invalid Key .. Please Re-Enter", " Utility Selection Menu "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A new headless platform for each case, so that BeepCount counts this refusal alone; the
    // handler is then set again for it.
    pt::UseHeadless();
    pt::SetExhaustedHandler([] { throw KeysRanOut{}; });
    pt::PushText(c.where);
    pt::PushKey(c.key);
    EXPECT_FALSE(RunMain());
    const std::string message = c.message;
    EXPECT_EQ(Message().substr(0, message.size()), message);
    EXPECT_EQ(CellAt(13, 23).attr, ErrorMessageAttr);
    EXPECT_EQ(pt::BeepCount(), 1);
    EXPECT_TRUE(HeadingIs(c.title));
  }
}

TEST_F(MenuTest, PreconditionsThatFailShowTheirMessage) {
  const struct {
    const char* keys;
    bool open_with_records;
    bool backup_selected;
    int backup_records;
    const char* message;
  } cases[] = {
      {"F", false, false, 0, "Current Data Base Is Empty"},
      {"L", false, false, 0, "Current Data Base Is Empty"},
      {"UI", false, false, 0, "Current Data Base Is Empty"},
      {"UB", false, false, 0, "No Backup Data Base Selected"},
      {"UR", false, false, 0, "Backup Data Base Is Empty"},
      {"UR", true, true, 0, "Backup Data Base Is Empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    pt::UseHeadless();
    pt::SetExhaustedHandler([] { throw KeysRanOut{}; });
    // The data base is open in each case, so UB gets past NeedDataBase and is refused for the
    // missing backup.
    DataBaseOpen = true;
    // Drops the records that an earlier case may have stubbed.
    CustomerFile = DataFile{};
    if (c.open_with_records) StubCustomers(5);
    BackupSelected = c.backup_selected;
    BackupFile.SlotCount = c.backup_records + 1;
    BackupFile.FreeCount = 0;
    pt::PushText(c.keys);
    EXPECT_FALSE(RunMain());
    const std::string message = c.message;
    EXPECT_EQ(Message(), message + std::string(56 - message.size(), ' '));
    EXPECT_EQ(pt::BeepCount(), 1);
  }
}

// A restore that failed (or a re-open after a command) can leave MAIN with
// no data base open: adding records and the backup are refused.
TEST_F(MenuTest, WorkOnTheFilesNeedsAnOpenDataBase) {
  for (const char* keys : {"A", "UB"}) {
    SCOPED_TRACE(keys);
    pt::UseHeadless();
    BackupSelected = true;
    // Counts the calls of the handler. The first comes when MAIN waits after the selection: it
    // closes the data base, queues the keys and returns, so reading goes on. The second comes
    // after the refusal and ends the run.
    int waits = 0;
    // Once the selection has been left, the data base is gone.
    pt::SetExhaustedHandler([&waits, keys] {
      if (waits++ > 0) throw KeysRanOut{};
      DataBaseOpen = false;
      pt::PushText(keys);
    });
    EXPECT_FALSE(RunMain());
    EXPECT_TRUE(HeadingIs(keys[0] == 'A' ? " MAIN Selection Menu "
                                         : " Utility Selection Menu "));
    const std::string message = "** Warning ** No Data Base Open";
    EXPECT_EQ(Message(), message + std::string(56 - message.size(), ' '));
    EXPECT_EQ(pt::BeepCount(), 1);
    // The next pass has to get out of the selection with Esc again.
    DataBaseOpen = true;
  }
}

TEST_F(MenuTest, PreconditionsThatHoldRunTheItem) {
  StubCustomers(3);
  BackupSelected = true;
  BackupFile.SlotCount = 3;
  BackupFile.FreeCount = 0;
  pt::PushText("UD");
  EXPECT_FALSE(RunMain());
  EXPECT_TRUE(HeadingIs(" DATA BASE Information Screen "));
  EXPECT_EQ(pt::BeepCount(), 0);
  EXPECT_EQ(Message(), std::string(56, ' '));
  pt::PushText("F");
  EXPECT_FALSE(RunMain());
  EXPECT_TRUE(HeadingIs(" FIND Selection Menu "));
  EXPECT_EQ(TextAt(31, 11, 29), "N - Find By Last & First Name");
}

TEST_F(MenuTest, MessagesStayQuietWithoutTheBeepOption) {
  // The option silences the beep alone; the message is still written.
  BeepOnError = false;
  pt::PushChar('F');
  EXPECT_FALSE(RunMain());
  EXPECT_EQ(Message().substr(0, 26), "Current Data Base Is Empty");
  EXPECT_EQ(pt::BeepCount(), 0);
}

TEST_F(MenuTest, RefreshRepaintsTheWholeFrame) {
  // The menus paint only the work area: a spoiled frame stays spoiled...
  WriteAt(std::string(80, '#'), 1, 1, 0x07);
  WriteAt(std::string(80, '#'), 1, 25, 0x07);
  pt::PushChar('U');
  EXPECT_FALSE(RunMain());
  // RowText counts from 0, so this is screen row 1, outside the rows 4 to 21 that PaintMenu
  // clears.
  EXPECT_EQ(pt::RowText(0), std::string(80, '#'));
  // ...until "S" repaints it.
  pt::PushText("Us");
  EXPECT_FALSE(RunMain());
  EXPECT_EQ(CellAt(1, 1).ch, 201);
  EXPECT_EQ(TextAt(49, 25, 19), "Current Record # : ");
  // The last cell of the screen held a # too, so the blank shows that the repaint reaches the
  // corner.
  EXPECT_EQ(TextAt(80, 25, 1), " ");
  EXPECT_TRUE(HeadingIs(" Utility Selection Menu "));
}

}  // namespace
