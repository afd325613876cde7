#include "screen/field_editor.h"

#include <cstdint>
#include <string>

#include "base/text.h"
#include "config/settings.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/critical_error.h"
#include "screen/frame.h"
#include "screen/screen.h"

char FieldKey = ' ';

namespace {

constexpr int kIndicatorColumn = 73;
constexpr int kIndicatorRow = 21;
constexpr uint8_t kIndicatorAttr = 112;
constexpr int kMessageRow = 23;
constexpr int kMessageColumn = 13;
constexpr int kLengthNumberColumn = 51;

// Blanks row 21 from the indicator's column on, through the terminal.
void ClearIndicator() {
  SetCursorPos(kIndicatorRow, kIndicatorColumn);
  platform::ClearToEndOfRow();
}

// The refusal of a character that would not fit: the message, then the
// maximum length right behind it in the message colour.
void ShowLengthMessage(int max_length) {
  ShowMessage(" This Field is Limited to a Length of ", true);
  const uint8_t saved = platform::GetTextAttr();
  platform::SetTextAttr(Attr(ErrorMessageAttr) & 0x0F);
  SetCursorPos(kMessageRow, kLengthNumberColumn);
  platform::WriteText(std::to_string(max_length));
  platform::SetTextAttr(saved);
  SetCursorPos(kMessageRow, kMessageColumn);
}

}  // namespace

void EditField(std::string& field, int max_length, int column, int row,
               char& key, char mode) {
  const bool upper = mode == 'U' || mode == 'u';
  const uint8_t modify = Attr(ModifyAttr);
  bool insert = false;
  auto length = [&] { return static_cast<int>(field.size()); };
  auto end_position = [&] {
    return length() >= max_length ? max_length : length() + 1;
  };
  auto rewrite = [&] { WriteAt(field, column, row, modify); };
  auto blank_last = [&] {
    if (!field.empty()) WriteAt(" ", column + length() - 1, row, modify);
  };

  rewrite();
  int p = key != ' ' ? 1 : end_position();
  key = ' ';

  while (key == ' ') {
    SetCursorPos(row, column + p - 1);
    if (UpdateClock) {
      while (!platform::KeyWaiting()) ShowClock();
    }
    const platform::Key k = platform::ReadKey();
    if (MessageShown) ClearMessage();
    SetCursorPos(row, column + p - 1);

    if (k.ch == 0) {
      switch (k.scan) {
        case platform::scan::kTab:  // Shift-Tab
          key = kFieldKeyShiftTab;
          break;
        case platform::scan::kF9:
          key = kFieldKeyF9;
          break;
        case platform::scan::kF10:
          key = kFieldKeyF10;
          break;
        case platform::scan::kUp:
          key = kFieldKeyUp;
          break;
        case platform::scan::kDown:
          key = kFieldKeyDown;
          break;
        case platform::scan::kHome:
          p = 1;
          break;
        case platform::scan::kEnd:
          p = end_position();
          break;
        case platform::scan::kLeft:
          if (p > 1) --p;
          break;
        case platform::scan::kRight:
          if (p <= length()) ++p;
          break;
        case platform::scan::kIns:
          if (!field.empty()) {
            insert = !insert;
            if (insert) {
              WriteAt("INSERT", kIndicatorColumn, kIndicatorRow,
                      kIndicatorAttr);
            } else {
              ClearIndicator();
            }
          }
          break;
        case platform::scan::kDel:
          if (!field.empty()) {
            blank_last();
            if (p <= length()) field.erase(static_cast<size_t>(p - 1), 1);
            rewrite();
          }
          break;
        case platform::scan::kF6:
        case platform::scan::kCtrlEnd:
          if (p - 1 < length()) field.resize(static_cast<size_t>(p - 1));
          WriteAt(std::string(static_cast<size_t>(max_length), ' '), column,
                  row, modify);
          rewrite();
          break;
        default:
          ShowInvalidKey();
          break;
      }
      continue;
    }

    const auto c = static_cast<char>(k.ch);
    if (k.ch == 8) {
      if (p > 1) {
        blank_last();
        if (p - 1 <= length()) field.erase(static_cast<size_t>(p - 2), 1);
        rewrite();
        --p;
      }
    } else if (k.ch == 9 || k.ch == 13 || k.ch == 27) {
      key = c;
    } else if (k.ch < 32 || k.ch > 126) {
      ShowInvalidKey();
    } else if (insert ? length() < max_length : p <= max_length) {
      if (!insert && p <= length()) field.erase(static_cast<size_t>(p - 1), 1);
      const auto at = static_cast<size_t>(p - 1) < field.size()
                          ? static_cast<size_t>(p - 1)
                          : field.size();
      field.insert(at, 1, upper ? UpperCase(std::string(1, c))[0] : c);
      if (p != max_length) ++p;
      rewrite();
    } else {
      ShowLengthMessage(max_length);
    }
  }

  ClearIndicator();

  if (!field.empty() && field[0] != ' ') {
    const auto last = field.find_last_not_of(' ');
    field.resize(last + 1);
  }
}
