// The printed list (output/state/list_line.h) as the pages of a document of
// tool/sheets/page_output.h: on every page the list's six header lines (with
// the page number), then as many customer lines as the paper holds, in a
// monospaced font, so that the columns stand as on the printer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tool/sheets/page_output.h"
#include "tool/sheets/text_layout.h"

// The list of one run on the pages of document.
class ListPages {
 public:
  explicit ListPages(PageDocument& document) : document_(document) {}

  // Starts the list on the document, already started with this paper
  // size.
  void Start(double width, double height);

  // The next customer's list line (code page 437).
  void Add(const std::string& line);

  // Puts out the last page (a list without customers is its header alone).
  void Finish();

 private:
  void AddLine(const std::string& cp437);
  void StartPage();
  void PutPage();

  PageDocument& document_;
  TextFont font_;
  double scale_ = 1;  // the size used over the list's size
  int per_page_ = 0;
  uint16_t page_number_ = 0;
  std::vector<TextLine> lines_;  // the page's lines so far, reused
  size_t count_ = 0;
};
