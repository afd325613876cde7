#include "viewer/viewer.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/terminal.h"
#include "viewer/line_input.h"
#include "viewer/viewer_internal.h"

namespace viewer {

ViewerState internal::viewer_state;

namespace {

constexpr int kFirstTextRow = 1;
constexpr int kLastTextRow = 23;
constexpr int kPageRows = kLastTextRow - kFirstTextRow + 1;  // 23
constexpr int kStatusRow = 24;
constexpr int kPageStep = 22;
constexpr int kColumnStep = 20;
constexpr int kMaxColumnOffset = 1020;
constexpr uint8_t kBrightWhite = 15;
constexpr uint8_t kNormalAttr = 7;

constexpr size_t kSearchFieldLen = 63;
constexpr size_t kLineFieldLen = 4;
constexpr size_t kPrintFieldLen = 64;

// Scan codes of the letter keys.
constexpr uint8_t kScanT = 0x14;
constexpr uint8_t kScanF = 0x21;
constexpr uint8_t kScanC = 0x2E;
constexpr uint8_t kScanN = 0x31;

const Document kEmptyDocument;

// Module state.
const Document* doc = &kEmptyDocument;
std::string title;
ViewerState& state = internal::viewer_state;  // by its short name
int draw_row = kFirstTextRow;  // DrawRow: where the next line is drawn

// --- The document's lines --------------------------------------------------

int LineCount() { return doc->LineCount(); }
// N, the number of entries of the line table.
int TableCount() { return LineCount() + 1; }

size_t LineStart(int line) { return doc->line_starts[line]; }

// The end of a line: its CR or LF, and never past the next line's start.
size_t LineEnd(int line) {
  const size_t limit = doc->line_starts[line + 1];
  for (size_t p = LineStart(line); p < limit; ++p) {
    const char c = doc->text[p];
    if (c == '\r' || c == '\n') return p;
  }
  return limit;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The colour a document starts in, when its text begins with one.
bool StartingColour(uint8_t& attr) {
  const std::string_view t = doc->text;
  if (t.size() < 3 || t[0] != '~') return false;
  const int high = HexValue(t[1]);
  const int low = HexValue(t[2]);
  if (high < 0 || low < 0) return false;
  attr = static_cast<uint8_t>(high * 16 + low);
  return true;
}

// --- Drawing -----------------------------------------------------------

// Draws the text from p up to end (the line's end) on draw_row, handling
// the escapes; at most 80 characters are shown.
void DrawLine(size_t p, size_t end) {
  const std::string_view t = doc->text;
  int col = 0;
  auto show = [&](char c) {
    platform::PutCellAt(col, draw_row,
                        {static_cast<uint8_t>(c), state.text_attr});
    ++col;
  };
  while (p < end && col < platform::kScreenCols) {
    const char c = t[p];
    if (c != '~') {
      show(c);
      ++p;
      continue;
    }
    const char next = p + 1 < end ? t[p + 1] : '\r';
    if (next == '~') {
      show('~');
      p += 2;
    } else if (next == '#') {
      // An anchor takes no column; its name is the character after "#".
      p += p + 2 < end ? 3 : 2;
    } else if (HexValue(next) >= 0) {
      const int low = p + 2 < end ? HexValue(t[p + 2]) : -1;
      if (low >= 0) {
        state.text_attr = static_cast<uint8_t>(HexValue(next) * 16 + low);
        p += 3;
      } else {
        ++p;  // the tilde goes; the digit is shown as it stands
      }
    } else {
      show('~');
      ++p;
    }
  }
}

// Draws line `line` on draw_row with the column offset skipped first (raw
// bytes, so an escape cut by the offset shows as text). A line shorter than
// the offset leaves the row blank.
void DrawTextLine(int line) {
  const size_t start = LineStart(line) + state.column_offset;
  const size_t end = LineEnd(line);
  if (start < end) DrawLine(start, end);
}

void ClearTextRows() {
  for (int row = kFirstTextRow; row <= kLastTextRow; ++row) {
    for (int col = 0; col < platform::kScreenCols; ++col) {
      platform::PutCellAt(col, row, {' ', state.text_attr});
    }
  }
}

void DrawTitle() {
  std::string row = title.substr(0, platform::kScreenCols - 1);
  row.resize(platform::kScreenCols, ' ');
  platform::PutTextAt(0, 0, row, kBrightWhite);
}

// The last `digits` digits of value, with leading zeros.
std::string Digits(int value, int digits) {
  std::string out(digits, '0');
  for (int i = digits - 1; i >= 0 && value > 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out;
}

void DrawStatusLine() {
  std::string line = "Esc=Quit,T=Print,F=Find,C=Cont,Keys=\x18,\x19,\x1A,\x1B";
  line += ",PgUp,PgDn,Home,End,Row=" + Digits(state.top_line + 1, 4);
  line += ",Col=" + Digits(state.column_offset + 1, 3);
  line.resize(platform::kScreenCols, ' ');
  platform::PutTextAt(0, kStatusRow, line, kBrightWhite);
}

void DrawPage() {
  for (int row = kFirstTextRow; row <= kLastTextRow; ++row) {
    const int line = state.top_line + row - kFirstTextRow;
    if (line >= TableCount() - 1) break;
    draw_row = row;
    DrawTextLine(line);
  }
}

void Redraw() {
  ClearTextRows();
  DrawTitle();
  DrawPage();
  DrawStatusLine();
}

// --- Moving ------------------------------------------------------------

int ClampTopLine(int top) {
  const int n = TableCount();
  if (n <= kPageRows) return 0;
  return std::clamp(top, 0, n - kPageRows - 1);
}

void ScrollBack() {
  if (state.top_line <= 0) return;
  --state.top_line;
  platform::ScrollDown(kFirstTextRow, kLastTextRow, state.text_attr);
  draw_row = kFirstTextRow;
  DrawTextLine(state.top_line);
  DrawStatusLine();
}

void ScrollOn() {
  const int n = TableCount();
  if (n <= kPageRows || state.top_line >= n - kPageRows - 1) return;
  ++state.top_line;
  platform::ScrollUp(kFirstTextRow, kLastTextRow, state.text_attr);
  draw_row = kLastTextRow;
  DrawTextLine(state.top_line + kPageRows - 1);
  DrawStatusLine();
}

// --- Searching ---------------------------------------------------------

// Looks through the document for what `scan_line(line, from)` finds (a
// position in the line, or -1): line `first` from position `from`, the lines
// after it to the last, then from line 0 up to and including line
// `wrap_last`. Returns the line and position found, or false.
template <typename ScanLine>
bool SearchDocument(int first, size_t from, int wrap_last, ScanLine scan_line,
                    int& found_line, size_t& found_pos) {
  const int count = LineCount();
  for (int line = std::max(first, 0); line < count; ++line) {
    const long pos = scan_line(line, line == first ? from : 0);
    if (pos >= 0) {
      found_line = line;
      found_pos = static_cast<size_t>(pos);
      return true;
    }
  }
  for (int line = 0; line <= wrap_last && line < count; ++line) {
    const long pos = scan_line(line, 0);
    if (pos >= 0) {
      found_line = line;
      found_pos = static_cast<size_t>(pos);
      return true;
    }
  }
  return false;
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first match of the upper-case text at or after `from` within the line
// (letters a-z compare as A-Z), or -1.
long FindInLine(int line, size_t from, const std::string& upper) {
  const std::string_view t = doc->text;
  const size_t start = LineStart(line);
  const size_t end = LineEnd(line);
  for (size_t p = start + from; p + upper.size() <= end; ++p) {
    size_t k = 0;
    while (k < upper.size() && UpperAscii(t[p + k]) == upper[k]) ++k;
    if (k == upper.size()) return static_cast<long>(p - start);
  }
  return -1;
}

// The first anchor "~#name" at or after `from` within the line, or -1; a
// pair of tildes is text, not the start of an anchor.
long FindAnchorInLine(int line, size_t from, char name) {
  const std::string_view t = doc->text;
  const size_t start = LineStart(line);
  const size_t end = LineEnd(line);
  size_t p = start + from;
  while (p < end) {
    if (t[p] == '~') {
      if (p + 1 < end && t[p + 1] == '~') {
        p += 2;
        continue;
      }
      if (p + 2 < end && t[p + 1] == '#' && t[p + 2] == name) {
        return static_cast<long>(p - start);
      }
    }
    ++p;
  }
  return -1;
}

void SearchText(int first, size_t from, int wrap_last) {
  const std::string& upper = state.search_field;
  int line = 0;
  size_t pos = 0;
  if (!upper.empty() &&
      SearchDocument(
          first, from, wrap_last,
          [&](int l, size_t f) { return FindInLine(l, f, upper); }, line,
          pos)) {
    state.top_line = line;
    state.column_offset = 0;
  }
  Redraw();
}

void JumpToAnchor(char name) {
  int line = 0;
  size_t pos = 0;
  if (SearchDocument(
          state.top_line, state.column_offset + 1, state.top_line,
          [&](int l, size_t f) { return FindAnchorInLine(l, f, name); }, line,
          pos)) {
    state.top_line = line;
    state.column_offset = static_cast<int>(pos);
  }
  Redraw();
}

// --- The prompts -------------------------------------------------------

void ShowPrompt(const char* prompt) {
  std::string row = prompt;
  row.resize(platform::kScreenCols - 1, ' ');  // blanks to column 78
  platform::PutTextAt(0, kStatusRow, row, kBrightWhite);
}

void Find() {
  ShowPrompt("Enter string:");
  if (InputLineAt(15, kStatusRow, kSearchFieldLen, state.search_field,
                  state.insert_mode)) {
    for (char& c : state.search_field) c = UpperAscii(c);
    SearchText(state.top_line, state.column_offset + 1, state.top_line);
  } else {
    Redraw();
  }
}

void ContinueFind() { SearchText(state.top_line + 1, 0, state.top_line + 1); }

// The line number of the line field: blanks, then one to four digits that
// end at a blank or the end of the field. False for anything else.
bool ParseLineNumber(const std::string& field, int& number) {
  size_t p = 0;
  while (p < field.size() && field[p] == ' ') ++p;
  const size_t digits_at = p;
  number = 0;
  while (p < field.size() && p - digits_at < 4 && field[p] >= '0' &&
         field[p] <= '9') {
    number = number * 10 + (field[p] - '0');
    ++p;
  }
  if (p == digits_at) return false;
  return p == field.size() || field[p] == ' ';
}

void GoToLine() {
  ShowPrompt("Enter line number:");
  int number = 0;
  if (InputLineAt(19, kStatusRow, kLineFieldLen, state.line_field,
                  state.insert_mode) &&
      ParseLineNumber(state.line_field, number) && number <= TableCount() - 1) {
    state.top_line = std::max(number - 1, 0);
  }
  Redraw();
}

void Print() {
  platform::SetCursorAt(0, 2);
  platform::SetTextAttr(state.text_attr);
  platform::WriteText(std::string(53, ' ') +
                      "\r\n  If you want to print the file enter LPT1 or "
                      "LPT2\r\n\n  ENTER: ");
  int row = 0;
  int col = 0;
  platform::GetCursorAt(col, row);
  if (InputLineAt(col, row, kPrintFieldLen, state.print_field,
                  state.insert_mode)) {
    // Create (replacing a file of that name); failing that, open it for
    // reading and writing; failing that, nothing happens.
    platform::File file;
    bool open = platform::FileCreate(file, state.print_field) == 0;
    if (!open) {
      file = platform::File{};
      open = platform::FileOpen(file, state.print_field,
                                platform::OpenMode::kReadWrite) == 0;
    }
    // As with the printer, a failed write is not reported.
    if (open) {
      (void)platform::FileWrite(file, doc->text);
      (void)platform::FileClose(file);
    }
  }
  Redraw();
}

}  // namespace

void ViewerStart(const Document& document, std::string_view document_title) {
  doc = &document;
  title = std::string(document_title);
  state = ViewerState{};
  StartingColour(state.text_attr);
  Redraw();
}

bool ViewerHandleKey(platform::Key key) {
  namespace scan = platform::scan;
  switch (key.scan) {
    case scan::kEsc:
      platform::PutTextAt(0, kStatusRow,
                          std::string(platform::kScreenCols, ' '), kNormalAttr);
      platform::SetCursorAt(0, 23);
      return false;
    case scan::kUp:
      ScrollBack();
      break;
    case scan::kDown:
      ScrollOn();
      break;
    case scan::kPgUp:
      if (state.top_line > 0) {
        state.top_line = ClampTopLine(state.top_line - kPageStep);
        Redraw();
      }
      break;
    case scan::kPgDn:
      state.top_line = ClampTopLine(state.top_line + kPageStep);
      Redraw();
      break;
    case scan::kHome:
      state.top_line = 0;
      state.column_offset = 0;
      StartingColour(state.text_attr);
      Redraw();
      break;
    case scan::kEnd:
      state.column_offset = 0;
      state.top_line = ClampTopLine(TableCount() - kPageRows - 1);
      Redraw();
      break;
    case scan::kLeft:
      state.column_offset = std::max(state.column_offset - kColumnStep, 0);
      Redraw();
      break;
    case scan::kRight:
      state.column_offset =
          std::min(state.column_offset + kColumnStep, kMaxColumnOffset);
      Redraw();
      break;
    case kScanT:
      Print();
      break;
    case kScanF:
      Find();
      break;
    case kScanC:
      ContinueFind();
      break;
    case kScanN:
      GoToLine();
      break;
    default:
      if (key.scan >= scan::kF1 && key.scan <= scan::kF10) {
        const int n = key.scan - scan::kF1 + 1;
        JumpToAnchor(static_cast<char>('0' + n % 10));
      }
      break;
  }
  return true;
}

void RunViewer(const Document& document, std::string_view document_title) {
  ViewerStart(document, document_title);
  while (ViewerHandleKey(platform::ReadKey())) {
  }
}

}  // namespace viewer
