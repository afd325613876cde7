/*
 * Sets code page 437 text as glyphs with positions and draws them with cairo. Opening a font fills
 * a table of its characters and empties the one of kernings; setting a line then adds up advances
 * and kernings, shaping a pair only when it is first met. A line may be cut to a width before it
 * is drawn. One character is one glyph and one UTF-8 character throughout, which lets cutting and
 * drawing walk glyphs and bytes together. A line holds face numbers of the font that set it, so it
 * must be drawn by that font, before the font is opened again.
 */
#include "tool/sheets/text_layout.h"

#include <pango/pangocairo.h>
#include <strings.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kAsciiEnd = 0x7F;

// The bytes of the UTF-8 character that begins with this byte.
size_t Utf8Length(char lead) {
  // Right only for a first byte: 0x41 gives 1, 0xC3 gives 2 and 0xE2 gives 3. A byte from the
  // middle of a character would give a wrong length, so callers step from one character's start to
  // the next.
  const auto byte = static_cast<uint8_t>(lead);
  return byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

// Pango counts in 1024ths of a unit, and the shaping context makes a unit a point: 5120 gives 5.0.
double Points(int pango_units) {
  return static_cast<double>(pango_units) / PANGO_SCALE;
}

// The text of a code page 437 character as it is shown on a page.
std::string CharText(uint8_t code) {
  std::string text;
  // A control character becomes one blank, not nothing, so that every code still has a character
  // to shape and to count.
  if (code < kBlank || code == kAsciiEnd) {
    text.push_back(' ');
  } else if (code < kAsciiEnd) {
    text.push_back(static_cast<char>(code));
  } else {
    platform::AppendUtf8(text, platform::Cp437ToUnicode(code));
  }
  return text;
}

}  // namespace

TextFont::~TextFont() {
  // Close leaves the context alone, because Open calls it too and goes on to use the same context;
  // only here is that let go.
  Close();
  if (context_ != nullptr) g_object_unref(context_);
}

// The context the font's text is shaped in, made at its first use.
PangoContext* TextFont::ShapingContext() {
  if (context_ != nullptr) return context_;
  context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
  // One user unit is one point, and glyph positions do not depend on the
  // surface: the picture shows what the PDF holds.
  pango_cairo_context_set_resolution(context_, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context_, options);
  // The context has taken its own copy of the options.
  cairo_font_options_destroy(options);
  return context_;
}

// Gives the face's place in fonts_ and faces_, which grow together so that one number serves both.
// The reference taken here keeps the font alive, and with it the scaled font, which belongs to the
// pango font and is not released separately.
int TextFont::FaceIndex(PangoFont* font) {
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i] == font) return static_cast<int>(i);
  }
  fonts_.push_back(static_cast<PangoFont*>(g_object_ref(font)));
  faces_.push_back(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
  return static_cast<int>(fonts_.size() - 1);
}

// Shapes the text as pango would lay it out: the glyphs of its first item
// (nothing when pango found no font for it).
PangoGlyphString* TextFont::Shape(const std::string& text, PangoFont** font) {
  PangoAttrList* attributes = pango_attr_list_new();
  // The list takes over the attribute, so freeing the list is enough.
  pango_attr_list_insert(attributes, pango_attr_font_desc_new(description_));
  GList* items =
      pango_itemize(ShapingContext(), text.c_str(), 0,
                    static_cast<int>(text.size()), attributes, nullptr);
  pango_attr_list_unref(attributes);
  PangoGlyphString* glyphs = nullptr;
  // Text that needs two fonts comes as two items, of which only the first is shaped. The callers
  // notice by the number of glyphs. The glyph string returned is theirs to free.
  if (items != nullptr) {
    auto* item = static_cast<PangoItem*>(items->data);
    if (item->analysis.font != nullptr) {
      glyphs = pango_glyph_string_new();
      pango_shape(text.c_str() + item->offset, item->length, &item->analysis,
                  glyphs);
      *font = item->analysis.font;
    }
  }
  g_list_free_full(items, [](gpointer item) {
    pango_item_free(static_cast<PangoItem*>(item));
  });
  return glyphs;
}

// May be called on a font never opened or already closed: the lists are then empty and the
// description null.
void TextFont::Close() {
  for (PangoFont* font : fonts_) g_object_unref(font);
  fonts_.clear();
  faces_.clear();
  if (description_ != nullptr) pango_font_description_free(description_);
  description_ = nullptr;
}

// The kerning between two characters: what shaping them together takes
// off (or adds to) the first one's advance.
double TextFont::PairKerning(uint8_t first, uint8_t second) {
  // A square table with a row for each first character: 'A' (65) before 'V' (86) is at 65 * 256 +
  // 86 = 16726. The reference lets the result be stored in place. The table has its size only
  // after Open.
  double& kerning = kerning_[first * kCharacters + second];
  if (!std::isnan(kerning)) return kerning;
  // Stored before the tries below, so a pair that cannot be measured counts as 0 from then on and
  // is not shaped again.
  kerning = 0;
  const CharGlyph& a = chars_[first];
  if (a.font == chars_[second].font) {
    PangoFont* font = nullptr;
    if (PangoGlyphString* glyphs = Shape(a.utf8 + chars_[second].utf8, &font)) {
      // A ligature gives one glyph and is passed over, as is a pair drawn in another face than the
      // first character alone. If that character is 7.0 wide alone and 6.5 in the pair, the
      // kerning is -0.5.
      if (glyphs->num_glyphs == 2 && FaceIndex(font) == a.font) {
        kerning = Points(glyphs->glyphs[0].geometry.width) - a.advance;
      }
      pango_glyph_string_free(glyphs);
    }
  }
  return kerning;
}

