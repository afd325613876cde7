// Envelopes (tool/sheets/envelopes.h) as the pages of a document of
// tool/sheets/page_output.h: one customer's LabelTexts
// (output/state/label_text.h) a page, fitted into the envelope's address
// zone as tool/sheets/line_fit.h fits them, the lines flush left; the
// return address, when there is one, in smaller type at the top left.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "output/state/label_text.h"
#include "tool/sheets/envelopes.h"
#include "tool/sheets/label_sheets.h"
#include "tool/sheets/line_fit.h"
#include "tool/sheets/page_output.h"
#include "tool/sheets/text_layout.h"

// The return address's size: this share of the address's, not below the
// floor of the labels (nor above the address's).
constexpr double kReturnShare = 0.75;

// At most this many lines of return address.
constexpr int kReturnLines = 5;

struct EnvelopeStyle {
  LabelStyle text;
  bool upper = false;                       // the address in upper case
  std::vector<std::string> return_address;  // code page 437 lines
};

class EnvelopePages {
 public:
  explicit EnvelopePages(PageDocument& document) : document_(document) {}

  // Starts the envelopes on the document, already started with the
  // envelope's page size. False when the font family stood in for another.
  bool Start(const Envelope& envelope, const EnvelopeStyle& style);

  // Puts out the envelope of the next customer (code page 437 lines).
  void Add(const LabelText& text);

  // Envelopes whose address lost text (a line cut or left off) since Start.
  int Cut() const { return cut_; }

  // Whether the return address lost text.
  bool ReturnCut() const { return return_cut_; }

 private:
  PageDocument& document_;
  Envelope envelope_;
  TextFont font_;
  TextFont return_font_;
  LineFit fit_;
  LineFit return_fit_;
  FittedLines address_;
  FittedLines return_lines_;
  bool upper_ = false;
  int cut_ = 0;
  bool return_cut_ = false;
};

// The code page 437 text in upper case: letters with an upper case of
// their own in the code page take it, the others their base letter's.
std::string UpperCaseCp437(std::string_view cp437);
