/*
 * Turns page painters into a PDF or PostScript stream through cairo and, if asked, a PNG of the
 * first page. Start opens the surface, AddPage runs each painter on it, Finish ends the document
 * and reports a failed write, and FinishPicture then writes or drops the picture. Cairo's output
 * reaches the output file through one callback, whose Stream remembers a failure. Either half can
 * be missing: a null out gives no document, an empty preview path no picture.
 */
#include "tool/sheets/page_output.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "tool/files/output_file.h"

namespace {

constexpr double kPreviewDpi = 150;

}  // namespace

cairo_status_t PageDocument::WriteToStream(void* closure,
                                           const unsigned char* data,
                                           unsigned int length) {
  auto* stream = static_cast<Stream*>(closure);
  if (!WriteOutput(*stream->out, data, length)) {
    // Kept beside cairo's status so that Finish can give the output file's own reason.
    stream->failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Draws the first page's picture, kept until FinishPicture.
void PageDocument::MakePreview(const PagePainter& paint) {
  preview_made_ = true;
  // 150 / 72 is about 2.08 pixels a point: a page 612 points wide becomes 1275 pixels.
  const double scale = kPreviewDpi / 72.0;
  preview_ = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(page_width_ * scale)),
      static_cast<int>(std::lround(page_height_ * scale)));
  cairo_t* cr = cairo_create(preview_);
  // The image starts out black, so the paper is painted white before the painter's black ink goes
  // on.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  cairo_set_source_rgb(cr, 0, 0, 0);
  paint(cr);
  cairo_destroy(cr);
}

// Writes the picture as a whole new file; false with a one-line reason.
bool PageDocument::WritePreview(std::string& error) {
  OutputFile file;
  if (!BeginOutputFile(preview_path_, file, error)) return false;
  Stream png{&file};
  const bool written =
      cairo_surface_write_to_png_stream(preview_, WriteToStream, &png) ==
          CAIRO_STATUS_SUCCESS &&
      !png.failed;
  if (!written) {
    error = file.error.empty() ? "cannot write " + preview_path_ : file.error;
    AbandonOutputFile(file);
    return false;
  }
  return CommitOutputFile(file, error);
}

// A document made again from the same data is the same file when
// SOURCE_DATE_EPOCH gives its date (the convention of reproducible
// builds); else it carries the time it was made.
void PageDocument::SetCreationDate() {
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
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE,
                                 date);
}

void PageDocument::Start(PageFormat format, double width, double height,
                         OutputFile* out, const std::string& preview) {
  out_ = Stream{out};
  preview_path_ = preview;
  // Without a path the picture counts as made already, so AddPage never draws one.
  preview_made_ = preview.empty();
  preview_ = nullptr;
  page_width_ = width;
  page_height_ = height;
  pages_ = 0;
  surface_ = nullptr;
  context_ = nullptr;
  if (out == nullptr) return;
  if (format == PageFormat::kPdf) {
    surface_ = cairo_pdf_surface_create_for_stream(WriteToStream, &out_, width,
                                                   height);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR,
                                   "ruvbase-tool");
    SetCreationDate();
  } else {
    surface_ =
        cairo_ps_surface_create_for_stream(WriteToStream, &out_, width, height);
  }
  context_ = cairo_create(surface_);
}

void PageDocument::AddPage(const PagePainter& paint) {
  ++pages_;
  if (!preview_made_) MakePreview(paint);
  if (context_ == nullptr) return;
  // Each page starts from the same cairo state, whatever the painter before it changed.
  cairo_save(context_);
  cairo_set_source_rgb(context_, 0, 0, 0);
  paint(context_);
  cairo_restore(context_);
  cairo_show_page(context_);
}

bool PageDocument::WantsPages() const {
  return context_ != nullptr || !preview_made_;
}

bool PageDocument::Finish(std::string& error) {
  if (pages_ == 0) AddPage([](cairo_t*) {});
  bool ok = true;
  if (context_ != nullptr) {
    cairo_destroy(context_);
    // Finishing flushes the rest of the document through WriteToStream, so the status and
    // out_.failed are final only after it.
    cairo_surface_finish(surface_);
    const cairo_status_t status = cairo_surface_status(surface_);
    cairo_surface_destroy(surface_);
    context_ = nullptr;
    surface_ = nullptr;
    if (status != CAIRO_STATUS_SUCCESS || out_.failed) {
      error = out_.failed ? out_.out->error : cairo_status_to_string(status);
      ok = false;
    }
  }
  return ok;
}

bool PageDocument::FinishPicture(bool write, std::string& error) {
  if (preview_ == nullptr) return true;
  // The surface is freed whether the picture was written, dropped or failed; a second call finds
  // null and returns true.
  const bool ok = !write || WritePreview(error);
  cairo_surface_destroy(preview_);
  preview_ = nullptr;
  return ok;
}
