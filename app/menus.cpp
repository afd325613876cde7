/*
 * Runs the selection menus from constant tables. A Menu gives texts, columns and Esc behaviour;
 * its MenuItem entries pair a letter with an optional refusal and an action. RunMenu paints a
 * table and RunOneItem reads keys until an item is carried out or the menu is left; RunMenu then
 * paints again or returns. Since an action may open another menu, the levels are nested calls of
 * RunMenu. They talk through globals: MenuKey may still hold an Esc, ReturnToMain makes each
 * sub-menu return, and OutputKind and SortKey carry the user's choices to the list operations.
 */
#include "app/menus.h"

#include <span>

#include "app/app_state.h"
#include "base/text.h"
#include "config/option_panels.h"
#include "config/settings.h"
#include "customer/browse_list.h"
#include "customer/database_select.h"
#include "customer/database_state.h"
#include "customer/find_record.h"
#include "customer/record_entry.h"
#include "output/export_file.h"
#include "output/labels.h"
#include "output/print_list.h"
#include "platform/io_status.h"
#include "platform/terminal.h"
#include "screen/frame.h"
#include "screen/screen.h"
#include "shell/command_shell.h"
#include "storage/engine.h"
#include "utility/backup_panels.h"
#include "utility/database_info.h"
#include "utility/rebuild_panel.h"

