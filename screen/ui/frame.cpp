#include "screen/ui/frame.h"

#include <string>
#include <string_view>
#include <tuple>

#include "base/text.h"
#include "config/state/settings.h"
#include "customer/state/database_state.h"
#include "dates/state/date_text.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"

bool MessageShown = false;

namespace {

constexpr int kMessageRow = 23;
constexpr int kMessageColumn = 13;
constexpr int kMessageWidth = 56;
constexpr int kStatusRow = 25;
constexpr uint8_t kBlankAttr = 15;    // ClearMessage and ClearRows
constexpr uint8_t kStatusAttr = 7;    // the status line's first blanking
constexpr uint8_t kTerminalAttr = 7;  // the terminal's normal text colour

const std::string kMessageBlanks(kMessageWidth, ' ');
const std::string kStatusBlanks(79, ' ');

// Blanks columns first .. last of the status line in its blanking colour.
void BlankStatusCells(int first, int last) {
  const int count = last - first + 1;
  if (count <= 0) return;
  WriteAt(std::string_view(kStatusBlanks).substr(0, static_cast<size_t>(count)),
          first, kStatusRow, kStatusAttr);
}

// The clock's text as last shown, and the time it was made from.
std::string clock_text;
platform::DateTime clock_made_for;

// Moves the cursor to column 1 of the row and blanks the row through the
// terminal in its normal text colour.
void BlankRowThroughTerminal(int row) {
  platform::SetCursorAt(0, row - 1);
  platform::SetTextAttr(kTerminalAttr);
  platform::ClearToEndOfRow();
}

}  // namespace

void DrawFrame() {
  DrawBox(1, 1, 80, 3, Attr(BoxOutlineAttr), 0, 1);
  DrawBox(1, 22, 80, 24, Attr(BoxOutlineAttr), 0, 1);
  WriteAt("RUV-BASE", 35, 2, Attr(BoxInsertAttr));
  ShowClock();
  WriteAt("Messages:", 3, kMessageRow, Attr(BoxInsertAttr));
  MessageShown = false;
  ShowStatusLine(CurRecNo);
}

void ShowStatusLine(int32_t record_number) {
  // The row is as if it were blanked whole and then written: the cells
  // between the texts are blanked first, then the texts go in order. Work
  // shows the line after every record, and then only the number changes.
  const std::string records =
      DataBaseOpen ? IntToText(NotNegative(CustomerRecordsInUse()), 7, ' ')
                   : std::string();
  const std::string current = IntToText(NotNegative(record_number), 7, ' ');
  const struct {
    int column;
    std::string_view text;
    uint8_t attr;
  } texts[] = {
      {3, "Data Base : ", Attr(InfoLowAttr)},
      {15, OpenDataBaseName, Attr(InfoHighAttr)},
      {28, "Records : ", Attr(InfoLowAttr)},
      {38, records, Attr(InfoHighAttr)},
      {49, "Current Record # : ", Attr(InfoLowAttr)},
      {68, current, Attr(InfoHighAttr)},
  };
  int next = 1;  // the first column after the texts so far
  for (const auto& t : texts) {
    BlankStatusCells(next, t.column - 1);
    next = t.column + static_cast<int>(t.text.size());
  }
  BlankStatusCells(next, 79);
  for (const auto& t : texts) WriteAt(t.text, t.column, kStatusRow, t.attr);
}

void WorkStatusLine::Show(int32_t record_number) {
  last_ = record_number;
  if (calls_++ % kWorkStatusStride == 0) ShowStatusLine(record_number);
}

void WorkStatusLine::Finish() {
  if (calls_ > 0) ShowStatusLine(last_);
}

void ShowMessage(std::string_view text, bool beep) {
  ClearMessage();
  if (beep && BeepOnError) Beep(300, 100);
  WriteAt(text, kMessageColumn, kMessageRow, Attr(ErrorMessageAttr));
  MessageShown = true;
}

void ClearMessage() {
  WriteAt(kMessageBlanks, kMessageColumn, kMessageRow, kBlankAttr);
  MessageShown = false;
}

void ShowInvalidKey() { ShowMessage(" Invalid Key .. Please Re-Enter", true); }

void ShowIndexDamaged() {
  ShowMessage("** Index Damaged ** Use UTILITY Rebuild Index Files", true);
}

void ShowHeading(std::string_view text, int row, uint8_t attr) {
  BlankRowThroughTerminal(row);
  WriteAt(text, CenteredColumn(static_cast<int>(text.size())), row, attr);
}

void ShowKeyLegend(std::string_view text, int row) {
  std::string legend(text);
  legend.push_back(' ');
  const int column = CenteredColumn(static_cast<int>(legend.size()) + 7);
  BlankRowThroughTerminal(row);
  WriteAt(" Press ", column, row, Attr(PromptAttr));
  WriteAt(legend, column + 7, row, Attr(PromptAttr));
}

void ClearRows(int first, int last) {
  const std::string blanks(platform::kScreenCols, ' ');
  for (int row = first; row <= last; ++row) WriteAt(blanks, 1, row, kBlankAttr);
}

void ReadMenuKey(char& key, MenuKeyMode mode) {
  platform::SetCursorAt(kMessageColumn - 1, kMessageRow - 1);
  platform::DiscardKeys();
  for (;;) {
    if (UpdateClock) {
      while (!platform::KeyWaiting()) ShowClock();
    }
    platform::SetCursorAt(kMessageColumn - 1, kMessageRow - 1);
    const uint8_t code = platform::ReadKeyCode();
    if (code == 0 && platform::KeyWaiting()) {
      const uint8_t second = platform::ReadKeyCode();
      if (mode == MenuKeyMode::kReturn && second == platform::scan::kF9) {
        key = 30;
        break;
      }
      ShowInvalidKey();
      continue;
    }
    key = static_cast<char>(code);
    break;
  }
  ClearMessage();
}

char ReadEnterOrEsc() {
  constexpr char kEnter = 13;
  constexpr char kEsc = 27;
  for (;;) {
    char key = ' ';
    ReadMenuKey(key, MenuKeyMode::kNoReturn);  // clears the message area
    if (key == kEnter || key == kEsc) return key;
    ShowInvalidKey();
  }
}

void ShowWorkBox(int left, int top, int right, int bottom) {
  ClearRows(4, 21);
  DrawBox(left, top, right, bottom, Attr(BoxOutlineAttr), 0, 1);
}

void ShowClock() {
  // The text changes once a minute; work shows the clock before every
  // record.
  const platform::DateTime now = platform::Now();
  const auto minute_of = [](const platform::DateTime& t) {
    return std::tie(t.year, t.month, t.day, t.hour, t.minute);
  };
  if (clock_text.empty() || minute_of(now) != minute_of(clock_made_for)) {
    clock_text = DateTimeText(now);
    clock_made_for = now;
  }
  WriteAt(clock_text, 79 - static_cast<int>(clock_text.size()), 2,
          Attr(BoxInsertAttr));
}
