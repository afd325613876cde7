// The pages of a PDF or PostScript document, drawn with cairo, and a
// picture (PNG) of its first page on request.
//
// One document at a time: StartDocument, then AddPage for each page, then
// FinishDocument, then FinishPicture. Each page is drawn by a painter in points
// (1/72 inch), the origin at the top left; the painter of the first page also
// draws the picture when one was asked for.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "tool/files/output_file.h"

enum class PageFormat { kPdf, kPostScript };

// out receives the document (begun, and committed by the caller; null: no
// document, only the picture); preview is the PNG file's path, or empty
// for none. Pages are width x height points.
void StartDocument(PageFormat format, double width, double height,
                   OutputFile* out, const std::string& preview);

using PagePainter = std::function<void(cairo_t*)>;
void AddPage(const PagePainter& paint);

// False once nothing wants further pages (no document, the picture made).
bool DocumentWantsPages();

// Ends the document (an empty one gets one blank page); false, with the
// reason in error, when its write failed. The picture is kept for
// FinishPicture.
bool FinishDocument(std::string& error);

// After FinishDocument: with write, writes the picture as a whole new file
// (tool/files/output_file.h), so that a failed write leaves the file as it was;
// without, drops it, so that a run that failed leaves none. False, with
// the reason in error, when the write failed; true when none was asked for.
bool FinishPicture(bool write, std::string& error);

// The pages added since StartDocument.
int DocumentPages();
