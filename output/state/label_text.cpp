/*
 * Composes label text as plain strings and prints nothing. A customer's fields are first arranged
 * into five lines and then cut to the label width, while the alignment row is built separately
 * from the print settings.
 */
#include "output/state/label_text.h"

#include <cstddef>

#include "config/state/settings.h"
#include "output/state/output_run.h"

namespace {

constexpr size_t kLabelWidth = 40;
const std::string kStars(20, '*');

}  // namespace

LabelText LabelTexts(const CustomerRecord& record) {
  const std::string name = record.FirstName + " " + record.LastName;
  const std::string city = record.CityState + " " + record.Zip;
  if (record.Attn == "Y") {
    return {record.Company, record.Street, city, "", "ATTN: " + name};
  }
  if (record.Company.empty()) return {"", name, record.Street, city, ""};
  return {name, record.Company, record.Street, city, ""};
}

LabelText LabelLines(const CustomerRecord& record) {
  LabelText lines = LabelTexts(record);
  for (std::string& line : lines) {
    if (line.size() > kLabelWidth) line.resize(kLabelWidth);
  }
  return lines;
}

std::string AlignmentLine() {
  std::string line = LabelIndent + kStars;
  for (int p = 1; p < LabelsAcross; ++p) {
    // LabelSpacesAcross runs from the start of one label to the start of the next, so 34 leaves 14
    // blanks after the 20 stars. At 20 or less there is no gap, and without the test the unsigned
    // subtraction would wrap round.
    if (LabelSpacesAcross > kStars.size()) {
      line.append(LabelSpacesAcross - kStars.size(), ' ');
    }
    line += kStars;
  }
  return CutText(line, kLabelRowWidth);
}
