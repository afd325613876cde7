/*
 * Paints one screen from two tables of placed texts, the fixed labels first and then the values,
 * and waits for a key. Labels and values are tied together only by their columns and rows, so
 * moving one means moving the other. Names and directories come from the settings, while the open
 * flags and record counts come from one call to the store.
 */
#include "utility/panels/database_info.h"

#include <string>

#include "config/state/settings.h"
#include "customer/state/customer_store.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"
#include "utility/panels/work_box.h"

namespace {

// Columns and rows count from 1.
struct Placed {
  int column;
  int row;
  std::string text;
};

// A value starts where its label ends: " Drive:Dir      : " is 18 characters from column 20, so
// its value stands at column 38.
const Placed kLabels[] = {
    {2, 6, "Data Base Files : "},
    {20, 7, " Drive:Dir      : "},
    {20, 8, " Primary Data   : "},
    {20, 9, " Cust Code Index: "},
    {20, 10, " Cust Name Index: "},
    {20, 11, " Zip Code Index : "},
    {53, 8, "Open : "},
    {53, 9, "Open : "},
    {53, 10, "Open : "},
    {53, 11, "Open : "},
    {2, 13, "Bkup Base File  : "},
    {20, 14, " Drive:Dir      : "},
    {20, 15, " Backup Data    : "},
    {52, 15, "Exist :"},
    {2, 17, "Record Allocation:"},
    {25, 17, " Allocated          : "},
    {25, 18, " Used               : "},
};

const char* YesNo(bool flag) { return flag ? "Y" : "N"; }

}  // namespace

void ShowDataBaseInfo() {
  if (UtilityRefused(false)) return;
  ClearRows(4, 21);
  ShowClock();
  ShowHeading(" DATA BASE Information Screen ", 4, Attr(HeaderAttr));
  for (const Placed& label : kLabels) {
    WriteAt(label.text, label.column, label.row, Attr(DisplayLowAttr));
  }
  ShowKeyLegend("\"ANY KEY\" To LEAVE", 21);

  const DataBaseFigures figures = Customers().Figures();
  // The store gives one flag for the indexes, so rows 9 to 11 show the same letter.
  const std::string indexes = YesNo(figures.indexes_open);
  const Placed values[] = {
      {38, 7, std::string(1, DataBaseDrive) + ":" + DataBaseDir},
      {38, 8, DataBaseName + ".DAT"},
      {60, 8, YesNo(figures.data_file_open)},
      {38, 9, DataBaseName + ".IXC"},
      {38, 10, DataBaseName + ".IXN"},
      {38, 11, DataBaseName + ".IXZ"},
      {60, 9, indexes},
      {60, 10, indexes},
      {60, 11, indexes},
      {38, 14, std::string(1, BackupDrive) + ":" + BackupDir},
      {38, 15, DataBaseName + ".BAK"},
      {60, 15, YesNo(figures.backup_selected)},
      {47, 17, std::to_string(figures.allocated)},
      {47, 18, std::to_string(figures.used)},
  };
  // The values go through the terminal's own output.
  platform::SetTextAttr(Attr(DisplayHighAttr));
  for (const Placed& value : values) {
    // The terminal counts from 0: column 38, row 7 becomes 37, 6.
    platform::SetCursorAt(value.column - 1, value.row - 1);
    platform::WriteText(value.text);
  }
  // The values' attribute would otherwise stay set for later terminal output.
  platform::SetTextAttr(7);
  WaitForKey();
}
