// The pages of a PDF or PostScript document, drawn with cairo, and a
// picture (PNG) of its first page on request.
//
// One document at a time: StartDocument, then AddPage for each page, then
// FinishDocument. Each page is drawn by a painter in points (1/72 inch),
// the origin at the top left; the painter of the first page also draws
// the picture when one was asked for.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <functional>
#include <string>

enum class PageFormat { kPdf, kPostScript };

// out receives the document (it stays open; null: no document, only the
// picture); preview is the PNG file's path, or empty for none. Pages are
// width x height points.
void StartDocument(PageFormat format, double width, double height,
                   std::FILE* out, const std::string& preview);

using PagePainter = std::function<void(cairo_t*)>;
void AddPage(const PagePainter& paint);

// False once nothing wants further pages (no document, the picture made).
bool DocumentWantsPages();

// Ends the document (an empty one gets one blank page) and writes the
// picture; false, with the reason in error, when a write failed.
bool FinishDocument(std::string& error);

// The pages added since StartDocument.
int DocumentPages();
