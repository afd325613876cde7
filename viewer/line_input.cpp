#include "viewer/line_input.h"

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace viewer {

namespace {

constexpr uint8_t kFieldAttr = 112;

void ShowField(int row, int col, size_t max_len, const std::string& field,
               size_t cursor) {
  std::string cells = field;
  cells.resize(max_len, ' ');
  platform::PutText(row, col, cells, kFieldAttr);
  platform::SetCursorPos(row, col + static_cast<int>(cursor));
}

}  // namespace

bool InputLine(int row, int col, size_t max_len, std::string& field,
               bool& insert_mode) {
  if (field.size() > max_len) field.resize(max_len);
  size_t cursor = 0;
  for (;;) {
    ShowField(row, col, max_len, field, cursor);
    const platform::Key key = platform::ReadKey();
    if (key.ch == 13) return true;
    if (key.ch == 27) {
      field.clear();
      ShowField(row, col, max_len, field, 0);
      return false;
    }
    if (key.ch == 8) {
      if (cursor > 0) {
        --cursor;
        field.erase(cursor, 1);
      }
    } else if (key.ch == 0) {
      switch (key.scan) {
        case platform::scan::kLeft:
          if (cursor > 0) {
            --cursor;
            // A blank just before the empty rest of the field goes, so
            // that trailing blanks do not stay behind.
            if (cursor + 1 == field.size() && field[cursor] == ' ') {
              field.pop_back();
            }
          }
          break;
        case platform::scan::kRight:
          if (cursor < field.size()) ++cursor;
          break;
        case platform::scan::kDel:
          if (cursor < field.size()) field.erase(cursor, 1);
          break;
        case platform::scan::kIns:
          insert_mode = !insert_mode;
          break;
        case platform::scan::kHome:
        case platform::scan::kEnd:
          field.clear();
          cursor = 0;
          break;
        default:
          break;
      }
    } else if (key.ch >= 28 && cursor < max_len) {
      const char c = static_cast<char>(key.ch);
      if (insert_mode) {
        field.insert(cursor, 1, c);
        if (field.size() > max_len) field.pop_back();
      } else if (cursor < field.size()) {
        field[cursor] = c;
      } else {
        field.push_back(c);
      }
      ++cursor;
    }
  }
}

}  // namespace viewer
