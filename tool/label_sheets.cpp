#include "tool/label_sheets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tool/page_output.h"
#include "tool/text_layout.h"

namespace {

// The margin inside a label: at most these, or this share of the label.
constexpr double kMarginX = 0.08 * kPointsPerInch;
constexpr double kMarginY = 0.06 * kPointsPerInch;
constexpr double kMarginShare = 0.06;
// Shrinking aims this much below the width, so that rounding in the glyph
// positions does not leave a line a hair too wide.
constexpr double kShrinkSafety = 0.995;
constexpr int kFitRounds = 3;
constexpr double kOutlineWidth = 0.5;

Sheet Current;
LabelStyle Style;
double Floor = kLabelFloorSize;
double InnerWidth = 0;
double InnerHeight = 0;
double MarginX = 0;
double MarginY = 0;
double LineFactor = 1;  // a line's height per point of size
int Next = 0;           // the position of the next label on the page
int Cut = 0;
// One layout a position, reused from sheet to sheet.
std::vector<PangoLayout*> Layouts;
std::vector<bool> Filled;

// The lines of one label as they go into its layout.
struct LabelLayoutText {
  std::vector<std::string> lines;  // UTF-8
  std::vector<double> sizes;       // points, one a line
};

void ApplyText(PangoLayout* layout, const LabelLayoutText& text) {
  std::string joined;
  PangoAttrList* attributes = pango_attr_list_new();
  bool any = false;
  for (size_t i = 0; i < text.lines.size(); ++i) {
    const auto start = static_cast<guint>(joined.size());
    joined += text.lines[i];
    if (i + 1 < text.lines.size()) joined += '\n';
    if (text.sizes[i] != Style.Size) {
      PangoAttribute* size =
          pango_attr_size_new_absolute(static_cast<int>(text.sizes[i] * PANGO_SCALE));
      size->start_index = start;
      size->end_index = static_cast<guint>(joined.size());
      pango_attr_list_insert(attributes, size);
      any = true;
    }
  }
  pango_layout_set_text(layout, joined.c_str(), static_cast<int>(joined.size()));
  pango_layout_set_attributes(layout, any ? attributes : nullptr);
  pango_attr_list_unref(attributes);
}

// Fits the lines into the label's height: empty lines go, then the size
// shrinks to the floor, then lines at the bottom go. True when no line
// was left off.
bool FitHeight(LabelLayoutText& text) {
  double size = Style.Size;
  auto& lines = text.lines;
  auto tall = [&] {
    return static_cast<double>(lines.size()) * size * LineFactor > InnerHeight;
  };
  bool whole = true;
  if (tall()) {
    std::erase_if(lines, [](const std::string& l) { return l.empty(); });
  }
  if (tall()) {
    size = std::max(Floor, InnerHeight / (static_cast<double>(lines.size()) *
                                          LineFactor));
    const auto fit =
        static_cast<size_t>(std::floor(InnerHeight / (size * LineFactor)));
    if (fit < lines.size()) {
      lines.resize(fit);
      whole = false;
    }
  }
  text.sizes.assign(lines.size(), size);
  return whole;
}

// Shrinks each line too wide for the label, then cuts what is still too
// wide at the floor. True when nothing was cut.
bool FitWidth(PangoLayout* layout, LabelLayoutText& text) {
  bool whole = true;
  for (int round = 0; round < kFitRounds; ++round) {
    bool changed = false;
    int i = 0;
    for (GSList* l = pango_layout_get_lines_readonly(layout);
         l != nullptr && i < static_cast<int>(text.lines.size());
         l = l->next, ++i) {
      auto* line = static_cast<PangoLayoutLine*>(l->data);
      PangoRectangle logical;
      pango_layout_line_get_extents(line, nullptr, &logical);
      const double width = static_cast<double>(logical.width) / PANGO_SCALE;
      if (width <= InnerWidth) continue;
      double& size = text.sizes[static_cast<size_t>(i)];
      changed = true;
      if (size > Floor) {
        size = std::max(Floor, size * InnerWidth / width * kShrinkSafety);
        continue;
      }
      // At the floor: cut at the character under the right edge.
      int index = 0;
      int trailing = 0;
      pango_layout_line_x_to_index(
          line, static_cast<int>(InnerWidth * PANGO_SCALE), &index, &trailing);
      std::string& t = text.lines[static_cast<size_t>(i)];
      size_t keep = std::min(static_cast<size_t>(index - line->start_index),
                             t.size());
      if (keep == t.size()) {  // drop at least the last character
        while (keep > 0 && (static_cast<unsigned char>(t[--keep]) & 0xC0) == 0x80) {
        }
      }
      t.resize(keep);
      whole = false;
    }
    if (!changed) break;
    ApplyText(layout, text);
  }
  return whole;
}

void PutPage() {
  AddPage([](cairo_t* cr) {
    for (int p = 0; p < SheetPositions(Current); ++p) {
      double x = 0;
      double y = 0;
      PositionCorner(Current, p, x, y);
      if (Style.Outline) {
        cairo_set_line_width(cr, kOutlineWidth);
        cairo_rectangle(cr, x, y, Current.LabelWidth, Current.LabelHeight);
        cairo_stroke(cr);
      }
      if (Filled[static_cast<size_t>(p)]) {
        DrawLayout(cr, Layouts[static_cast<size_t>(p)], x + MarginX,
                   y + MarginY);
      }
    }
  });
  std::fill(Filled.begin(), Filled.end(), false);
  Next = 0;
}

}  // namespace

void StartLabelSheets(const Sheet& sheet, const LabelStyle& style,
                      int skipped, bool& font_found) {
  for (PangoLayout* layout : Layouts) g_object_unref(layout);
  Layouts.clear();
  Current = sheet;
  Style = style;
  Floor = std::min(kLabelFloorSize, style.Size);
  MarginX = std::min(kMarginX, kMarginShare * sheet.LabelWidth);
  MarginY = std::min(kMarginY, kMarginShare * sheet.LabelHeight);
  InnerWidth = sheet.LabelWidth - 2 * MarginX;
  InnerHeight = sheet.LabelHeight - 2 * MarginY;
  const auto positions = static_cast<size_t>(SheetPositions(sheet));
  for (size_t p = 0; p < positions; ++p) {
    Layouts.push_back(NewTextLayout(style.Font, style.Size, font_found));
  }
  pango_layout_set_text(Layouts[0], "Xg", -1);
  LineFactor = LayoutHeight(Layouts[0]) / style.Size;
  Filled.assign(positions, false);
  Next = skipped;
  Cut = 0;
}

void AddLabel(const LabelText& label) {
  LabelLayoutText text;
  for (const std::string& line : label) {
    text.lines.push_back(platform::Cp437ToUtf8(line));
  }
  bool whole = FitHeight(text);
  PangoLayout* layout = Layouts[static_cast<size_t>(Next)];
  ApplyText(layout, text);
  whole = FitWidth(layout, text) && whole;
  if (!whole) ++Cut;
  Filled[static_cast<size_t>(Next)] = true;
  if (++Next == SheetPositions(Current)) PutPage();
}

void FinishLabelSheets() {
  // No customers still make one sheet, with its outlines if asked for.
  if (std::find(Filled.begin(), Filled.end(), true) != Filled.end() ||
      DocumentPages() == 0) {
    PutPage();
  }
}

int LabelsCut() { return Cut; }
