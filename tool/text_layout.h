// Text for the pages of tool/page_output.h, laid out with pango in a
// system font: layouts in points that come out the same on every surface
// (no hinting), and the check that a font the user named exists.
#pragma once

#include <pango/pangocairo.h>

#include <string>

// A new layout in the font family at size points (the caller frees it
// with g_object_unref). When the system has no such family a similar one
// stands in, and found is false.
PangoLayout* NewTextLayout(const std::string& family, double size,
                           bool& found);

// The layout's logical width and height in points.
double LayoutWidth(PangoLayout* layout);
double LayoutHeight(PangoLayout* layout);

// Draws the layout with its top left corner at x, y.
void DrawLayout(cairo_t* cr, PangoLayout* layout, double x, double y);
