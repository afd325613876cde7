// The standard frame (title box with product name and clock, work area
// rows 4-21, message box rows 22-24, status line row 25), messages,
// headings, key legends and the menu key reader.
//
// Colours come from the colour roles of config/state/settings.h; the status
// line reads the open-data-base state of customer/state/database_state.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True while the message area holds a message (ShowMessage sets it,
// ClearMessage and DrawFrame clear it).
extern bool MessageShown;

// Paints the title box, product name, clock, message box and status line
// (with CurRecNo).
void DrawFrame();

// Paints row 25: the open data base's name, its records in use (only while
// one is open) and the record number, both numbers in full in 7 columns.
void ShowStatusLine(int32_t record_number);

// The status line of a long copy that counts record after record: painted
// for one count in kWorkStatusStride (a terminal shows a frame every 16 ms
// at most, in which a copy counts thousands), and by Finish with the last
// count.
constexpr int32_t kWorkStatusStride = 1024;
class WorkStatusLine {
 public:
  void Show(int32_t record_number);
  void Finish();

 private:
  int32_t last_ = 0;
  int32_t calls_ = 0;
};

// Shows the text in the message area (row 23 from column 13), beeping first
// when asked and BeepOnError is on. The text is not cut: at most 56
// characters.
void ShowMessage(std::string_view text, bool beep);

// Blanks the 56 cells of the message area in attribute 15.
void ClearMessage();

// " Invalid Key .. Please Re-Enter" with a beep.
void ShowInvalidKey();

// "** Index Damaged ** Use UTILITY Rebuild Index Files" with a beep: a
// checked walk (customer/state/database_state.h) met an entry it cannot
// believe.
void ShowIndexDamaged();

// Blanks the row through the terminal (cursor left at column 1 of the row)
// and writes the text centred in the attribute.
void ShowHeading(std::string_view text, int row, uint8_t attr);

// Blanks the row through the terminal and writes " Press ", the text and a
// blank, centred, in PromptAttr.
void ShowKeyLegend(std::string_view text, int row);

// Writes 80 blanks in attribute 15 on each row from first to last.
void ClearRows(int first, int last);

// Whether F9 (return to MAIN) is a menu key: in the sub-menus and the
// panels that read single keys it is, in the MAIN menu it is not.
enum class MenuKeyMode : char { kNoReturn = 'N', kReturn = 'R' };

// Waits for one menu key with the cursor in the message area, after
// discarding keys already typed; keeps the clock current meanwhile when
// UpdateClock is on. Ordinary and control characters come back as
// themselves. Mode kReturn returns F9 as the character 30; in mode
// kNoReturn F9, and in both modes every other extended key, is refused with
// ShowInvalidKey and the wait goes on. The message area is cleared before
// returning.
void ReadMenuKey(char& key, MenuKeyMode mode);

// Reads menu keys (kNoReturn) until Enter or Esc and returns which; any
// other key gets ShowInvalidKey. The message area is cleared after each key.
char ReadEnterOrEsc();

// Clears rows 4 to 21 and draws a box there in BoxOutlineAttr with border
// style 1, its inside blanked in attribute 0: the box of the work area's
// confirmations, failures and progress panels.
void ShowWorkBox(int left, int top, int right, int bottom);

// Writes DateTimeText on row 2 so that it ends in column 78.
void ShowClock();
