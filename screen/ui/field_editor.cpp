#include "screen/ui/field_editor.h"

#include <cstdint>
#include <string>

#include "base/text.h"
#include "config/state/settings.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/critical_error.h"
#include "screen/ui/frame.h"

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
  SetCursorAt(kIndicatorColumn, kIndicatorRow);
  platform::ClearToEndOfRow();
}

// The refusal of a character that would not fit: the message, then the
// maximum length right behind it in the message colour.
void ShowLengthMessage(int max_length) {
  ShowMessage(" This Field is Limited to a Length of ", true);
  const uint8_t saved = platform::GetTextAttr();
  platform::SetTextAttr(Attr(ErrorMessageAttr) & 0x0F);
  SetCursorAt(kLengthNumberColumn, kMessageRow);
  platform::WriteText(std::to_string(max_length));
  platform::SetTextAttr(saved);
  SetCursorAt(kMessageColumn, kMessageRow);
}

// An edit in progress: the field, where it stands, the cursor's place in it
// (1-based) and the key that ends it (blank while the edit goes on).
struct Edit {
  std::string& field;
  int max_length;
  int column;
  int row;
  bool upper;
  bool insert = false;
  int p = 1;
  char key = ' ';
};

int Length(const Edit& e) { return static_cast<int>(e.field.size()); }

// The place behind the text, or the last place of a full field.
int EndPosition(const Edit& e) {
  return Length(e) >= e.max_length ? e.max_length : Length(e) + 1;
}

void Rewrite(const Edit& e) {
  WriteAt(e.field, e.column, e.row, Attr(ModifyAttr));
}

// Blanks the last character on the screen before the text gets shorter.
void BlankLast(const Edit& e) {
  if (!e.field.empty()) {
    WriteAt(" ", e.column + Length(e) - 1, e.row, Attr(ModifyAttr));
  }
}

void Home(Edit& e) { e.p = 1; }
void End(Edit& e) { e.p = EndPosition(e); }
void Left(Edit& e) {
  if (e.p > 1) --e.p;
}
void Right(Edit& e) {
  if (e.p <= Length(e)) ++e.p;
}

void ToggleInsert(Edit& e) {
  if (e.field.empty()) return;
  e.insert = !e.insert;
  if (e.insert) {
    WriteAt("INSERT", kIndicatorColumn, kIndicatorRow, kIndicatorAttr);
  } else {
    ClearIndicator();
  }
}

void DeleteAtCursor(Edit& e) {
  if (e.field.empty()) return;
  BlankLast(e);
  if (e.p <= Length(e)) e.field.erase(static_cast<size_t>(e.p - 1), 1);
  Rewrite(e);
}

void DeleteToEnd(Edit& e) {
  if (e.p - 1 < Length(e)) e.field.resize(static_cast<size_t>(e.p - 1));
  WriteAt(std::string(static_cast<size_t>(e.max_length), ' '), e.column, e.row,
          Attr(ModifyAttr));
  Rewrite(e);
}

void Backspace(Edit& e) {
  if (e.p <= 1) return;
  BlankLast(e);
  if (e.p - 1 <= Length(e)) e.field.erase(static_cast<size_t>(e.p - 2), 1);
  Rewrite(e);
  --e.p;
}

// A printable character: inserted or written over the one at the cursor,
// or refused with the length message when it would not fit.
void Type(Edit& e, char c) {
  if (e.insert ? Length(e) >= e.max_length : e.p > e.max_length) {
    ShowLengthMessage(e.max_length);
    return;
  }
  if (!e.insert && e.p <= Length(e)) {
    e.field.erase(static_cast<size_t>(e.p - 1), 1);
  }
  const auto at = static_cast<size_t>(e.p - 1) < e.field.size()
                      ? static_cast<size_t>(e.p - 1)
                      : e.field.size();
  e.field.insert(at, 1, e.upper ? UpperCase(std::string(1, c))[0] : c);
  if (e.p != e.max_length) ++e.p;
  Rewrite(e);
}

// An extended key: one that ends the edit with its FieldKey value, or one
// that moves or deletes.
struct ExtendedKey {
  uint8_t scan;
  char ends_with = ' ';
  void (*action)(Edit& e) = nullptr;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {.scan = platform::scan::kTab, .ends_with = kFieldKeyShiftTab},
    {.scan = platform::scan::kF9, .ends_with = kFieldKeyF9},
    {.scan = platform::scan::kF10, .ends_with = kFieldKeyF10},
    {.scan = platform::scan::kUp, .ends_with = kFieldKeyUp},
    {.scan = platform::scan::kDown, .ends_with = kFieldKeyDown},
    {.scan = platform::scan::kHome, .action = Home},
    {.scan = platform::scan::kEnd, .action = End},
    {.scan = platform::scan::kLeft, .action = Left},
    {.scan = platform::scan::kRight, .action = Right},
    {.scan = platform::scan::kIns, .action = ToggleInsert},
    {.scan = platform::scan::kDel, .action = DeleteAtCursor},
    {.scan = platform::scan::kF6, .action = DeleteToEnd},
    {.scan = platform::scan::kCtrlEnd, .action = DeleteToEnd},
};

void ExtendedKeyPressed(Edit& e, uint8_t scan) {
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.scan != scan) continue;
    if (k.action != nullptr) {
      k.action(e);
    } else {
      e.key = k.ends_with;
    }
    return;
  }
  ShowInvalidKey();
}

void CharacterTyped(Edit& e, uint8_t ch) {
  constexpr uint8_t kBackspace = 8;
  if (ch == kBackspace) {
    Backspace(e);
  } else if (ch == kFieldKeyTab || ch == kFieldKeyEnter || ch == kFieldKeyEsc) {
    e.key = static_cast<char>(ch);
  } else if (ch < 32 || ch > 126) {
    ShowInvalidKey();
  } else {
    Type(e, static_cast<char>(ch));
  }
}

// Waits for the next key with the cursor in place, the clock kept current
// meanwhile when UpdateClock is on.
platform::Key NextKey(const Edit& e) {
  SetCursorAt(e.column + e.p - 1, e.row);
  if (UpdateClock) {
    while (!platform::KeyWaiting()) ShowClock();
  }
  const platform::Key k = platform::ReadKey();
  if (MessageShown) ClearMessage();
  SetCursorAt(e.column + e.p - 1, e.row);
  return k;
}

}  // namespace

void EditField(std::string& field, int max_length, int column, int row,
               char& key, FieldCase mode) {
  Edit e{.field = field,
         .max_length = max_length,
         .column = column,
         .row = row,
         .upper = mode == FieldCase::kUpper};
  Rewrite(e);
  e.p = key != ' ' ? 1 : EndPosition(e);
  key = ' ';
  while (e.key == ' ') {
    const platform::Key k = NextKey(e);
    if (k.ch == 0) {
      ExtendedKeyPressed(e, k.scan);
    } else {
      CharacterTyped(e, k.ch);
    }
  }
  key = e.key;
  ClearIndicator();
  if (!field.empty() && field[0] != ' ') {
    const auto last = field.find_last_not_of(' ');
    field.resize(last + 1);
  }
}
