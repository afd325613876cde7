/*
 * Lays customer labels out on sheets and hands each finished sheet to the page document as a
 * painter. Start must come first, since it fixes the margins, the text box and the page's
 * positions; each Add then fits one label into the next position, and a full page goes out at
 * once. Finish puts out what still waits.
 */
#include "tool/sheets/label_sheets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tool/sheets/page_output.h"
#include "tool/sheets/text_layout.h"

namespace {

// The margin inside a label: at most these, or this share of the label.
constexpr double kMarginX = 0.08 * kPointsPerInch;
constexpr double kMarginY = 0.06 * kPointsPerInch;
constexpr double kMarginShare = 0.06;
constexpr double kOutlineWidth = 0.5;

}  // namespace

void LabelSheets::PutPage() {
  document_.AddPage([this](cairo_t* cr) {
    for (int p = 0; p < SheetPositions(sheet_); ++p) {
      double x = 0;
      double y = 0;
      PositionCorner(sheet_, p, x, y);
      if (style_.outline) {
        cairo_set_line_width(cr, kOutlineWidth);
        cairo_rectangle(cr, x, y, sheet_.label_width, sheet_.label_height);
        cairo_stroke(cr);
      }
      const PlacedLabel& label = page_[static_cast<size_t>(p)];
      if (label.filled)
        fit_.Draw(cr, label.lines, x + margin_x_, y + margin_y_);
    }
  });
  // Only the flag is cleared; the line buffers serve the next sheet.
  for (PlacedLabel& label : page_) label.filled = false;
  next_ = 0;
}

bool LabelSheets::Start(const Sheet& sheet, const LabelStyle& style,
                        int skipped) {
  sheet_ = sheet;
  style_ = style;
  // On a label 80 points wide the share gives 4.8 points, less than kMarginX, so small labels keep
  // more room for text.
  margin_x_ = std::min(kMarginX, kMarginShare * sheet.label_width);
  margin_y_ = std::min(kMarginY, kMarginShare * sheet.label_height);
  const bool font_found = font_.Open(style.font, style.size);
  // A size of 10 may shrink to 0.6 of itself; a size of 4 gives 1, so it is not enlarged to the
  // floor.
  fit_.Start(font_, std::min(kLabelFloorSize, style.size) / style.size,
             sheet.label_width - 2 * margin_x_,
             sheet.label_height - 2 * margin_y_);
  page_.assign(static_cast<size_t>(SheetPositions(sheet)), PlacedLabel{});
  // The caller keeps skipped below SheetPositions: Add indexes page_ with it unchecked.
  next_ = skipped;
  cut_ = 0;
  return font_found;
}

void LabelSheets::Add(const LabelText& label) {
  PlacedLabel& placed = page_[static_cast<size_t>(next_)];
  if (!fit_.Fit(label, placed.lines)) ++cut_;
  placed.filled = true;
  if (++next_ == SheetPositions(sheet_)) PutPage();
}

void LabelSheets::Finish() {
  // No customers still make one sheet, with its outlines if asked for.
  const bool waiting =
      std::any_of(page_.begin(), page_.end(),
                  [](const PlacedLabel& l) { return l.filled; });
  if (waiting || document_.Pages() == 0) PutPage();
}
