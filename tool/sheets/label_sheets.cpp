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

// One label as it stands on the page: its lines and the scale of each
// (the label's size over the chosen one, times the line's own shrink).
struct PlacedLabel {
  bool filled = false;
  size_t count = 0;
  std::vector<TextLine> lines = std::vector<TextLine>(kLabelTextLines);
  std::vector<double> scales = std::vector<double>(kLabelTextLines);
  double label_scale = 1;
};

Sheet Current;
LabelStyle Style;
double FloorScale = 1;  // the floor size over the chosen size
double InnerWidth = 0;
double InnerHeight = 0;
double MarginX = 0;
double MarginY = 0;
int Next = 0;  // the position of the next label on the page
int Cut = 0;
std::vector<PlacedLabel> Page;  // one a position, reused from sheet to sheet

// Fits the lines into the label's height: empty lines go, then the size
// shrinks to the floor, then lines at the bottom go. Sets the label's
// scale; false when a line was left off.
bool FitHeight(std::vector<std::string>& lines, double& label_scale) {
  const double line = TextLineHeight();
  label_scale = 1;
  auto tall = [&] {
    return static_cast<double>(lines.size()) * line * label_scale > InnerHeight;
  };
  if (tall()) {
    std::erase_if(lines, [](const std::string& l) { return l.empty(); });
  }
  if (!tall()) return true;
  label_scale = std::max(
      FloorScale, InnerHeight / (static_cast<double>(lines.size()) * line));
  const auto fit =
      static_cast<size_t>(std::floor(InnerHeight / (line * label_scale)));
  if (fit >= lines.size()) return true;
  lines.resize(fit);
  return false;
}

// Shrinks a line too wide for the label (down to the floor), then cuts
// what is still too wide; false when it was cut.
bool FitWidth(TextLine& line, double label_scale, double& scale) {
  scale = label_scale;
  if (line.width * scale <= InnerWidth) return true;
  scale = std::max(FloorScale, InnerWidth / line.width * kShrinkSafety);
  return !CutTextLine(line, InnerWidth / scale);
}

void PutPage() {
  AddPage([](cairo_t* cr) {
    const double ascent = TextAscent();
    const double line_height = TextLineHeight();
    for (int p = 0; p < SheetPositions(Current); ++p) {
      double x = 0;
      double y = 0;
      PositionCorner(Current, p, x, y);
      if (Style.Outline) {
        cairo_set_line_width(cr, kOutlineWidth);
        cairo_rectangle(cr, x, y, Current.LabelWidth, Current.LabelHeight);
        cairo_stroke(cr);
      }
      const PlacedLabel& label = Page[static_cast<size_t>(p)];
      if (!label.filled) continue;
      for (size_t i = 0; i < label.count; ++i) {
        const double top =
            y + MarginY +
            static_cast<double>(i) * line_height * label.label_scale;
        DrawTextLine(cr, label.lines[i], x + MarginX,
                     top + ascent * label.label_scale, label.scales[i]);
      }
    }
  });
  for (PlacedLabel& label : Page) label.filled = false;
  Next = 0;
}

}  // namespace

void StartLabelSheets(const Sheet& sheet, const LabelStyle& style, int skipped,
                      bool& font_found) {
  Current = sheet;
  Style = style;
  FloorScale = std::min(kLabelFloorSize, style.Size) / style.Size;
  MarginX = std::min(kMarginX, kMarginShare * sheet.LabelWidth);
  MarginY = std::min(kMarginY, kMarginShare * sheet.LabelHeight);
  InnerWidth = sheet.LabelWidth - 2 * MarginX;
  InnerHeight = sheet.LabelHeight - 2 * MarginY;
  font_found = OpenTextFont(style.Font, style.Size);
  Page.assign(static_cast<size_t>(SheetPositions(sheet)), PlacedLabel{});
  Next = skipped;
  Cut = 0;
}

void AddLabel(const LabelText& label) {
  std::vector<std::string> lines(label.begin(), label.end());
  PlacedLabel& placed = Page[static_cast<size_t>(Next)];
  bool whole = FitHeight(lines, placed.label_scale);
  placed.count = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    SetTextLine(lines[i], placed.lines[i]);
    whole = FitWidth(placed.lines[i], placed.label_scale, placed.scales[i]) &&
            whole;
  }
  if (!whole) ++Cut;
  placed.filled = true;
  if (++Next == SheetPositions(Current)) PutPage();
}

void FinishLabelSheets() {
  // No customers still make one sheet, with its outlines if asked for.
  const bool waiting = std::any_of(
      Page.begin(), Page.end(), [](const PlacedLabel& l) { return l.filled; });
  if (waiting || DocumentPages() == 0) PutPage();
}

int LabelsCut() { return Cut; }
