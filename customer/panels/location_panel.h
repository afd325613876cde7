// The drive, directory and name fields of the panels that name a place on
// disk (the DATA BASE Entry Panel, the NU-FORMS File Entry Panel): how they
// are shown, how each is checked after an edit, and the loop that edits
// them one at a time until F10 or Esc.
//
// Each field is a label at column 2, the PromptArrow at column 22, the
// value at column 27 in ModifyAttr and an example at column 64. A field
// just edited is checked and completed, then shown again:
//   drive      empty: DataBaseDrive; not a letter A to Z is refused;
//   directory  empty: a single backslash; refused when it does not begin
//              with a backslash or FindBadPathChar finds a bad character;
//              a closing backslash is added (a full directory of 35 with
//              another last character is refused at position 35);
//   name       empty: DataBaseName; still empty, or a bad character, is
//              refused with the panel's own messages.
// A refused field is edited again with the cursor on its first character.
#pragma once

#include <span>
#include <string>

enum class LocationKind { kDrive, kDir, kName };

struct LocationField {
  std::string* value;
  LocationKind kind;
  int row;
  int capacity;
  const char* label;
  const char* hint;
};

struct LocationPanel {
  std::span<const LocationField> fields;
  const char* name_missing;  // shown when the name stays empty
  const char* name_bad;      // followed by the position, 2 columns
};

// Shows the value of the field (a directory or name over its blanked
// width).
void ShowLocationValue(const LocationField& field);

// Writes every field's label, arrow, value and example.
void PaintLocationFields(const LocationPanel& panel);

// Edits the fields from number `field` (1-based) on, in upper case: Tab,
// Enter and Down go to the next field, Shift-Tab and Up to the previous one
// (both wrapping round), F10 accepts (true), Esc leaves (false); `field` is
// left on the field last edited. FieldKey holds the key that ended the last
// edit.
bool EditLocationFields(const LocationPanel& panel, int& field);
