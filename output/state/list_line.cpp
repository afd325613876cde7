#include "output/list_line.h"

#include <cstddef>

#include "base/text.h"
#include "config/settings.h"
#include "output/output_run.h"
#include "screen/clock_text.h"

namespace {

constexpr size_t kListWidth = 80;
constexpr size_t kCodeWidth = 15;
constexpr size_t kNameText = 30;
constexpr size_t kNameWidth = 27;
constexpr size_t kCompanyText = 32;

// The blanks that fill text of the given length up to width (none when it
// is that wide already).
std::string Fill(size_t length, size_t width) {
  return std::string(length < width ? width - length : 0, ' ');
}

// The column heading, padded with blanks to the width of the list.
std::string ColumnHeading() {
  const std::string heading =
      "    Customer Code     Customer Name               Company Name";
  return heading + Fill(heading.size(), kListWidth);
}

}  // namespace

std::string ListLine(const CustomerRecord& record) {
  std::string name = record.LastName;
  if (!record.FirstName.empty()) {
    name = CutText(record.LastName + ", " + record.FirstName, kNameText);
  }
  std::string line = "    " + record.CustCode +
                     Fill(record.CustCode.size(), kCodeWidth) + " " + name +
                     Fill(name.size(), kNameWidth) + " " +
                     CutText(record.Company, kCompanyText);
  return CutText(line, kListWidth);
}

ListHeader ListHeaderLines(uint16_t page) {
  const std::string title =
      CutText("Data Base " + DataBaseName + " as of " + DateTimeText() + " by" +
                  std::string(SortCaption()),
              kListWidth);
  return {std::string(70, ' ') + "Page " + IntToText(page, 4, ' '),
          " ",
          CutText(std::string((kListWidth - title.size() + 1) / 2, ' ') + title,
                  kListWidth),
          " ",
          ColumnHeading(),
          " "};
}
