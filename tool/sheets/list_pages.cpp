#include "tool/sheets/list_pages.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "output/state/list_line.h"
#include "tool/sheets/page_output.h"
#include "tool/sheets/text_layout.h"

namespace {

constexpr double kMargin = 0.5 * 72;  // points on each side
constexpr double kSize = 10;          // at most; less on narrow paper
constexpr int kColumns = 80;
constexpr char kFont[] = "DejaVu Sans Mono";

double Scale = 1;  // the size used over kSize
int PerPage = 0;
uint16_t PageNumber = 0;
std::vector<TextLine> Lines;  // the page's lines so far, reused
size_t Count = 0;

void AddLine(const std::string& cp437) {
  if (Count == Lines.size()) Lines.emplace_back();
  SetTextLine(cp437, Lines[Count++]);
}

void StartPage() {
  ++PageNumber;
  Count = 0;
  for (const std::string& line : ListHeaderLines(PageNumber)) AddLine(line);
}

void PutPage() {
  AddPage([](cairo_t* cr) {
    const double height = TextLineHeight() * Scale;
    for (size_t i = 0; i < Count; ++i) {
      DrawTextLine(
          cr, Lines[i], kMargin,
          kMargin + static_cast<double>(i) * height + TextAscent() * Scale,
          Scale);
    }
  });
}

}  // namespace

void StartListPages(double width, double height) {
  OpenTextFont(kFont, kSize);
  TextLine wide;
  SetTextLine(std::string(kColumns, 'M'), wide);
  Scale = std::min(1.0, (width - 2 * kMargin) / wide.width);
  PerPage =
      std::max(1, static_cast<int>(std::floor((height - 2 * kMargin) /
                                              (TextLineHeight() * Scale))) -
                      kListHeaderLines);
  PageNumber = 0;
  StartPage();
}

void AddListLine(const std::string& line) {
  if (Count == static_cast<size_t>(PerPage) + kListHeaderLines) {
    PutPage();
    StartPage();
  }
  AddLine(line);
}

void FinishListPages() { PutPage(); }