bool TextFont::Open(const std::string& family, double size) {
  Close();
  PangoContext* context = ShapingContext();
  description_ = pango_font_description_new();
  pango_font_description_set_family(description_, family.c_str());
  // In pango units: size 10 is passed as 10240, which at the context's 72 dpi is 10 points.
  pango_font_description_set_absolute_size(description_, size * PANGO_SCALE);
  bool found = false;
  PangoFont* main_font = pango_context_load_font(context, description_);
  if (main_font != nullptr) {
    PangoFontDescription* loaded = pango_font_describe(main_font);
    const char* name = pango_font_description_get_family(loaded);
    // Pango loads a similar font when the family is missing, so only the name of what was loaded
    // tells whether it was found.
    found = name != nullptr && strcasecmp(name, family.c_str()) == 0;
    pango_font_description_free(loaded);
    FaceIndex(main_font);  // the main face is face 0
    PangoFontMetrics* metrics = pango_font_get_metrics(main_font, nullptr);
    ascent_ = Points(pango_font_metrics_get_ascent(metrics));
    line_height_ = ascent_ + Points(pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    // Drops the reference that loading gave; FaceIndex has taken its own.
    g_object_unref(main_font);
  }
  for (int code = 0; code < kCharacters; ++code) {
    CharGlyph& c = chars_[static_cast<size_t>(code)];
    c = CharGlyph{};
    c.utf8 = CharText(static_cast<uint8_t>(code));
    PangoFont* font = nullptr;
    PangoGlyphString* glyphs = Shape(c.utf8, &font);
    // Only a single, known glyph will do, since lines are built one glyph to a character. Pango
    // flags a glyph that stands for a character no font has.
    if (glyphs != nullptr && glyphs->num_glyphs == 1 &&
        (glyphs->glyphs[0].glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0) {
      c.glyph = glyphs->glyphs[0].glyph;
      c.advance = Points(glyphs->glyphs[0].geometry.width);
      c.font = FaceIndex(font);
    } else if (code != '?') {
      c = chars_['?'];  // nothing draws it: a question mark stands in
      // The copy brought the question mark's text along. The character's own is put back, so text
      // taken from the page is still right.
      c.utf8 = CharText(static_cast<uint8_t>(code));
    }
    if (glyphs != nullptr) pango_glyph_string_free(glyphs);
  }
  // NaN marks a pair not yet met, because 0 is a real kerning. Filling the whole table also drops
  // the kernings of the font opened before.
  kerning_.assign(kCharacters * kCharacters, std::nan(""));
  return found;
}

// Null makes pango release its default font map; the next call that asks for the default makes a
// new one.
void CloseTextFonts() { pango_cairo_font_map_set_default(nullptr); }

void TextFont::SetLine(std::string_view cp437, TextLine& line) {
  line.glyphs.clear();
  line.font_of_glyph.clear();
  line.utf8.clear();
  double x = 0;
  for (size_t i = 0; i < cp437.size(); ++i) {
    const auto code = static_cast<uint8_t>(cp437[i]);
    const CharGlyph& c = chars_[code];
    line.glyphs.push_back({c.glyph, x, 0});
    line.font_of_glyph.push_back(c.font);
    line.utf8 += c.utf8;
    x += c.advance;
    if (i + 1 < cp437.size()) {
      x += PairKerning(code, static_cast<uint8_t>(cp437[i + 1]));
    }
  }
  line.width = x;
}

bool CutTextLine(TextLine& line, double width) {
  // A line exactly as wide as the limit is left whole.
  if (line.width <= width) return false;
  size_t keep = 0;
  size_t bytes = 0;
  double end = 0;
  // A glyph stays when it ends inside the width.
  for (; keep < line.glyphs.size(); ++keep) {
    const double next =
        keep + 1 < line.glyphs.size() ? line.glyphs[keep + 1].x : line.width;
    if (next > width) break;
    end = next;
    bytes += Utf8Length(line.utf8[bytes]);
  }
  line.glyphs.resize(keep);
  line.font_of_glyph.resize(keep);
  line.utf8.resize(bytes);
  line.width = end;
  return true;
}

void TextFont::DrawLine(cairo_t* cr, const TextLine& line, double x, double y,
                        double scale) const {
  if (line.glyphs.empty()) return;
  cairo_save(cr);
  // Moved first and scaled after, so that x and y stay in the caller's units and only the glyphs
  // and their distances are scaled.
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  // One run per face, each character one cluster of one glyph.
  size_t start = 0;
  size_t byte = 0;
  std::vector<cairo_text_cluster_t> clusters;
  // Cairo draws with one font at a time, so faces 0, 0, 1, 0 make three runs. Glyph positions
  // count from the start of the line, so a later run needs no shift of its own.
  while (start < line.glyphs.size()) {
    const int face = line.font_of_glyph[start];
    size_t end = start;
    const size_t first_byte = byte;
    clusters.clear();
    while (end < line.glyphs.size() && line.font_of_glyph[end] == face) {
      const size_t bytes = Utf8Length(line.utf8[byte]);
      // Ties the character's bytes to its glyph for text extraction. The clusters must add up to
      // exactly the bytes and glyphs passed, or cairo puts the context in an error state.
      clusters.push_back({static_cast<int>(bytes), 1});
      byte += bytes;
      ++end;
    }
    cairo_set_scaled_font(cr, faces_[static_cast<size_t>(face)]);
    cairo_show_text_glyphs(
        cr, line.utf8.c_str() + first_byte, static_cast<int>(byte - first_byte),
        line.glyphs.data() + start, static_cast<int>(end - start),
        clusters.data(), static_cast<int>(clusters.size()),
        static_cast<cairo_text_cluster_flags_t>(0));
    start = end;
  }
  cairo_restore(cr);
}
