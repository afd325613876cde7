// The lines of an address fitted into a box (a label, an envelope's address
// zone, its return address corner) in a font of tool/sheets/text_layout.h.
//
// When the lines are too tall for the box the empty ones go first, then the
// size shrinks (down to a floor), then the lines at the bottom are left
// off. A line too wide for the box is shrunk on its own (down to the
// floor), then cut. Text never reaches beyond the box.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "tool/sheets/text_layout.h"

// Lines as they stand in a box: each set in the font and its scale (the
// block's size over the font's, times the line's own shrink).
struct FittedLines {
  size_t count = 0;
  std::vector<TextLine> lines;
  std::vector<double> scales;
  double block_scale = 1;

  // The widest line as drawn, in points.
  double Width() const;
  // The lines' height as drawn, in points, in the font of fit.
  double Height(double line_height) const;
};

class LineFit {
 public:
  // Lines in font (opened, and kept open by the caller) inside a box of
  // width x height points, shrunk to no less than floor_scale of the
  // font's size.
  void Start(TextFont& font, double floor_scale, double width, double height);

  // Fits the code page 437 lines; false when text was lost (a line cut or
  // left off).
  bool Fit(std::span<const std::string> lines, FittedLines& fitted);

  // Draws the fitted lines with the top left corner of their block at x, y.
  void Draw(cairo_t* cr, const FittedLines& fitted, double x, double y) const;

  const TextFont& Font() const { return *font_; }

 private:
  bool FitHeight(std::vector<std::string>& lines, double& block_scale) const;
  bool FitWidth(TextLine& line, double block_scale, double& scale) const;

  TextFont* font_ = nullptr;
  double floor_scale_ = 1;
  double width_ = 0;
  double height_ = 0;
};
