// The document viewer: shows one document on the 80 x 25 text screen.
//
// Row 0 holds the title, rows 1 to 23 the document lines, row 24 the status
// line. Keys are told apart by their scan code, so a letter works in either
// case and with Shift, Ctrl or Alt: Esc ends; the arrows, PgUp, PgDn, Home
// and End scroll; T prints the document to a device or file; F finds text,
// C continues the last find; N goes to a line number; F1 to F10 jump to the
// anchors "1" to "9" and "0".
//
// The text carries escapes, each introduced by a tilde: "~~" shows one
// tilde, "~#c" is the anchor c (shown as nothing), "~hl" with two hex digits
// sets the colour to the attribute 0xhl from there on. Nothing is reported
// on screen: a number, text or anchor that is not there and a name that
// cannot be opened all end in a plain redraw.
//
// The state is the module's own; ViewerStart resets all of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "viewer/payload.h"

namespace viewer {

// The viewer's state, as tests and the status line see it.
struct ViewerState {
  int top_line = 0;       // TopLine: line shown on row 1
  int column_offset = 0;  // ColumnOffset: text bytes skipped on each line
  uint8_t text_attr = 7;  // TextAttr: the current colour
  bool insert_mode = false;
  std::string search_field;
  std::string line_field;
  std::string print_field;
};

// Starts viewing doc (which must outlive the viewer) under title: line 0,
// column offset 0, colour 7 or the document's starting colour, empty
// fields; draws the first page.
void ViewerStart(const Document& doc, std::string_view title);

// Handles one key. Returns false when the key was Esc: the status row is
// cleared, the cursor stands on row 23, column 0, and the document stays on
// the screen.
bool ViewerHandleKey(platform::Key key);

// ViewerStart, then reads and handles keys until Esc.
void RunViewer(const Document& doc, std::string_view title);

}  // namespace viewer
