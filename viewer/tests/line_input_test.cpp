/*
 * Tests the line editor by queuing keys on a headless terminal, calling InputLineAt and then
 * checking its result, the edited text, the insert mode or the screen. Keys must be queued before
 * the call and must end in Enter or Esc, because InputLineAt keeps reading until it gets one of
 * them. One table of cases covers the editing keys; separate tests cover what outlives a call and
 * what is drawn.
 */
#include "viewer/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"

namespace viewer {
namespace {

using platform::Key;
using platform::testing::ExtKey;
namespace scan = platform::scan;

class LineInputTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::testing::UseHeadless(); }
};

// The scan code is arbitrary here: InputLineAt looks at it only when the character is 0.
Key Char(char c) { return Key{static_cast<uint8_t>(c), 0x10}; }

struct Case {
  const char* what;
  std::string kept;       // the field's text from its last use
  bool insert_mode;       // InsertMode before
  std::vector<Key> keys;  // Enter or Esc is added at the end
  bool enter;             // end with Enter (else Esc)
  std::string accepted;   // the field afterwards
};

TEST_F(LineInputTest, EditingKeys) {
  const Key left = ExtKey(scan::kLeft);
  const Key right = ExtKey(scan::kRight);
  const Key del = ExtKey(scan::kDel);
  const Key ins = ExtKey(scan::kIns);
  // Backspace is recognised by its character 8, whereas the extended keys above are told apart by
  // scan code.
  const Key bs{8, scan::kBackspace};
  // The field is 4 cells wide in every case, so "abcd" fills it. Inserting X there gives "Xabcd",
  // which is cut to "Xabc"; in overwrite mode, four Rights put the cursor at 4, where typing does
  // nothing. In the trailing blank case the cursor is at 3 after "a" and two blanks, and each Left
  // removes the blank it lands on until "a" is left.
  const Case cases[] = {
      {"kept text accepted as it stands", "abc", false, {}, true, "abc"},
      {"overwrite from the first character",
       "abc",
       false,
       {Char('X')},
       true,
       "Xbc"},
      {"typing past the end appends",
       "ab",
       false,
       {right, right, Char('c')},
       true,
       "abc"},
      {"insert shifts the rest right",
       "abc",
       true,
       {right, Char('X')},
       true,
       "aXbc"},
      {"Ins toggles insert mode", "abc", false, {ins, Char('X')}, true, "Xabc"},
      {"insert drops the last character of a full field",
       "abcd",
       true,
       {Char('X')},
       true,
       "Xabc"},
      {"no typing at the maximum",
       "abcd",
       false,
       {right, right, right, right, Char('X')},
       true,
       "abcd"},
      {"Right stops just past the last character",
       "ab",
       false,
       {right, right, right, right, Char('c')},
       true,
       "abc"},
      {"Backspace deletes left of the cursor",
       "abc",
       false,
       {right, right, bs},
       true,
       "ac"},
      {"Backspace at the start does nothing", "abc", false, {bs}, true, "abc"},
      {"Del deletes at the cursor", "abc", false, {right, del}, true, "ac"},
      {"Left removes a trailing blank",
       "",
       false,
       {Char('a'), Char(' '), Char(' '), left, left},
       true,
       "a"},
      {"Left keeps a blank inside the text",
       "a b",
       false,
       {right, right, left},
       true,
       "a b"},
      {"Home empties the field",
       "abc",
       false,
       {right, ExtKey(scan::kHome), Char('Z')},
       true,
       "Z"},
      {"End empties the field", "abc", false, {ExtKey(scan::kEnd)}, true, ""},
      {"control codes below 28 are ignored",
       "",
       false,
       {Key{20, 0x14}, Key{9, scan::kTab}, Char('a')},
       true,
       "a"},
      {"codes from 28 up are typed",
       "",
       false,
       {Key{28, 0x2B}, Key{200, 0}},
       true,
       "\x1C\xC8"},
      {"leading blanks are part of the text",
       "",
       false,
       {Char(' '), Char('1'), Char('2')},
       true,
       " 12"},
      {"Esc empties and cancels", "abc", false, {Char('X')}, false, ""},
  };
  for (const Case& c : cases) {
    // Setting up the terminal anew keeps one case from affecting the next.
    platform::testing::UseHeadless();
    for (const Key& k : c.keys) platform::testing::PushKey(k);
    platform::testing::PushKey(c.enter ? platform::testing::EnterKey()
                                       : platform::testing::EscKey());
    // InputLineAt changes both arguments in place, so the constant case is copied first.
    std::string field = c.kept;
    bool insert_mode = c.insert_mode;
    EXPECT_EQ(InputLineAt(19, 24, 4, field, insert_mode), c.enter) << c.what;
    EXPECT_EQ(field, c.accepted) << c.what;
  }
}

TEST_F(LineInputTest, InsertModeIsKeptBetweenInputs) {
  bool insert_mode = false;
  std::string field;
  platform::testing::PushKey(ExtKey(scan::kIns));
  platform::testing::PushKey(platform::testing::EnterKey());
  InputLineAt(0, 24, 10, field, insert_mode);
  EXPECT_TRUE(insert_mode);
  field = "bc";
  // The cursor starts at 0, so in the kept insert mode this goes in front of "bc"; in overwrite
  // mode it would replace the b and give "ac".
  platform::testing::PushKey(Char('a'));
  platform::testing::PushKey(platform::testing::EnterKey());
  InputLineAt(0, 24, 10, field, insert_mode);
  EXPECT_EQ(field, "abc");
}

TEST_F(LineInputTest, FieldIsShownBlackOnGreyWithCursorOnItsStart) {
  std::string field = "ab";
  bool insert_mode = false;
  platform::testing::PushKey(platform::testing::EnterKey());
  InputLineAt(15, 24, 63, field, insert_mode);
  // Enter returns without another drawing, so this is the field as drawn before the key was read:
  // "ab" padded with blanks to 63 cells.
  EXPECT_EQ(platform::testing::ScreenTextAt(15, 24, 4), "ab  ");
  for (int col = 15; col < 15 + 63; ++col) {
    EXPECT_EQ(platform::CellAt(col, 24).attr, 112) << col;
  }
  // The cells on either side, 14 and 15 + 63 = 78, keep attribute 7, which shows that the padding
  // stays within the field.
  EXPECT_EQ(platform::CellAt(14, 24).attr, 7);
  EXPECT_EQ(platform::CellAt(78, 24).attr, 7);
  int row = 0;
  int col = 0;
  platform::GetCursorAt(col, row);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(col, 15);
}

}  // namespace
}  // namespace viewer
