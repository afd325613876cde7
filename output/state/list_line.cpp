/*
 * Lays out fixed-width text for the customer list, both on paper and on the browse screen. One
 * function builds the record line for either use, steered by the layout it is given, and the other
 * builds the page header from the current data base name, time and sort order.
 */
#include "output/state/list_line.h"

#include "base/text.h"
#include "config/state/settings.h"
#include "dates/state/date_text.h"
#include "output/state/output_run.h"

namespace {

constexpr size_t kListWidth = 80;
constexpr size_t kCodeWidth = 15;
constexpr size_t kNameText = 30;
constexpr size_t kNameWidth = 27;

// The text padded with blanks to width (left as it is when wider).
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// The column heading, padded with blanks to the width of the list.
std::string ColumnHeading() {
  return Padded(
      "    Customer Code     Customer Name               Company Name",
      kListWidth);
}

}  // namespace

std::string ListLine(const CustomerRecord& record,
                     const ListLineLayout& layout) {
  std::string name = record.LastName;
  if (!record.FirstName.empty()) name += ", " + record.FirstName;
  // The name is cut at 30 but its column is only 27 wide, so a name of 28 to 30 characters pushes
  // Company up to three columns right.
  name = name.substr(0, kNameText);
  // Both layouts fill exactly 80 columns: 4 + 15 + 1 + 27 + 1 + 32 printed, 2 + 15 + 1 + 27 + 1 +
  // 34 browsed.
  std::string line = std::string(layout.indent, ' ') +
                     Padded(record.CustCode, kCodeWidth) + " " +
                     Padded(name, kNameWidth) + " " +
                     record.Company.substr(0, layout.company);
  if (layout.padded) line.resize(kListWidth, ' ');
  return line.substr(0, kListWidth);
}

ListHeader ListHeaderLines(uint16_t page) {
  const std::string title =
      CutText("Data Base " + DataBaseName + " as of " + DateTimeText() + " by" +
                  std::string(SortCaption()),
              kListWidth);
  // The title is already cut to 80, so the centring subtraction cannot go below zero; a title of
  // 50 gets (80 - 50 + 1) / 2 = 15 blanks.
  return {std::string(70, ' ') + "Page " + IntToText(page, 4, ' '),
          " ",
          CutText(std::string((kListWidth - title.size() + 1) / 2, ' ') + title,
                  kListWidth),
          " ",
          ColumnHeading(),
          " "};
}
