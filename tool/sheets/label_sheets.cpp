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
// Shrinking aims this much below the width, so that rounding does not
// leave a line a hair too wide.
constexpr double kShrinkSafety = 0.999;
constexpr double kOutlineWidth = 0.5;

}  // namespace

// Fits the lines into the label's height: empty lines go, then the size
// shrinks to the floor, then lines at the bottom go. Sets the label's
// scale; false when a line was left off.
bool LabelSheets::FitHeight(std::vector<std::string>& lines,
                            double& label_scale) const {
  const double line = font_.LineHeight();
  label_scale = 1;
  auto tall = [&] {
    return static_cast<double>(lines.size()) * line * label_scale >
           inner_height_;
  };
  if (tall()) {
    std::erase_if(lines, [](const std::string& l) { return l.empty(); });
  }
  if (!tall()) return true;
  label_scale = std::max(
      floor_scale_, inner_height_ / (static_cast<double>(lines.size()) * line));
  const auto fit =
      static_cast<size_t>(std::floor(inner_height_ / (line * label_scale)));
  if (fit >= lines.size()) return true;
  lines.resize(fit);
  return false;
}

// Shrinks a line too wide for the label (down to the floor), then cuts
// what is still too wide; false when it was cut.
bool LabelSheets::FitWidth(TextLine& line, double label_scale,
                           double& scale) const {
  scale = label_scale;
  if (line.width * scale <= inner_width_) return true;
  scale = std::max(floor_scale_, inner_width_ / line.width * kShrinkSafety);
  return !CutTextLine(line, inner_width_ / scale);
}

void LabelSheets::PutPage() {
  document_.AddPage([this](cairo_t* cr) {
    const double ascent = font_.Ascent();
    const double line_height = font_.LineHeight();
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
      if (!label.filled) continue;
      for (size_t i = 0; i < label.count; ++i) {
        const double top =
            y + margin_y_ +
            static_cast<double>(i) * line_height * label.label_scale;
        font_.DrawLine(cr, label.lines[i], x + margin_x_,
                       top + ascent * label.label_scale, label.scales[i]);
      }
    }
  });
  for (PlacedLabel& label : page_) label.filled = false;
  next_ = 0;
}

bool LabelSheets::Start(const Sheet& sheet, const LabelStyle& style,
                        int skipped) {
  sheet_ = sheet;
  style_ = style;
  floor_scale_ = std::min(kLabelFloorSize, style.size) / style.size;
  margin_x_ = std::min(kMarginX, kMarginShare * sheet.label_width);
  margin_y_ = std::min(kMarginY, kMarginShare * sheet.label_height);
  inner_width_ = sheet.label_width - 2 * margin_x_;
  inner_height_ = sheet.label_height - 2 * margin_y_;
  const bool font_found = font_.Open(style.font, style.size);
  page_.assign(static_cast<size_t>(SheetPositions(sheet)), PlacedLabel{});
  next_ = skipped;
  cut_ = 0;
  return font_found;
}

void LabelSheets::Add(const LabelText& label) {
  std::vector<std::string> lines(label.begin(), label.end());
  PlacedLabel& placed = page_[static_cast<size_t>(next_)];
  bool whole = FitHeight(lines, placed.label_scale);
  placed.count = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    font_.SetLine(lines[i], placed.lines[i]);
    whole = FitWidth(placed.lines[i], placed.label_scale, placed.scales[i]) &&
            whole;
  }
  if (!whole) ++cut_;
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
