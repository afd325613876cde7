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

cairo_surface_t* Surface = nullptr;
cairo_t* Context = nullptr;
// Where a cairo stream goes, and whether a write to it failed.
struct Stream {
  OutputFile* out = nullptr;
  bool failed = false;
};
Stream Out;
std::string PreviewPath;
bool PreviewMade = false;
cairo_surface_t* Preview = nullptr;  // the first page's picture, once drawn
double PageWidth = 0;
double PageHeight = 0;
int Pages = 0;

cairo_status_t WriteToStream(void* closure, const unsigned char* data,
                             unsigned int length) {
  auto* stream = static_cast<Stream*>(closure);
  if (!WriteOutput(*stream->out, data, length)) {
    stream->failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Draws the first page's picture, kept until FinishPicture.
void MakePreview(const PagePainter& paint) {
  PreviewMade = true;
  const double scale = kPreviewDpi / 72.0;
  Preview = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(PageWidth * scale)),
      static_cast<int>(std::lround(PageHeight * scale)));
  cairo_t* cr = cairo_create(Preview);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  cairo_set_source_rgb(cr, 0, 0, 0);
  paint(cr);
  cairo_destroy(cr);
}

// Writes the picture as a whole new file; false with a one-line reason.
bool WritePreview(std::string& error) {
  OutputFile file;
  if (!BeginOutputFile(PreviewPath, file, error)) return false;
  Stream png{&file};
  const bool written =
      cairo_surface_write_to_png_stream(Preview, WriteToStream, &png) ==
          CAIRO_STATUS_SUCCESS &&
      !png.failed;
  if (!written) {
    error = file.error.empty() ? "cannot write " + PreviewPath : file.error;
    AbandonOutputFile(file);
    return false;
  }
  return CommitOutputFile(file, error);
}

// A document made again from the same data is the same file when
// SOURCE_DATE_EPOCH gives its date (the convention of reproducible
// builds); else it carries the time it was made.
void SetCreationDate() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr || *epoch == '\0') return;
  char* end = nullptr;
  const long long seconds = std::strtoll(epoch, &end, 10);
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
                   OutputFile* out, const std::string& preview) {
  Out = Stream{out};
  PreviewPath = preview;
  PreviewMade = preview.empty();
  Preview = nullptr;
  PageWidth = width;
  PageHeight = height;
  Pages = 0;
  Surface = nullptr;
  Context = nullptr;
  if (out == nullptr) return;
  if (format == PageFormat::kPdf) {
    Surface =
        cairo_pdf_surface_create_for_stream(WriteToStream, &Out, width, height);
    cairo_pdf_surface_set_metadata(Surface, CAIRO_PDF_METADATA_CREATOR,
                                   "ruvbase-tool");
    SetCreationDate();
  } else {
    Surface =
        cairo_ps_surface_create_for_stream(WriteToStream, &Out, width, height);
  }
  Context = cairo_create(Surface);
}

void AddPage(const PagePainter& paint) {
  ++Pages;
  if (!PreviewMade) MakePreview(paint);
  if (Context == nullptr) return;
  cairo_save(Context);
  cairo_set_source_rgb(Context, 0, 0, 0);
  paint(Context);
  cairo_restore(Context);
  cairo_show_page(Context);
}

bool DocumentWantsPages() { return Context != nullptr || !PreviewMade; }

int DocumentPages() { return Pages; }

bool FinishDocument(std::string& error) {
  if (Pages == 0) AddPage([](cairo_t*) {});
  bool ok = true;
  if (Context != nullptr) {
    cairo_destroy(Context);
    cairo_surface_finish(Surface);
    const cairo_status_t status = cairo_surface_status(Surface);
    cairo_surface_destroy(Surface);
    Context = nullptr;
    Surface = nullptr;
    if (status != CAIRO_STATUS_SUCCESS || Out.failed) {
      error = Out.failed ? Out.out->error : cairo_status_to_string(status);
      ok = false;
    }
  }
  return ok;
}

bool FinishPicture(bool write, std::string& error) {
  if (Preview == nullptr) return true;
  const bool ok = !write || WritePreview(error);
  cairo_surface_destroy(Preview);
  Preview = nullptr;
  return ok;
}
