// The field editor: every entry panel edits its fields one at a time here.
//
// EditField shows the text in ModifyAttr at (column, row), lets the user
// type, move and delete within max_length characters (overwrite mode, or
// insert mode toggled by Ins and shown as "INSERT" at column 73 of row 21),
// and returns as soon as a key that leaves the field is pressed. It never
// judges what the text means; the panel does that afterwards.
//
// The key argument is read and written (all panels pass FieldKey):
//   on entry  blank: the cursor starts behind the text (on the last place of
//             a full field); anything else: on the first character;
//   on return the key that ended the edit, one of the kFieldKey* values.
//
// Case kUpper upper-cases letters as typed; kAsTyped takes characters as
// typed. On return a text whose first character is not
// a blank loses its trailing blanks.
#pragma once

#include <string>

// What the editor does with the letters typed (the letters are the modes
// of the panels' field tables).
enum class FieldCase : char { kUpper = 'U', kAsTyped = 'L' };

// Values of FieldKey after an edit.
constexpr char kFieldKeyTab = 9;
constexpr char kFieldKeyEnter = 13;
constexpr char kFieldKeyEsc = 27;
constexpr char kFieldKeyShiftTab = 15;
constexpr char kFieldKeyF9 = 67;    // 'C'
constexpr char kFieldKeyF10 = 68;   // 'D'
constexpr char kFieldKeyUp = 72;    // 'H'
constexpr char kFieldKeyDown = 80;  // 'P'

// The key that ended the last edit; shared by every panel.
extern char FieldKey;

void EditField(std::string& field, int max_length, int column, int row,
               char& key, FieldCase mode);
