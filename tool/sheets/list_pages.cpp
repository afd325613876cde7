/*
 * Prints customer lines as pages of fixed 80-column text, each page opened by the list's header.
 * Start sets the scale and the page's capacity, and Add collects lines in a buffer that is drawn
 * as one page when the next line no longer fits. Finish puts out the page still in the buffer.
 */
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

}  // namespace

void ListPages::AddLine(const std::string& cp437) {
  if (count_ == lines_.size()) lines_.emplace_back();
  font_.SetLine(cp437, lines_[count_++]);
}

void ListPages::StartPage() {
  ++page_number_;
  count_ = 0;
  for (const std::string& line : ListHeaderLines(page_number_)) AddLine(line);
}

void ListPages::PutPage() {
  document_.AddPage([this](cairo_t* cr) {
    const double height = font_.LineHeight() * scale_;
    for (size_t i = 0; i < count_; ++i) {
      font_.DrawLine(
          cr, lines_[i], kMargin,
          kMargin + static_cast<double>(i) * height + font_.Ascent() * scale_,
          scale_);
    }
  });
}

void ListPages::Start(double width, double height) {
  font_.Open(kFont, kSize);
  TextLine wide;
  font_.SetLine(std::string(kColumns, 'M'), wide);
  scale_ = std::min(1.0, (width - 2 * kMargin) / wide.width);
  per_page_ =
      std::max(1, static_cast<int>(std::floor((height - 2 * kMargin) /
                                              (font_.LineHeight() * scale_))) -
                      kListHeaderLines);
  page_number_ = 0;
  StartPage();
}

void ListPages::Add(const std::string& line) {
  // The full page waits until another line comes, so a list that ends there gets no page of header
  // alone.
  if (count_ == static_cast<size_t>(per_page_) + kListHeaderLines) {
    PutPage();
    StartPage();
  }
  AddLine(line);
}

void ListPages::Finish() { PutPage(); }
