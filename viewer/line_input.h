// The one-line input field of the viewer's three prompts.
#pragma once

#include <cstddef>
#include <string>

namespace viewer {

// Edits field in place at (col, row) of the grid, max_len cells wide, shown
// black on light grey (attribute 112) with the cursor on its first character;
// field holds the text kept from its last use. Reads keys until Enter (returns
// true, field holds the accepted text) or Esc (returns false, field
// emptied).
//
// Printable keys (codes 28 to 255) replace the character at the cursor, or
// in insert mode shift the rest right (the last character falls off). Left
// and Right move the cursor (Right no further than just past the last
// character; Left drops a trailing blank it moves back onto), Backspace and
// Del delete, Ins toggles insert_mode, Home and End empty the field and put
// the cursor at its start. Other keys are ignored.
bool InputLineAt(int col, int row, size_t max_len, std::string& field,
                 bool& insert_mode);

}  // namespace viewer
