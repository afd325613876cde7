// Labels laid out on sheets (tool/sheets/sheets.h) as the pages of a document
// of tool/sheets/page_output.h: one customer's LabelTexts
// (output/state/label_text.h) in each position, across and then down, a new
// page after the last row.
//
// Inside each label the text keeps a safe margin from the edges. The
// lines are set in the chosen font and size and fitted to the label as
// tool/sheets/line_fit.h fits them: text never reaches into the next label.
#pragma once

#include <string>
#include <vector>

#include "output/state/label_text.h"
#include "tool/sheets/line_fit.h"
#include "tool/sheets/page_output.h"
#include "tool/sheets/sheets.h"
#include "tool/sheets/text_layout.h"

struct LabelStyle {
  std::string font = "DejaVu Sans";
  double size = 10;      // points
  bool outline = false;  // draw each label's edge (a test on plain paper)
};

// The smallest size a line is shrunk to (or the chosen size when that is
// smaller).
constexpr double kLabelFloorSize = 6;

// The labels of one run on the pages of document.
class LabelSheets {
 public:
  explicit LabelSheets(PageDocument& document) : document_(document) {}

  // Starts the labels on the document, already started with the sheet's
  // page size; the first skipped positions of the first sheet stay empty.
  // False when the font family stood in for another.
  bool Start(const Sheet& sheet, const LabelStyle& style, int skipped);

  // Places the next label (code page 437 lines).
  void Add(const LabelText& text);

  // Puts out the last, partly filled sheet (an empty one when there were
  // no labels at all).
  void Finish();

  // Labels that lost text (a line cut or left off) since Start.
  int Cut() const { return cut_; }

 private:
  // One label as it stands on the page.
  struct PlacedLabel {
    bool filled = false;
    FittedLines lines;
  };
  void PutPage();

  PageDocument& document_;
  TextFont font_;
  LineFit fit_;
  Sheet sheet_;
  LabelStyle style_;
  double margin_x_ = 0;
  double margin_y_ = 0;
  int next_ = 0;  // the position of the next label on the page
  int cut_ = 0;
  std::vector<PlacedLabel> page_;  // one a position, reused sheet to sheet
};
