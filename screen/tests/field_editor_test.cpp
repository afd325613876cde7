/*
 * Feeds scripted keys to EditField and checks the edited text, the key left in FieldKey and the
 * screen as it stood while the editor waited. Edit queues the whole script first. If the editor
 * still wants a key after the last one, the exhausted handler fills snap_ and pushes F10, which
 * ends the edit, so most scripts need no ending key of their own. The handler works once per
 * SetUp, and a test with several edits therefore calls SetUp again before each further one.
 */
#include "screen/ui/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/state/settings.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"
#include "tests/support/program_test.h"

namespace {

using platform::Key;
namespace scan = platform::scan;
namespace t = platform::testing;

// Counted from 1, as EditField takes them. The platform and testing calls count from 0, hence the
// kCol - 1 and kRow - 1 further down.
constexpr int kCol = 20;  // the edited field stands at column 20 of row 6
constexpr int kRow = 6;

// An extended key has character 0 and is known by its scan code alone; Ch makes the opposite, a
// character with scan code 0.
Key Ext(uint8_t s) { return Key{0, s}; }
Key Ch(char c) { return Key{static_cast<uint8_t>(c), 0}; }

std::vector<Key> Text(const std::string& s) {
  std::vector<Key> keys;
  for (char c : s) keys.push_back(Ch(c));
  return keys;
}

// Joins key lists into one script. The constants below are lists of one key each so that they can
// stand beside Text in such a call.
std::vector<Key> Keys(std::initializer_list<std::vector<Key>> parts) {
  std::vector<Key> all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::vector<Key> kF6 = {Ext(scan::kF6)};
const std::vector<Key> kIns = {Ext(scan::kIns)};
const std::vector<Key> kDel = {Ext(scan::kDel)};
const std::vector<Key> kHome = {Ext(scan::kHome)};
const std::vector<Key> kEnd = {Ext(scan::kEnd)};
const std::vector<Key> kLeft = {Ext(scan::kLeft)};
const std::vector<Key> kRight = {Ext(scan::kRight)};
const std::vector<Key> kBack = {Key{8, scan::kBackspace}};

// What the screen showed while the editor waited for the key after the
// script (the wait that found the script empty).
struct Snapshot {
  // Also tells the handler that F10 has been sent. It stays true until the next SetUp.
  bool taken = false;
  int cursor_col = 0;  // 1-based screen column
  int cursor_row = 0;
  std::string message;  // row 23, columns 13 to 68
  bool insert_shown = false;
  int beeps = 0;
  uint8_t number_attr = 0;  // the cell at column 51 of row 23
};

class FieldEditorTest : public ProgramTest {
 protected:
  // Also called by the tests themselves between edits, to get a cleared snapshot, a beep count of
  // 0 and the options back.
  void SetUp() override {
    ProgramTest::SetUp();
    UpdateClock = false;
    BeepOnError = true;
    snap_ = Snapshot{};
    t::ResetBeepCount();
    // When the script runs dry, record the screen and end with F10.
    t::SetExhaustedHandler([this] {
      // A second wait means that F10 did not end the edit. Pushing it again could go on for ever,
      // so the screen is dumped and the run stopped.
      if (snap_.taken) {
        ADD_FAILURE() << "editor kept waiting after F10\n" << t::ScreenDump();
        std::abort();
      }
      snap_.taken = true;
      int r = 0;
      int c = 0;
      platform::GetCursorAt(c, r);
      snap_.cursor_row = r + 1;
      snap_.cursor_col = c + 1;
      snap_.message = t::ScreenTextAt(12, 22, 56);
      // Column 73 of row 21, counted from 1. The indicator counts as shown only if both its text
      // and its attribute are right.
      const auto cell = platform::CellAt(72, 20);
      snap_.insert_shown =
          t::ScreenTextAt(72, 20, 6) == "INSERT" && cell.attr == 112;
      snap_.beeps = t::BeepCount();
      snap_.number_attr = platform::CellAt(50, 22).attr;
      t::PushKey(Ext(scan::kF10));
    });
  }

  // Edits text with the keys; returns the edited text.
  std::string Edit(std::string text, int max, char key_in, FieldCase mode,
                   const std::vector<Key>& keys) {
    // The keys are all queued before the edit starts, so the handler is not called until the
    // editor has used up the script.
    for (const Key& k : keys) t::PushKey(k);
    FieldKey = key_in;
    // FieldKey goes in as the key that led to the field, where a blank puts the cursor behind the
    // text, and comes out as the key that ended the edit. The text is changed in place.
    EditField(text, max, kCol, kRow, FieldKey, mode);
    return text;
  }

  static std::string Trim(std::string s) {
    // For a string of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  Snapshot snap_;
};

// One edit and what it must leave. The wanted message and cursor place belong to the moment the
// script runs dry; the wanted text is the one returned after F10, with trailing blanks already
// cut.
struct EditCase {
  const char* name;
  std::string text;
  int max;
  char key_in;
  FieldCase mode;
  std::vector<Key> keys;
  std::string want;
  int want_p;           // cursor place in the field at the wait; 0: any
  std::string message;  // message at the wait (blanks trimmed)
  bool insert_shown;    // "INSERT" shown at the wait
};

// Leading blank included, since Trim cuts only at the end. The number starts at character 39, and
// as the snapshot begins at column 13, that is column 51.
const std::string kLength15 = " This Field is Limited to a Length of 15";
const std::string kInvalid = " Invalid Key .. Please Re-Enter";

// The last place of a full field is the special case. Typing there replaces the character and the
// cursor stays, so "abcd" in a field of 3 gives "abd". Only after Right has moved the cursor to
// the place behind the text is a letter refused. In insert mode a full field refuses a letter at
// any place tried, until Del or Backspace has made room.
TEST_F(FieldEditorTest, EditsAsTheKeysSay) {
  const std::vector<EditCase> cases = {
      {"blank key puts the cursor behind the text",
       "ABC",
       15,
       ' ',
       FieldCase::kAsTyped,
       {},
       "ABC",
       4,
       "",
       false},
      {"other key puts the cursor on the first place",
       "ABC",
       15,
       'x',
       FieldCase::kAsTyped,
       {},
       "ABC",
       1,
       "",
       false},
      {"typing on the first place overwrites", "ABC", 15, 'x',
       FieldCase::kAsTyped, Text("Z"), "ZBC", 2, "", false},
      {"full field starts on its last place",
       "ABCDEFGHIJKLMNO",
       15,
       ' ',
       FieldCase::kAsTyped,
       {},
       "ABCDEFGHIJKLMNO",
       15,
       "",
       false},
      {"typing on the last place replaces it and stays", "ABCDEFGHIJKLMNO", 15,
       ' ', FieldCase::kAsTyped, Text("zy"), "ABCDEFGHIJKLMNy", 15, "", false},
      {"behind a full field a letter is refused", "ABCDEFGHIJKLMNO", 15, ' ',
       FieldCase::kAsTyped, Keys({Text("z"), kRight, Text("y")}),
       "ABCDEFGHIJKLMNz", 16, kLength15, false},
      {"typing past the end of an empty field keeps the last place", "", 3, ' ',
       FieldCase::kAsTyped, Text("abcd"), "abd", 3, "", false},
      {"insert mode in a full field refuses a character", "ABC", 3, 'x',
       FieldCase::kAsTyped, Keys({kIns, Text("Z")}), "ABC", 1,
       " This Field is Limited to a Length of 3", true},
      {"Del makes room in insert mode", "ABC", 3, 'x', FieldCase::kAsTyped,
       Keys({kIns, kDel, Text("Z")}), "ZBC", 2, "", true},
      {"Backspace makes room in insert mode", "ABC", 3, ' ',
       FieldCase::kAsTyped, Keys({kIns, kBack, Text("Z")}), "AZC", 3, "", true},
      {"insert mode inserts at the cursor", "ABC", 10, 'x', FieldCase::kAsTyped,
       Keys({kRight, kIns, Text("Z")}), "AZBC", 3, "", true},
      {"Ins twice goes back to overwrite", "ABC", 10, 'x', FieldCase::kAsTyped,
       Keys({kIns, kIns, Text("Z")}), "ZBC", 2, "", false},
      {"Ins in an empty field does nothing", "", 5, ' ', FieldCase::kAsTyped,
       Keys({kIns, Text("a"), kHome, Text("b")}), "b", 2, "", false},
      {"Ins after one character switches insert on", "", 5, ' ',
       FieldCase::kAsTyped, Keys({Text("a"), kIns, kHome, Text("b")}), "ba", 2,
       "", true},
      {"mode U upper-cases", "", 5, ' ', FieldCase::kUpper, Text("ab1z"),
       "AB1Z", 5, "", false},
      {"mode L keeps small letters", "", 5, ' ', FieldCase::kAsTyped,
       Text("ab"), "ab", 3, "", false},
      {"a character above 126 is refused in mode L",
       "A",
       5,
       ' ',
       FieldCase::kAsTyped,
       {Key{130, 0}},
       "A",
       2,
       kInvalid,
       false},
      {"a character above 126 is refused in mode U",
       "A",
       5,
       ' ',
       FieldCase::kUpper,
       {Key{200, 0}},
       "A",
       2,
       kInvalid,
       false},
      {"DEL (127) is refused",
       "A",
       5,
       ' ',
       FieldCase::kAsTyped,
       {Key{127, 0x53}},
       "A",
       2,
       kInvalid,
       false},
      {"a control character is refused",
       "A",
       5,
       ' ',
       FieldCase::kAsTyped,
       {Key{3, 0x2E}},
       "A",
       2,
       kInvalid,
       false},
      {"F1 is refused",
       "A",
       5,
       ' ',
       FieldCase::kAsTyped,
       {Ext(scan::kF1)},
       "A",
       2,
       kInvalid,
       false},
      {"PgUp is refused",
       "A",
       5,
       ' ',
       FieldCase::kAsTyped,
       {Ext(scan::kPgUp)},
       "A",
       2,
       kInvalid,
       false},
      {"Home goes to the first place", "ABC", 10, ' ', FieldCase::kAsTyped,
       Keys({kHome, Text("X")}), "XBC", 2, "", false},
      {"End goes behind the text", "ABC", 10, 'x', FieldCase::kAsTyped,
       Keys({kEnd, Text("D")}), "ABCD", 5, "", false},
      {"End in a full field goes to its last place", "ABC", 3, 'x',
       FieldCase::kAsTyped, Keys({kEnd}), "ABC", 3, "", false},
      {"Left moves back", "ABC", 10, ' ', FieldCase::kAsTyped,
       Keys({kLeft, kLeft, Text("X")}), "AXC", 3, "", false},
      {"Left stops at the first place", "ABC", 10, 'x', FieldCase::kAsTyped,
       Keys({kLeft, Text("Z")}), "ZBC", 2, "", false},
      {"Right stops behind the text", "ABC", 10, ' ', FieldCase::kAsTyped,
       Keys({kRight, Text("D")}), "ABCD", 5, "", false},
      {"Right reaches behind a full field", "ABC", 3, ' ', FieldCase::kAsTyped,
       kRight, "ABC", 4, "", false},
      {"Del removes the character at the cursor", "ABC", 10, 'x',
       FieldCase::kAsTyped, kDel, "BC", 1, "", false},
      {"Del behind the text removes nothing", "ABC", 10, ' ',
       FieldCase::kAsTyped, kDel, "ABC", 4, "", false},
      {"Backspace removes the character before the cursor", "ABC", 10, ' ',
       FieldCase::kAsTyped, kBack, "AB", 3, "", false},
      {"Backspace on the first place does nothing", "ABC", 10, 'x',
       FieldCase::kAsTyped, kBack, "ABC", 1, "", false},
      {"F6 on the first place empties the field", "HELLO", 10, 'x',
       FieldCase::kAsTyped, kF6, "", 1, "", false},
      {"Ctrl-End cuts the text at the cursor", "HELLO", 10, 'x',
       FieldCase::kAsTyped, Keys({kRight, kRight, {Ext(scan::kCtrlEnd)}}), "HE",
       3, "", false},
      {"trailing blanks go", "", 10, ' ', FieldCase::kAsTyped, Text("AB   "),
       "AB", 0, "", false},
      {"a text that begins with a blank keeps them",
       " AB  ",
       10,
       ' ',
       FieldCase::kAsTyped,
       {},
       " AB  ",
       6,
       "",
       false},
      {"F10 in the middle keeps the text as typed", "HELLO", 10, 'x',
       FieldCase::kAsTyped, Keys({kRight, Text("A  ")}), "HA  O", 0, "", false},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's own SetUp ran only once, before the loop. Without this call the second case
    // would find snap_.taken still set and stop the run.
    SetUp();
    const std::string got = Edit(c.text, c.max, c.key_in, c.mode, c.keys);
    EXPECT_EQ(got, c.want);
    // No script in the table holds an ending key, so the F10 seen here is the handler's.
    EXPECT_EQ(FieldKey, kFieldKeyF10);
    ASSERT_TRUE(snap_.taken);
    EXPECT_EQ(snap_.cursor_row, kRow);
    if (c.want_p != 0) {
      // Place 1 is column 20 itself, so place 4, behind "ABC", is column 23.
      EXPECT_EQ(snap_.cursor_col, kCol + c.want_p - 1);
    }
    EXPECT_EQ(Trim(snap_.message), c.message);
    EXPECT_EQ(snap_.insert_shown, c.insert_shown);
    // In the cases with a message the refused key is the last of the script, so there is one beep
    // and no later key to wipe the message.
    EXPECT_EQ(snap_.beeps, c.message.empty() ? 0 : 1);
    // The indicator is gone once the edit has ended.
    EXPECT_EQ(t::ScreenTextAt(72, 20, 8), std::string(8, ' '));
  }
}

// The wanted value is the key's character where it has one, such as 13 for Enter, and its scan
// code otherwise. F9 thus gives 'C', which is 67, and Up gives 'H', which is 72. The extended Tab
// gives 15 and stays distinct from the plain one, 9.
struct EndCase {
  Key key;
  char want;
};

TEST_F(FieldEditorTest, KeysThatEndTheEdit) {
  const std::vector<EndCase> cases = {
      {t::TabKey(), 9},      {t::EnterKey(), 13},     {t::EscKey(), 27},
      {Ext(scan::kTab), 15}, {Ext(scan::kF9), 'C'},   {Ext(scan::kF10), 'D'},
      {Ext(scan::kUp), 'H'}, {Ext(scan::kDown), 'P'},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(int(c.want));
    SetUp();
    EXPECT_EQ(Edit("AB  ", 10, ' ', FieldCase::kAsTyped, {c.key}), "AB");
    EXPECT_EQ(FieldKey, c.want);
    // The key itself must have ended the edit. A snapshot would mean that the editor had waited
    // for another and got the handler's F10.
    EXPECT_FALSE(snap_.taken);
  }
}

TEST_F(FieldEditorTest, ShowsTheFieldInTheEntryColour) {
  // Set after SetUp and before the edit, as the field is drawn in this attribute. F10 follows at
  // once, so the cells are checked as the finished edit leaves them.
  ModifyAttr = 0x1E;
  Edit("HELLO", 10, 'x', FieldCase::kAsTyped, {});
  EXPECT_EQ(t::ScreenTextAt(kCol - 1, kRow - 1, 5), "HELLO");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(platform::CellAt(kCol - 1 + i, kRow - 1).attr, 0x1E);
  }
}

TEST_F(FieldEditorTest, DeletingBlanksTheCellsLeftBehind) {
  ModifyAttr = 0x1E;
  // Del in the middle: "BC" shown, the old third cell blank.
  Edit("ABC", 10, 'x', FieldCase::kAsTyped, kDel);
  EXPECT_EQ(t::ScreenTextAt(kCol - 1, kRow - 1, 3), "BC ");
  // The first edit has used up the handler's one F10, so the snapshot must be cleared before the
  // next edit.
  SetUp();
  ModifyAttr = 0x1E;
  Edit("ABC", 10, ' ', FieldCase::kAsTyped, kBack);
  EXPECT_EQ(t::ScreenTextAt(kCol - 1, kRow - 1, 3), "AB ");
  SetUp();
  ModifyAttr = 0x1E;
  // F6 blanks the whole field area, and only that.
  WriteAt("**", kCol + 10, kRow, 7);
  // Right puts the cursor on place 2, so F6 keeps the "H" and blanks places 2 to 10, columns 21 to
  // 29. The stars begin at column 30, the first behind the field, and must survive.
  Edit("HELLO", 10, 'x', FieldCase::kAsTyped, Keys({kRight, kF6}));
  EXPECT_EQ(t::ScreenTextAt(kCol - 1, kRow - 1, 12), "H         **");
  EXPECT_EQ(platform::CellAt(kCol - 1 + 9, kRow - 1).attr, 0x1E);
}

TEST_F(FieldEditorTest, LengthNumberStandsBehindTheMessage) {
  ErrorMessageAttr = 0x0C;
  // The cursor starts on place 15, where a letter would still be taken. Right moves it to 16, and
  // there the "y" is refused.
  Edit("ABCDEFGHIJKLMNO", 15, ' ', FieldCase::kAsTyped,
       Keys({kRight, Text("y")}));
  ASSERT_TRUE(snap_.taken);
  // The number is written from column 51 in the message colour.
  EXPECT_EQ(snap_.message.substr(0, 40), kLength15);
  // Only the low four bits, the text colour, are compared; the background is left open.
  EXPECT_EQ(snap_.number_attr & 0x0F, 0x0C);
}

TEST_F(FieldEditorTest, TheNextKeyWipesAMessage) {
  // F1 is refused with a message and a beep, and End, a valid key, takes the message away. The one
  // beep counted below shows that the message had been there.
  Edit("A", 5, ' ', FieldCase::kAsTyped, {Ext(scan::kF1), Ext(scan::kEnd)});
  ASSERT_TRUE(snap_.taken);
  EXPECT_EQ(Trim(snap_.message), "");
  EXPECT_FALSE(MessageShown);
  EXPECT_EQ(snap_.beeps, 1);
}

TEST_F(FieldEditorTest, NoBeepWhenTheOptionIsOff) {
  // Must follow SetUp, which switches the option on. The message is still expected; only the sound
  // is left out.
  BeepOnError = false;
  Edit("A", 5, ' ', FieldCase::kAsTyped, {Ext(scan::kF1)});
  ASSERT_TRUE(snap_.taken);
  EXPECT_EQ(Trim(snap_.message), kInvalid);
  EXPECT_EQ(snap_.beeps, 0);
}

}  // namespace
