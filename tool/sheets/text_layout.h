// Text for the pages of tool/sheets/page_output.h in a system font, found and
// shaped by pango, drawn by cairo.
//
// Labels and lists are lines of code page 437 text: 256 characters at
// most. A font is therefore shaped once per character (its glyph, its
// advance, the font pango chose for it) and once per pair of characters
// met (the kerning between them), and each line is set from those tables:
// setting a line costs a table look-up a character, not a pango layout.
// Positions come out the same on every surface (no hinting).
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

// A line set in a font at its size, its origin at the start of the
// baseline.
struct TextLine {
  std::vector<cairo_glyph_t> glyphs;
  std::vector<int> font_of_glyph;  // which of the font's faces draws it
  std::string utf8;                // the text, for text extraction
  double width = 0;                // points
};

// Opens the font family at size points for the lines that follow (one
// font at a time). False when the system has no such family: a similar
// one stands in.
bool OpenTextFont(const std::string& family, double size);

// The open font's line height (ascent and descent) and ascent, in points.
double TextLineHeight();
double TextAscent();

// Sets the code page 437 text in the open font (control characters as
// blanks).
void SetTextLine(std::string_view cp437, TextLine& line);

// Leaves off the characters that end beyond width points; false when none
// had to go.
bool CutTextLine(TextLine& line, double width);

// Lets go of the font and the font map, at the end of the work with text.
void CloseTextFonts();

// Draws the line with its baseline starting at x, y, scaled by scale.
void DrawTextLine(cairo_t* cr, const TextLine& line, double x, double y,
                  double scale);
