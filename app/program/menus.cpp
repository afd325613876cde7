/*
 * Shows the menus and starts the operation behind the chosen item. What differs between menus is
 * held in constant tables, and one set of routines serves them all: PaintMenu draws, RunOneItem
 * turns keys into an action, RunMenu repeats this until the menu is left. Choosing an item can
 * call RunMenu again for a deeper menu, so going back means returning through these calls. What a
 * deeper level did is read from the globals MenuKey and ReturnToMain, which makes the order of
 * setting, blanking and testing them matter.
 */
#include "app/program/menus.h"

#include <span>

#include "app/state/app_state.h"
#include "base/text.h"
#include "config/panels/option_panels.h"
#include "config/state/settings.h"
#include "customer/panels/browse_list.h"
#include "customer/panels/database_select.h"
#include "customer/panels/find_record.h"
#include "customer/panels/record_entry.h"
#include "customer/state/database_state.h"
#include "output/panels/export_file.h"
#include "output/panels/labels.h"
#include "output/panels/print_list.h"
#include "platform/io_status.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"
#include "shell/panels/command_shell.h"
#include "utility/panels/backup_panels.h"
#include "utility/panels/database_info.h"
#include "utility/panels/rebuild_panel.h"

namespace {

constexpr char kEscKey = 27;
constexpr char kReturnKey = 30;  // F9 as ReadMenuKey gives it in kReturn mode
constexpr int kEscRow = 20;

// A precondition: the message that refuses the item now, or nullptr.
using Refusal = const char* (*)();

// Members that a table entry leaves out take the defaults here. That suits refusal, but each entry
// still has to name an action, because RunOneItem calls it unchecked.
struct MenuItem {
  int row;
  char key;  // upper case; the lower-case letter chooses it too
  const char* text;
  Refusal refusal = nullptr;  // nullptr: always allowed
  void (*action)() = nullptr;
};

// What a menu does after an item was carried out (unless ReturnToMain).
enum class AfterItem {
  kBlankKey,         // MenuKey := blank, paint again
  kReturnIfEscLeft,  // keep MenuKey; return if the operation left Esc in it
};

// Esc is three letters wide, so the tables set esc_column three less than text_column; in SORT 26
// + 3 = 29. That lines the Esc text up with the item texts.
struct Menu {
  const char* title;
  int key_column;
  int text_column;
  int esc_column;
  const char* esc_text;
  std::span<const MenuItem> items;
  bool is_main;
  AfterItem after;
  bool esc_blanks_key;  // Esc sets MenuKey to a blank before returning
};

// --- Preconditions ------------------------------------------------------

// Work on the data base's files needs one open (a restore that failed, or
// a re-open after a command that failed, leaves none).
const char* NeedDataBase() {
  return DataBaseOpen ? nullptr : "** Warning ** No Data Base Open";
}

const char* NeedCustomers() {
  return CustomerRecordsInUse() > 0 ? nullptr : "Current Data Base Is Empty";
}

const char* NeedBackupSelected() {
  if (const char* refusal = NeedDataBase()) return refusal;
  return BackupSelected ? nullptr : "No Backup Data Base Selected";
}

// Looks only at the backup's records, not at DataBaseOpen, so a restore can still be chosen when
// no data base is open.
const char* NeedBackupRecords() {
  return BackupRecordsInUse() > 0 ? nullptr : "Backup Data Base Is Empty";
}

// --- Item actions -------------------------------------------------------

void AddRecords() { RecordEntry(EntryMode::kAdd); }

// IoOk is shared, so it is set to true first; otherwise an old failure would send the user to the
// selection after a shell call that went well.
void DosCommands() {
  IoOk = true;
  DosCommandShell();
  if (!IoOk) SelectDataBase();
}

void ChooseOutput(OutputTo kind) {
  OutputKind = kind;
  SortMenu();
}

// The list operations are called without arguments, so the sort order must be in SortKey before
// one starts. The switch names each OutputTo value and has no default, so a new value needs its
// own case here or it runs nothing.
void ChooseSort(char key) {
  SortKey = key;
  switch (OutputKind) {
    case OutputTo::kExportFile:
      ExportList();
      break;
    case OutputTo::kBrowseList:
      BrowseList();
      break;
    case OutputTo::kPrintedList:
      PrintList();
      break;
    case OutputTo::kLabelRun:
      PrintLabels();
      break;
    case OutputTo::kNone:
      break;
  }
}

void RefreshScreen() {
  platform::InvalidateTerminal();
  platform::ClearScreen();
  DrawFrame();
}

// --- The tables -----------------------------------------------------------

constexpr MenuItem kMainItems[] = {
    {.row = 6,
     .key = 'A',
     .text = " - Add Records",
     .refusal = NeedDataBase,
     .action = AddRecords},
    {.row = 8, .key = 'C', .text = " - DOS Commands", .action = DosCommands},
    {.row = 10,
     .key = 'D',
     .text = " - Select/Create A Data Base",
     .action = SelectDataBase},
    {.row = 12,
     .key = 'F',
     .text = " - Find..Edit/Delete A Record",
     .refusal = NeedCustomers,
     .action = FindMenu},
    {.row = 14,
     .key = 'L',
     .text = " - List To File, Labels, Paper, or Screen",
     .refusal = NeedCustomers,
     .action = OutputMenu},
    {.row = 16, .key = 'O', .text = " - Options", .action = EnvironmentMenu},
    {.row = 18, .key = 'U', .text = " - Utilities", .action = UtilityMenu},
};

constexpr MenuItem kEnvironmentItems[] = {
    {.row = 9, .key = 'C', .text = " - Color Options", .action = ColorPanel},
    {.row = 11, .key = 'O', .text = " - Other Options", .action = OptionPanel},
    {.row = 13,
     .key = 'P',
     .text = " - Printer Options",
     .action = PrintOptionPanel},
};

// These items need no refusal of their own: MAIN has run NeedCustomers before it opens this menu.
constexpr MenuItem kFindItems[] = {
    {.row = 9,
     .key = 'C',
     .text = " - Find By Customer Code",
     .action = [] { FindRecord('C'); }},
    {.row = 11,
     .key = 'N',
     .text = " - Find By Last & First Name",
     .action = [] { FindRecord('N'); }},
    {.row = 13,
     .key = 'Z',
     .text = " - Find By Zip Code",
     .action = [] { FindRecord('Z'); }},
};

constexpr MenuItem kOutputItems[] = {
    {.row = 9,
     .key = 'F',
     .text = " - List To File (For NU-FORMS)",
     .action = [] { ChooseOutput(OutputTo::kExportFile); }},
    {.row = 11,
     .key = 'L',
     .text = " - List To Labels",
     .action = [] { ChooseOutput(OutputTo::kLabelRun); }},
    {.row = 13,
     .key = 'P',
     .text = " - List To Paper",
     .action = [] { ChooseOutput(OutputTo::kPrintedList); }},
    {.row = 15,
     .key = 'S',
     .text = " - List To Screen",
     .action = [] { ChooseOutput(OutputTo::kBrowseList); }},
};

constexpr MenuItem kSortItems[] = {
    {.row = 9,
     .key = 'C',
     .text = " - Sort By Customer Code",
     .action = [] { ChooseSort('C'); }},
    {.row = 11,
     .key = 'N',
     .text = " - Sort BY Customer Name",
     .action = [] { ChooseSort('N'); }},
    {.row = 13,
     .key = 'Z',
     .text = " - Sort BY Zip Code",
     .action = [] { ChooseSort('Z'); }},
};

// MAIN opens this menu without a check, so the refusals sit on the single items.
constexpr MenuItem kUtilityItems[] = {
    {.row = 8,
     .key = 'B',
     .text = " - Backup Data Base",
     .refusal = NeedBackupSelected,
     .action = BackupDataBase},
    {.row = 10,
     .key = 'D',
     .text = " - Display Data Base Info",
     .action = ShowDataBaseInfo},
    {.row = 12,
     .key = 'I',
     .text = " - Rebuild Index Files",
     .refusal = NeedCustomers,
     .action = RebuildIndexes},
    {.row = 14,
     .key = 'R',
     .text = " - Restore Data Base",
     .refusal = NeedBackupRecords,
     .action = VerifyRestore},
    {.row = 16,
     .key = 'S',
     .text = " - Refresh The Screen",
     .action = RefreshScreen},
};

constexpr Menu kMainMenu = {
    .title = " MAIN Selection Menu ",
    .key_column = 31,
    .text_column = 32,
    .esc_column = 29,
    .esc_text = " - Leave RUV-BASE",
    .items = kMainItems,
    .is_main = true,
    .after = AfterItem::kBlankKey,
    .esc_blanks_key = false,
};

// kBlankKey keeps this menu going after a panel: an Esc that a panel leaves in MenuKey is
// overwritten with a blank and the menu is painted again.
constexpr Menu kEnvironmentMenu = {
    .title = " ENVIRONMENT Option Selection Menu ",
    .key_column = 29,
    .text_column = 30,
    .esc_column = 27,
    .esc_text = " - Leave Options Menu",
    .items = kEnvironmentItems,
    .is_main = false,
    .after = AfterItem::kBlankKey,
    .esc_blanks_key = false,
};

constexpr Menu kFindMenu = {
    .title = " FIND Selection Menu ",
    .key_column = 31,
    .text_column = 32,
    .esc_column = 29,
    .esc_text = " - Leave FIND Menu",
    .items = kFindItems,
    .is_main = false,
    .after = AfterItem::kReturnIfEscLeft,
    .esc_blanks_key = false,
};

// Returns when an item leaves Esc in MenuKey. Its items all open SORT, which blanks the key on
// Esc, so a user who leaves SORT sees this menu again and needs a second Esc to reach MAIN.
constexpr Menu kOutputMenu = {
    .title = " List OUTPUT Selection Menu ",
    .key_column = 31,
    .text_column = 32,
    .esc_column = 29,
    .esc_text = " - Leave OUTPUT Menu",
    .items = kOutputItems,
    .is_main = false,
    .after = AfterItem::kReturnIfEscLeft,
    .esc_blanks_key = false,
};

constexpr Menu kSortMenu = {
    .title = " List SORT Selection Menu ",
    .key_column = 28,
    .text_column = 29,
    .esc_column = 26,
    .esc_text = " - Leave SORT Menu",
    .items = kSortItems,
    .is_main = false,
    .after = AfterItem::kBlankKey,
    .esc_blanks_key = true,
};

constexpr Menu kUtilityMenu = {
    .title = " Utility Selection Menu ",
    .key_column = 29,
    .text_column = 30,
    .esc_column = 27,
    .esc_text = " - Leave UTILITY Menu",
    .items = kUtilityItems,
    .is_main = false,
    .after = AfterItem::kReturnIfEscLeft,
    .esc_blanks_key = false,
};

// --- The one menu routine ---------------------------------------------------

void PaintMenu(const Menu& menu) {
  // Clears the work area from the title row down past the Esc row, so nothing of a longer menu or
  // a panel shows between the items.
  ClearRows(4, 21);
  ShowClock();
  ShowHeading(menu.title, 4, Attr(HeaderAttr));
  for (const MenuItem& item : menu.items) {
    WriteAt(std::string(1, item.key), menu.key_column, item.row,
            Attr(MenuHighAttr));
    WriteAt(item.text, menu.text_column, item.row, Attr(MenuLowAttr));
  }
  WriteAt("Esc", menu.esc_column, kEscRow, Attr(MenuHighAttr));
  WriteAt(menu.esc_text, menu.text_column, kEscRow, Attr(MenuLowAttr));
}

const MenuItem* FindItem(const Menu& menu, char key) {
  // Raises the typed key alone, so the keys in the tables must be upper case to be found. The
  // pointer returned stays valid, as it points into a constant table.
  const std::string upper = UpperCase(std::string(1, key));
  for (const MenuItem& item : menu.items) {
    if (item.key == upper[0]) return &item;
  }
  return nullptr;
}

// Reads keys until one is carried out; false when the menu is to return
// (Esc, or F9 in a sub-menu).
bool RunOneItem(const Menu& menu) {
  // In kReturn mode F9 comes back as kReturnKey; MAIN asks for kNoReturn, and the F9 branch below
  // is closed to it as well.
  const MenuKeyMode mode =
      menu.is_main ? MenuKeyMode::kNoReturn : MenuKeyMode::kReturn;
  for (;;) {
    // The key goes into the global MenuKey and not into a local, because RunMenu and the calling
    // menu look at it after this function has returned.
    ReadMenuKey(MenuKey, mode);
    if (MenuKey == kEscKey) {
      if (menu.esc_blanks_key) MenuKey = ' ';
      return false;
    }
    if (!menu.is_main && MenuKey == kReturnKey) {
      // Sets the flag and leaves this one level; each calling sub-menu returns in turn when its
      // own RunMenu finds the flag set.
      ReturnToMain = true;
      return false;
    }
    const MenuItem* item = FindItem(menu, MenuKey);
    if (item == nullptr) {
      ShowMessage("Invalid Option .. Select One Of The Options Above", true);
      continue;
    }
    // A refusal counts as no choice: the message is shown and the loop waits for another key, so
    // RunMenu neither repaints nor blanks MenuKey.
    if (item->refusal != nullptr) {
      if (const char* message = item->refusal()) {
        ShowMessage(message, true);
        continue;
      }
    }
    item->action();
    return true;
  }
}

void RunMenu(const Menu& menu) {
  for (;;) {
    if (menu.is_main) ReturnToMain = false;
    PaintMenu(menu);
    if (!RunOneItem(menu)) return;
    // Must come before the tests on MenuKey. After F9 the key is not Esc, so without this line
    // OUTPUT would paint itself again when SORT returns.
    if (!menu.is_main && ReturnToMain) return;
    if (menu.after == AfterItem::kBlankKey) {
      MenuKey = ' ';
    } else if (MenuKey == kEscKey) {
      return;
    }
  }
}

}  // namespace

void MainMenu() {
  // Leaving the selection does not leave the program; the menu loop starts afterwards whatever the
  // outcome, and the refusals deal with a data base that is not open.
  SelectDataBase();
  RunMenu(kMainMenu);
}

void EnvironmentMenu() { RunMenu(kEnvironmentMenu); }
void FindMenu() { RunMenu(kFindMenu); }
void OutputMenu() { RunMenu(kOutputMenu); }
void SortMenu() { RunMenu(kSortMenu); }
void UtilityMenu() { RunMenu(kUtilityMenu); }