namespace {

constexpr char kEscKey = 27;
constexpr char kReturnKey = 30;  // F9 as ReadMenuKey gives it in mode 'R'
constexpr int kEscRow = 20;

// A precondition: the message that refuses the item now, or nullptr.
using Refusal = const char* (*)();

// One selectable line. RunOneItem calls action without testing it for nullptr, so each table entry
// has to supply one. Keys within a table must differ, since FindItem stops at the first match.
struct MenuItem {
  int row;
  char key;  // upper case; the lower-case letter chooses it too
  const char* text;
  Refusal refusal;  // nullptr: always allowed
  void (*action)();
};

// What a menu does after an item was carried out (unless ReturnToMain).
enum class AfterItem {
  kBlankKey,         // MenuKey := blank, paint again
  kReturnIfEscLeft,  // keep MenuKey; return if the operation left Esc in it
};

// The tables keep a column rule: esc_column is text_column minus 3, so the three letters of Esc
// end just before the text (29 + 3 = 32 in MAIN), and key_column is text_column minus 1.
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

// The open data base is checked first, so with neither a data base nor a backup the user sees the
// data base message.
const char* NeedBackupSelected() {
  if (const char* refusal = NeedDataBase()) return refusal;
  return BackupSelected ? nullptr : "No Backup Data Base Selected";
}

const char* NeedBackupRecords() {
  return BackupRecordsInUse() > 0 ? nullptr : "Backup Data Base Is Empty";
}

// --- Item actions -------------------------------------------------------

void AddRecords() { RecordEntry("ADD"); }

// IoOk is raised before the shell runs, so a false afterwards does not stem from an earlier
// failure; the user is then sent to the data base selection.
void DosCommands() {
  IoOk = true;
  DosCommandShell();
  if (!IoOk) SelectDataBase();
}

void FindBy(char order) {
  ResetKey(OrderIndex(order));
  FindRecord(order);
}

// OutputKind must be set before SortMenu opens, because ChooseSort, run from inside that menu,
// switches on it.
void ChooseOutput(char kind) {
  OutputKind = kind;
  SortMenu();
}

void ChooseSort(char key) {
  SortKey = key;
  switch (OutputKind) {
    case 'F':
      ExportList();
      break;
    case 'S':
      BrowseList();
      break;
    case 'P':
      PrintList();
      break;
    case 'L':
      PrintLabels();
      break;
    default:
      break;
  }
}

// Draws the frame but no menu. The menu comes back because the S just typed is still in MenuKey,
// which is not Esc, so RunMenu goes round and paints UTILITY again.
void RefreshScreen() {
  platform::InvalidateTerminal();
  platform::ClearScreen();
  DrawFrame();
}

// --- The tables -----------------------------------------------------------

constexpr MenuItem kMainItems[] = {
    {6, 'A', " - Add Records", NeedDataBase, AddRecords},
    {8, 'C', " - DOS Commands", nullptr, DosCommands},
    {10, 'D', " - Select/Create A Data Base", nullptr, SelectDataBase},
    {12, 'F', " - Find..Edit/Delete A Record", NeedCustomers, FindMenu},
    {14, 'L', " - List To File, Labels, Paper, or Screen", NeedCustomers,
     OutputMenu},
    {16, 'O', " - Options", nullptr, EnvironmentMenu},
    {18, 'U', " - Utilities", nullptr, UtilityMenu},
};

constexpr MenuItem kEnvironmentItems[] = {
    {9, 'C', " - Color Options", nullptr, ColorPanel},
    {11, 'O', " - Other Options", nullptr, OptionPanel},
    {13, 'P', " - Printer Options", nullptr, PrintOptionPanel},
};

constexpr MenuItem kFindItems[] = {
    {9, 'C', " - Find By Customer Code", nullptr, [] { FindBy('C'); }},
    {11, 'N', " - Find By Last & First Name", nullptr, [] { FindBy('N'); }},
    {13, 'Z', " - Find By Zip Code", nullptr, [] { FindBy('Z'); }},
};

constexpr MenuItem kOutputItems[] = {
    {9, 'F', " - List To File (For NU-FORMS)", nullptr,
     [] { ChooseOutput('F'); }},
    {11, 'L', " - List To Labels", nullptr, [] { ChooseOutput('L'); }},
    {13, 'P', " - List To Paper", nullptr, [] { ChooseOutput('P'); }},
    {15, 'S', " - List To Screen", nullptr, [] { ChooseOutput('S'); }},
};

constexpr MenuItem kSortItems[] = {
    {9, 'C', " - Sort By Customer Code", nullptr, [] { ChooseSort('C'); }},
    {11, 'N', " - Sort BY Customer Name", nullptr, [] { ChooseSort('N'); }},
    {13, 'Z', " - Sort BY Zip Code", nullptr, [] { ChooseSort('Z'); }},
};

constexpr MenuItem kUtilityItems[] = {
    {8, 'B', " - Backup Data Base", NeedBackupSelected, BackupDataBase},
    {10, 'D', " - Display Data Base Info", nullptr, ShowDataBaseInfo},
    {12, 'I', " - Rebuild Index Files", NeedCustomers, RebuildIndexes},
    {14, 'R', " - Restore Data Base", NeedBackupRecords, VerifyRestore},
    {16, 'S', " - Refresh The Screen", nullptr, RefreshScreen},
};

constexpr Menu kMainMenu = {" MAIN Selection Menu ",
                            31,
                            32,
                            29,
                            " - Leave RUV-BASE",
                            kMainItems,
                            true,
                            AfterItem::kBlankKey,
                            false};

constexpr Menu kEnvironmentMenu = {" ENVIRONMENT Option Selection Menu ",
                                   29,
                                   30,
                                   27,
                                   " - Leave Options Menu",
                                   kEnvironmentItems,
                                   false,
                                   AfterItem::kBlankKey,
                                   false};

constexpr Menu kFindMenu = {" FIND Selection Menu ",
                            31,
                            32,
                            29,
                            " - Leave FIND Menu",
                            kFindItems,
                            false,
                            AfterItem::kReturnIfEscLeft,
                            false};

constexpr Menu kOutputMenu = {" List OUTPUT Selection Menu ",
                              31,
                              32,
                              29,
                              " - Leave OUTPUT Menu",
                              kOutputItems,
                              false,
                              AfterItem::kReturnIfEscLeft,
                              false};

// esc_blanks_key is set because OUTPUT returns when it finds Esc in MenuKey. With the blank, Esc
// in SORT goes back one level to OUTPUT; without it the same key press would close both menus.
constexpr Menu kSortMenu = {" List SORT Selection Menu ",
                            28,
                            29,
                            26,
                            " - Leave SORT Menu",
                            kSortItems,
                            false,
                            AfterItem::kBlankKey,
                            true};

constexpr Menu kUtilityMenu = {" Utility Selection Menu ",
                               29,
                               30,
                               27,
                               " - Leave UTILITY Menu",
                               kUtilityItems,
                               false,
                               AfterItem::kReturnIfEscLeft,
                               false};

// --- The one menu routine ---------------------------------------------------

void PaintMenu(const Menu& menu) {
  // These rows hold the title, the items and the Esc line at row 20; an item placed outside them
  // would not be wiped when the next menu is painted.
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
  // Only the typed key is raised to upper case. So 'l' and 'L' both find the item 'L', while a
  // table key in lower case would never match.
  const std::string upper = UpperCase(std::string(1, key));
  for (const MenuItem& item : menu.items) {
    if (item.key == upper[0]) return &item;
  }
  return nullptr;
}

// Reads keys until one is carried out; false when the menu is to return
// (Esc, or F9 in a sub-menu).
bool RunOneItem(const Menu& menu) {
  // The sub-menus ask for mode 'R', in which F9 arrives as kReturnKey; MAIN has no level above it
  // to return to.
  const char mode = menu.is_main ? 'N' : 'R';
  for (;;) {
    ReadMenuKey(MenuKey, mode);
    if (MenuKey == kEscKey) {
      if (menu.esc_blanks_key) MenuKey = ' ';
      return false;
    }
    if (!menu.is_main && MenuKey == kReturnKey) {
      ReturnToMain = true;
      return false;
    }
    const MenuItem* item = FindItem(menu, MenuKey);
    if (item == nullptr) {
      ShowMessage("Invalid Option .. Select One Of The Options Above", true);
      continue;
    }
    // The refusal is asked at the moment of the choice, so it judges the present state. A refused
    // key shows its message and the loop reads on without painting the menu again.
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
    // The unwinding stops in MAIN: the flag is cleared on each pass, before the next key can open
    // a sub-menu that would otherwise return at once after its first item.
    if (menu.is_main) ReturnToMain = false;
    PaintMenu(menu);
    if (!RunOneItem(menu)) return;
    // Tested before MenuKey, so F9 in SORT leaves OUTPUT too: SORT returns with the flag set,
    // OUTPUT returns here, and MAIN clears the flag and paints itself.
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
  SelectDataBase();
  RunMenu(kMainMenu);
}

void EnvironmentMenu() { RunMenu(kEnvironmentMenu); }
void FindMenu() { RunMenu(kFindMenu); }
void OutputMenu() { RunMenu(kOutputMenu); }
void SortMenu() { RunMenu(kSortMenu); }
void UtilityMenu() { RunMenu(kUtilityMenu); }
