// Labels laid out on sheets (tool/sheets/sheets.h) as the pages of the document
// of tool/sheets/page_output.h: one customer's LabelTexts
// (output/state/label_text.h) in each position, across and then down, a new
// page after the last row.
//
// Inside each label the text keeps a safe margin from the edges. The
// lines are set in the chosen font and size; when the five lines are too
// tall for the label the empty ones go first, then the size shrinks (down
// to a floor), then the lines at the bottom are left off. A line too wide
// for the label is shrunk on its own (down to the floor), then cut. Text
// never reaches into the next label.
#pragma once

#include <string>

#include "output/state/label_text.h"
#include "tool/sheets/sheets.h"

struct LabelStyle {
  std::string Font = "DejaVu Sans";
  double Size = 10;      // points
  bool Outline = false;  // draw each label's edge (a test on plain paper)
};

// The smallest size a line is shrunk to (or the chosen size when that is
// smaller).
constexpr double kLabelFloorSize = 6;

// Starts the labels on a document already started with the sheet's page
// size; the first skipped positions of the first sheet stay empty.
// font_found is false when the font family stood in for another.
void StartLabelSheets(const Sheet& sheet, const LabelStyle& style, int skipped,
                      bool& font_found);

// Places the next label (code page 437 lines).
void AddLabel(const LabelText& text);

// Puts out the last, partly filled sheet (an empty one when there were no
// labels at all).
void FinishLabelSheets();

// Labels that lost text (a line cut or left off) since StartLabelSheets.
int LabelsCut();
