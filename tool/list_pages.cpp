#include "tool/list_pages.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "output/print_list.h"
#include "platform/cp437.h"
#include "tool/page_output.h"
#include "tool/text_layout.h"

namespace {

constexpr double kMargin = 0.5 * 72;  // points on each side
constexpr double kSize = 10;          // at most; less on narrow paper
constexpr int kColumns = 80;
constexpr char kFont[] = "DejaVu Sans Mono";

PangoLayout* Layout = nullptr;
double Size = kSize;
double LineHeight = 0;
int PerPage = 0;
uint16_t Page = 0;
std::string Text;  // the page's lines so far, UTF-8
int Lines = 0;

// Sets the layout up for paper this wide; the line height at that size.
void SetUp(double width) {
  bool found = false;
  if (Layout != nullptr) g_object_unref(Layout);
  Layout = NewTextLayout(kFont, kSize, found);
  pango_layout_set_text(Layout, std::string(kColumns, 'M').c_str(), -1);
  const double wide = LayoutWidth(Layout);
  Size = std::min(kSize, kSize * (width - 2 * kMargin) / wide);
  if (Size < kSize) {
    g_object_unref(Layout);
    Layout = NewTextLayout(kFont, Size, found);
  }
  pango_layout_set_text(Layout, "Xg", -1);
  LineHeight = LayoutHeight(Layout);
}

void StartPage() {
  ++Page;
  Text.clear();
  Lines = 0;
  for (const std::string& line : ListHeaderLines(Page)) {
    Text += platform::Cp437ToUtf8(line) + "\n";
  }
}

void PutPage() {
  if (!Text.empty() && Text.back() == '\n') Text.pop_back();
  pango_layout_set_text(Layout, Text.c_str(), static_cast<int>(Text.size()));
  AddPage([](cairo_t* cr) { DrawLayout(cr, Layout, kMargin, kMargin); });
}

// The customer lines a page of that height holds below the header.
int LinesPerPageOf(double height) {
  return static_cast<int>(std::floor((height - 2 * kMargin) / LineHeight)) -
         kListHeaderLines;
}

}  // namespace

void StartListPages(double width, double height) {
  SetUp(width);
  PerPage = std::max(1, LinesPerPageOf(height));
  Page = 0;
  StartPage();
}

void AddListLine(const std::string& line) {
  if (Lines == PerPage) {
    PutPage();
    StartPage();
  }
  Text += platform::Cp437ToUtf8(line) + "\n";
  ++Lines;
}

void FinishListPages() { PutPage(); }
