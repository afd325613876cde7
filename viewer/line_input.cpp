#include "viewer/line_input.h"

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace viewer {

namespace {

constexpr uint8_t kFieldAttr = 112;

void ShowFieldAt(int col, int row, size_t max_len, const std::string& field,
                 size_t cursor) {
  std::string cells = field;
  cells.resize(max_len, ' ');
  platform::PutTextAt(col, row, cells, kFieldAttr);
  platform::SetCursorAt(col + static_cast<int>(cursor), row);
}

// A line being edited: the text, its width, the cursor (0-based) and the
// insert mode, which outlives the edit.
struct Line {
  std::string& field;
  size_t max_len;
  bool& insert_mode;
  size_t cursor = 0;
};

void Backspace(Line& l) {
  if (l.cursor == 0) return;
  --l.cursor;
  l.field.erase(l.cursor, 1);
}

void Left(Line& l) {
  if (l.cursor == 0) return;
  --l.cursor;
  // A blank just before the empty rest of the field goes, so that trailing
  // blanks do not stay behind.
  if (l.cursor + 1 == l.field.size() && l.field[l.cursor] == ' ') {
    l.field.pop_back();
  }
}

// Left, Right, Del, Ins, Home and End; other extended keys are ignored.
void ExtendedKeyPressed(Line& l, uint8_t scan) {
  switch (scan) {
    case platform::scan::kLeft:
      Left(l);
      break;
    case platform::scan::kRight:
      if (l.cursor < l.field.size()) ++l.cursor;
      break;
    case platform::scan::kDel:
      if (l.cursor < l.field.size()) l.field.erase(l.cursor, 1);
      break;
    case platform::scan::kIns:
      l.insert_mode = !l.insert_mode;
      break;
    case platform::scan::kHome:
    case platform::scan::kEnd:
      l.field.clear();
      l.cursor = 0;
      break;
    default:
      break;
  }
}

// A printable character (28 to 255) at the cursor, while it is inside the
// field.
void Type(Line& l, char c) {
  if (l.cursor >= l.max_len) return;
  if (l.insert_mode) {
    l.field.insert(l.cursor, 1, c);
    if (l.field.size() > l.max_len) l.field.pop_back();
  } else if (l.cursor < l.field.size()) {
    l.field[l.cursor] = c;
  } else {
    l.field.push_back(c);
  }
  ++l.cursor;
}

}  // namespace

bool InputLineAt(int col, int row, size_t max_len, std::string& field,
                 bool& insert_mode) {
  constexpr uint8_t kBackspace = 8, kEnter = 13, kEsc = 27,
                    kFirstPrintable = 28;
  if (field.size() > max_len) field.resize(max_len);
  Line line{.field = field, .max_len = max_len, .insert_mode = insert_mode};
  for (;;) {
    ShowFieldAt(col, row, max_len, field, line.cursor);
    const platform::Key key = platform::ReadKey();
    if (key.ch == kEnter) return true;
    if (key.ch == kEsc) {
      field.clear();
      ShowFieldAt(col, row, max_len, field, 0);
      return false;
    }
    if (key.ch == kBackspace) {
      Backspace(line);
    } else if (key.ch == 0) {
      ExtendedKeyPressed(line, key.scan);
    } else if (key.ch >= kFirstPrintable) {
      Type(line, static_cast<char>(key.ch));
    }
  }
}

}  // namespace viewer
