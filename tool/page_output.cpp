/*
 * Writes a document page by page as PDF or PostScript through cairo, and can save its first page
 * as a PNG preview. StartDocument sets the state that the other functions share, AddPage runs the
 * caller's painter for each page, and FinishDocument closes the surface and reports errors, so the
 * calls must come in that order and one document is in work at a time. The output stream is
 * flushed but left for the caller to close.
 */
#include "tool/page_output.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr double kPreviewDpi = 150;

cairo_surface_t* Surface = nullptr;
cairo_t* Context = nullptr;
std::FILE* Out = nullptr;
bool WriteFailed = false;
std::string PreviewPath;
bool PreviewMade = false;
std::string PreviewError;
double PageWidth = 0;
double PageHeight = 0;
int Pages = 0;

cairo_status_t WriteToOut(void* /*closure*/, const unsigned char* data,
                          unsigned int length) {
  if (std::fwrite(data, 1, length, Out) != length) {
    // Kept apart from cairo's status so that FinishDocument can give a plain message for a failed
    // write.
    WriteFailed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

void MakePreview(const PagePainter& paint) {
  PreviewMade = true;
  // Page sizes are in points, 72 to the inch: 612 by 792 becomes 1275 by 1650 pixels.
  const double scale = kPreviewDpi / 72.0;
  cairo_surface_t* image = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(PageWidth * scale)),
      static_cast<int>(std::lround(PageHeight * scale)));
  cairo_t* cr = cairo_create(image);
  // A new RGB24 image is black, so the paper is painted white first.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  cairo_set_source_rgb(cr, 0, 0, 0);
  paint(cr);
  cairo_destroy(cr);
  if (cairo_surface_write_to_png(image, PreviewPath.c_str()) !=
      CAIRO_STATUS_SUCCESS) {
    PreviewError = "cannot write " + PreviewPath;
  }
  cairo_surface_destroy(image);
}

// A document made again from the same data is the same file when
// SOURCE_DATE_EPOCH gives its date (the convention of reproducible
// builds); else it carries the time it was made.
void SetCreationDate() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr || *epoch == '\0') return;
  char* end = nullptr;
  const long long seconds = std::strtoll(epoch, &end, 10);
  // Trailing characters or a negative number leave the date unset; 86400 gives
  // 1970-01-02T00:00:00Z.
  if (*end != '\0' || seconds < 0) return;
  const auto time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  if (gmtime_r(&time, &utc) == nullptr) return;
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
  cairo_pdf_surface_set_metadata(Surface, CAIRO_PDF_METADATA_CREATE_DATE, date);
}

}  // namespace

void StartDocument(PageFormat format, double width, double height,
                   std::FILE* out, const std::string& preview) {
  Out = out;
  WriteFailed = false;
  PreviewPath = preview;
  // Without a preview path the preview counts as made, so AddPage skips it.
  PreviewMade = preview.empty();
  PreviewError.clear();
  PageWidth = width;
  PageHeight = height;
  Pages = 0;
  Surface = nullptr;
  Context = nullptr;
  // With no stream only the preview is drawn, and Context stays null.
  if (out == nullptr) return;
  if (format == PageFormat::kPdf) {
    Surface =
        cairo_pdf_surface_create_for_stream(WriteToOut, nullptr, width, height);
    cairo_pdf_surface_set_metadata(Surface, CAIRO_PDF_METADATA_CREATOR,
                                   "ruvbase-tool");
    SetCreationDate();
  } else {
    Surface =
        cairo_ps_surface_create_for_stream(WriteToOut, nullptr, width, height);
  }
  Context = cairo_create(Surface);
}

void AddPage(const PagePainter& paint) {
  ++Pages;
  // The first page's painter can run twice, for the preview and the document, so it must draw the
  // same both times.
  if (!PreviewMade) MakePreview(paint);
  if (Context == nullptr) return;
  // Keeps one painter's changes to the drawing state from reaching the next page.
  cairo_save(Context);
  cairo_set_source_rgb(Context, 0, 0, 0);
  paint(Context);
  cairo_restore(Context);
  cairo_show_page(Context);
}

// Without a stream this turns false once the preview is made, so the caller can stop early.
bool DocumentWantsPages() { return Context != nullptr || !PreviewMade; }

int DocumentPages() { return Pages; }

bool FinishDocument(std::string& error) {
  // An empty document still gets one blank page.
  if (Pages == 0) AddPage([](cairo_t*) {});
  bool ok = true;
  if (Context != nullptr) {
    cairo_destroy(Context);
    // Finishing sends the last output through WriteToOut, so the status is read only afterwards.
    cairo_surface_finish(Surface);
    const cairo_status_t status = cairo_surface_status(Surface);
    cairo_surface_destroy(Surface);
    Context = nullptr;
    Surface = nullptr;
    if (status != CAIRO_STATUS_SUCCESS || WriteFailed ||
        std::fflush(Out) != 0) {
      error = WriteFailed ? "cannot write the document"
                          : cairo_status_to_string(status);
      ok = false;
    }
  }
  if (ok && !PreviewError.empty()) {
    error = PreviewError;
    ok = false;
  }
  return ok;
}
