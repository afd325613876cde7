// Label sheets for laser and inkjet printers: the page, the size of one
// label, where the first label sits and the pitch from one label to the
// next, across and down. All lengths in points (1/72 inch).
//
// The built-in sheets are the address-label sheets most used with US
// Letter and A4 paper and the address-label rolls of the common label
// printers (one label a page), named by their product numbers; a custom
// sheet comes
// from a small text file (ReadSheetFile, format in ruvbase-tool(1)).
#pragma once

#include <span>
#include <string>

struct Sheet {
  std::string name;
  std::string paper;  // "Letter", "A4", "roll" or "custom", for the listing
  double page_width = 0;
  double page_height = 0;
  double label_width = 0;
  double label_height = 0;
  double left = 0;     // page edge to the first label's left edge
  double top = 0;      // page edge to the first label's top edge
  double pitch_x = 0;  // one label's left edge to the next one's
  double pitch_y = 0;  // one label's top edge to the next one's below
  int across = 0;
  int down = 0;
};

constexpr double kPointsPerInch = 72.0;
constexpr double kPointsPerMm = 72.0 / 25.4;

// A paper size: A4 (210 x 297 mm) and US Letter (8.5 x 11 inches) have
// names, for the sheets, the sheet files and the list's --paper.
struct PaperSize {
  const char* name;  // "A4", "Letter", or "custom"
  double width;
  double height;
};
constexpr PaperSize kA4Paper = {"A4", 210 * kPointsPerMm, 297 * kPointsPerMm};
constexpr PaperSize kLetterPaper = {"Letter", 8.5 * kPointsPerInch,
                                    11 * kPointsPerInch};

// The named paper of that name, in any case ("a4", "letter"); false when
// there is none.
bool FindPaper(const std::string& name, PaperSize& paper);

// The paper of a size in whole millimetres (as the locale gives it): the
// named one whose size rounds to it, else a custom one of that size.
PaperSize PaperOfMillimetres(int width, int height);

// The paper of a label printer's roll.
constexpr char kRollPaper[] = "roll";

// The built-in sheets, in the order `ruvbase-tool sheets` lists them.
std::span<const Sheet> BuiltInSheets();

// The built-in sheet of that name (any case); false when there is none.
bool FindSheet(const std::string& name, Sheet& sheet);

// Reads a custom sheet from the text of a sheet file; on failure error
// holds "line N: reason".
bool ParseSheetFile(const std::string& text, Sheet& sheet, std::string& error);

// The positions on one sheet.
inline int SheetPositions(const Sheet& sheet) {
  return sheet.across * sheet.down;
}

// The media the spooler is asked for (lp -o media=...): a roll's label
// size; empty for sheets, which go on the printer's own paper.
std::string SheetMedia(const Sheet& sheet);

// The top left corner of position (0-based, across then down).
void PositionCorner(const Sheet& sheet, int position, double& x, double& y);
