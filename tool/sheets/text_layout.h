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
#include <pango/pangocairo.h>

#include <array>
#include <cstdint>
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

// A font family at one size, with its tables: opened by Open, let go of
// when the font is.
class TextFont {
 public:
  TextFont() = default;
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;
  ~TextFont();

  // Opens the font family at size points for the lines that follow. False
  // when the system has no such family: a similar one stands in.
  bool Open(const std::string& family, double size);

  // The font's line height (ascent and descent) and ascent, in points.
  double LineHeight() const { return line_height_; }
  double Ascent() const { return ascent_; }

  // Sets the code page 437 text in the font (control characters as
  // blanks).
  void SetLine(std::string_view cp437, TextLine& line);

  // Draws a line the font set with its baseline starting at x, y, scaled
  // by scale.
  void DrawLine(cairo_t* cr, const TextLine& line, double x, double y,
                double scale) const;

 private:
  // One character of code page 437 in the font.
  struct CharGlyph {
    unsigned long glyph = 0;
    double advance = 0;  // points
    int font = 0;        // index into faces_
    std::string utf8;
  };
  static constexpr int kCharacters = 256;

  PangoContext* ShapingContext();
  int FaceIndex(PangoFont* font);
  PangoGlyphString* Shape(const std::string& text, PangoFont** font);
  double PairKerning(uint8_t first, uint8_t second);
  void Close();

  PangoContext* context_ = nullptr;
  PangoFontDescription* description_ = nullptr;
  std::vector<PangoFont*> fonts_;            // the faces pango chose
  std::vector<cairo_scaled_font_t*> faces_;  // the same, for cairo
  std::array<CharGlyph, kCharacters> chars_;
  // The kerning of each pair of characters in points, NaN until first met.
  std::vector<double> kerning_;
  double line_height_ = 0;
  double ascent_ = 0;
};

// Leaves off the characters that end beyond width points; false when none
// had to go.
bool CutTextLine(TextLine& line, double width);

// Lets go of pango's font map, at the end of the work with text.
void CloseTextFonts();
