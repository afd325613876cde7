// The pages of a PDF or PostScript document, drawn with cairo, and a
// picture (PNG) of its first page on request.
//
// One PageDocument is one document: Start, then AddPage for each page,
// then Finish, then FinishPicture. Each page is drawn by a painter in
// points (1/72 inch), the origin at the top left; the painter of the first
// page also draws the picture when one was asked for.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "tool/files/output_file.h"

enum class PageFormat { kPdf, kPostScript };

using PagePainter = std::function<void(cairo_t*)>;

class PageDocument {
 public:
  PageDocument() = default;
  // cairo holds the address of the document's stream.
  PageDocument(const PageDocument&) = delete;
  PageDocument& operator=(const PageDocument&) = delete;

  // out receives the document (begun, and committed by the caller; null:
  // no document, only the picture); preview is the PNG file's path, or
  // empty for none. Pages are width x height points.
  void Start(PageFormat format, double width, double height, OutputFile* out,
             const std::string& preview);

  void AddPage(const PagePainter& paint);

  // False once nothing wants further pages (no document, the picture
  // made).
  bool WantsPages() const;

  // Ends the document (an empty one gets one blank page); false, with the
  // reason in error, when its write failed. The picture is kept for
  // FinishPicture.
  bool Finish(std::string& error);

  // After Finish: with write, writes the picture as a whole new file
  // (tool/files/output_file.h), so that a failed write leaves the file as it
  // was; without, drops it, so that a run that failed leaves none. False,
  // with the reason in error, when the write failed; true when none was
  // asked for.
  bool FinishPicture(bool write, std::string& error);

  // The pages added since Start.
  int Pages() const { return pages_; }

 private:
  // Where a cairo stream goes, and whether a write to it failed.
  struct Stream {
    OutputFile* out = nullptr;
    bool failed = false;
  };
  static cairo_status_t WriteToStream(void* closure, const unsigned char* data,
                                      unsigned int length);
  void MakePreview(const PagePainter& paint);
  bool WritePreview(std::string& error);
  void SetCreationDate();

  cairo_surface_t* surface_ = nullptr;
  cairo_t* context_ = nullptr;
  Stream out_;
  std::string preview_path_;
  bool preview_made_ = false;
  cairo_surface_t* preview_ = nullptr;  // the first page's picture, once drawn
  double page_width_ = 0;
  double page_height_ = 0;
  int pages_ = 0;
};
