/*
 * Makes, measures and draws pango layouts for cairo, all from one context that is built at first
 * use and kept while the program runs. Its fixed resolution and disabled hinting let a caller
 * measure a layout first and draw it later at the same size.
 */
#include "tool/text_layout.h"

#include <strings.h>

#include <string>

namespace {

PangoContext* Context = nullptr;

PangoContext* SharedContext() {
  if (Context != nullptr) return Context;
  Context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  // One user unit is one point, and glyph positions do not depend on the
  // surface: the picture shows what the PDF holds.
  pango_cairo_context_set_resolution(Context, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(Context, options);
  cairo_font_options_destroy(options);
  return Context;
}

}  // namespace

PangoLayout* NewTextLayout(const std::string& family, double size,
                           bool& found) {
  PangoContext* context = SharedContext();
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, family.c_str());
  // Pango counts in units of 1/PANGO_SCALE, with a scale of 1024: a size of 12 is passed as 12288.
  // An absolute size is not scaled by the resolution again.
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  found = false;
  if (PangoFont* font = pango_context_load_font(context, description)) {
    PangoFontDescription* loaded = pango_font_describe(font);
    const char* name = pango_font_description_get_family(loaded);
    // Loading succeeds with a substitute font too, so only the loaded family's name tells. Case is
    // ignored: "arial" finds "Arial".
    found = name != nullptr && strcasecmp(name, family.c_str()) == 0;
    pango_font_description_free(loaded);
    g_object_unref(font);
  }
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, description);
  // The layout holds its own copy of the description.
  pango_font_description_free(description);
  return layout;
}

double LayoutWidth(PangoLayout* layout) {
  // The logical rectangle includes the font's line height and spacing, not just the inked part.
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

double LayoutHeight(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return static_cast<double>(logical.height) / PANGO_SCALE;
}

void DrawLayout(cairo_t* cr, PangoLayout* layout, double x, double y) {
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
}
