#include "tool/sheets/line_fit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Shrinking aims this much below the width, so that rounding does not
// leave a line a hair too wide.
constexpr double kShrinkSafety = 0.999;

}  // namespace

double FittedLines::Width() const {
  double width = 0;
  for (size_t i = 0; i < count; ++i) {
    width = std::max(width, lines[i].width * scales[i]);
  }
  return width;
}

double FittedLines::Height(double line_height) const {
  return static_cast<double>(count) * line_height * block_scale;
}

void LineFit::Start(TextFont& font, double floor_scale, double width,
                    double height) {
  font_ = &font;
  floor_scale_ = floor_scale;
  width_ = width;
  height_ = height;
}

// Fits the lines into the box's height: empty lines go, then the size
// shrinks to the floor, then lines at the bottom go. Sets the block's
// scale; false when a line was left off.
bool LineFit::FitHeight(std::vector<std::string>& lines,
                        double& block_scale) const {
  const double line = font_->LineHeight();
  block_scale = 1;
  auto tall = [&] {
    return static_cast<double>(lines.size()) * line * block_scale > height_;
  };
  if (tall()) {
    std::erase_if(lines, [](const std::string& l) { return l.empty(); });
  }
  if (!tall()) return true;
  block_scale = std::max(floor_scale_,
                         height_ / (static_cast<double>(lines.size()) * line));
  const auto fit =
      static_cast<size_t>(std::floor(height_ / (line * block_scale)));
  if (fit >= lines.size()) return true;
  lines.resize(fit);
  return false;
}

// Shrinks a line too wide for the box (down to the floor), then cuts what
// is still too wide; false when it was cut.
bool LineFit::FitWidth(TextLine& line, double block_scale,
                       double& scale) const {
  scale = block_scale;
  if (line.width * scale <= width_) return true;
  scale = std::max(floor_scale_, width_ / line.width * kShrinkSafety);
  return !CutTextLine(line, width_ / scale);
}

bool LineFit::Fit(std::span<const std::string> text, FittedLines& fitted) {
  std::vector<std::string> lines(text.begin(), text.end());
  bool whole = FitHeight(lines, fitted.block_scale);
  fitted.count = lines.size();
  if (fitted.lines.size() < lines.size()) {
    fitted.lines.resize(lines.size());
    fitted.scales.resize(lines.size());
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    font_->SetLine(lines[i], fitted.lines[i]);
    whole = FitWidth(fitted.lines[i], fitted.block_scale, fitted.scales[i]) &&
            whole;
  }
  return whole;
}

void LineFit::Draw(cairo_t* cr, const FittedLines& fitted, double x,
                   double y) const {
  const double ascent = font_->Ascent();
  const double line_height = font_->LineHeight();
  for (size_t i = 0; i < fitted.count; ++i) {
    const double top =
        y + static_cast<double>(i) * line_height * fitted.block_scale;
    font_->DrawLine(cr, fitted.lines[i], x, top + ascent * fitted.block_scale,
                    fitted.scales[i]);
  }
}
