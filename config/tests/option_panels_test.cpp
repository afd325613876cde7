#include "config/panels/option_panels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/state/app_state.h"
#include "base/text.h"
#include "config/state/parameter_file.h"
#include "config/state/settings.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
namespace pt = platform::testing;
namespace scan = platform::scan;
using platform::Key;
using Keys = std::vector<Key>;
using Bytes = std::vector<uint8_t>;

// Thrown by the exhausted handler to get out of a panel that still waits for a key; Run catches it
// and turns it into false.
struct KeysRanOut {};

// An extended key has character 0 and is told apart by its scan code; Text builds the opposite, a
// character with scan code 0.
Key Ext(uint8_t s) { return Key{0, s}; }
const Key kTab = pt::TabKey();
const Key kEnter = pt::EnterKey();
const Key kEsc = pt::EscKey();
const Key kShiftTab = Ext(scan::kTab);
const Key kUp = Ext(scan::kUp);
const Key kDown = Ext(scan::kDown);
const Key kF9 = Ext(scan::kF9);
const Key kF10 = Ext(scan::kF10);
const Key kDel = Ext(scan::kDel);

Keys Text(const std::string& text) {
  Keys keys;
  for (const char c : text) {
    keys.push_back(Key{static_cast<uint8_t>(c), 0});
  }
  return keys;
}

Keys Join(std::initializer_list<Keys> parts) {
  Keys out;
  for (const Keys& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Tabs from field 1 to field n.
Keys ToField(int n) { return Keys(static_cast<size_t>(n - 1), kTab); }

// Empties a field (cursor to its start, cut the rest) and types the text.
Keys Replace(const std::string& text) {
  return Join({{Ext(scan::kHome), Ext(scan::kF6)}, Text(text)});
}

// Screen positions count from 1 here, as on the panels.
std::string At(int column, int row, int count) {
  return pt::ScreenTextAt(column - 1, row - 1, count);
}
platform::Cell CellAt(int column, int row) {
  return platform::CellAt(column - 1, row - 1);
}
// Drops trailing blanks but keeps leading ones. On a blank row find_last_not_of gives npos, npos +
// 1 wraps to 0 and erase clears the whole string, so no message reads as "".
std::string Message() {
  std::string m = At(13, 23, 56);
  m.erase(m.find_last_not_of(' ') + 1);
  return m;
}
std::pair<int, int> Cursor() {  // column, row
  int r = 0;
  int c = 0;
  platform::GetCursorAt(c, r);
  return {c + 1, r + 1};
}

// Low byte first: the bytes 50 and 0 give 50. at() throws on a file that is too short instead of
// reading past its end.
uint16_t Word(const Bytes& b, size_t at) {
  return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

using PanelFn = void (*)();

// Every setting the panels can change, for comparing before and after.
std::vector<int> Settings() {
  // Flattened to int so that two snapshots compare with one ==. Flags count as 0 or 1 and the
  // label indent, which holds only blanks, counts by its length.
  return {BoxOutlineAttr,  BoxInsertAttr,
          ArrowAttr,       ErrorMessageAttr,
          DisplayHighAttr, DisplayLowAttr,
          MenuHighAttr,    MenuLowAttr,
          HeaderAttr,      PromptAttr,
          InfoHighAttr,    InfoLowAttr,
          ModifyAttr,      SupplyDate,
          BeepOnError,     EliminateSnow,
          UpdateClock,     LinesPerPage,
          LabelLinesDown,  static_cast<int>(LabelIndent.size()),
          LabelsAcross,    LabelSpacesAcross};
}

// Field rows of the COLOR panel, in field order (odd fields at column 32,
// even ones at column 67).
constexpr int kColorRows[] = {6,  6,  7,  7,  8,  8,  9,  9,
                              10, 10, 12, 12, 13, 13, 14, 14};

class OptionPanelsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    BuildPromptArrow();
    // The parameter file as start-up writes it; its record buffer now
    // holds the defaults.
    SaveParameters(ParameterGroups::kAll);
    ASSERT_TRUE(IoOk);
    platform::ClearScreen();
    DrawFrame();
    // Called when the program waits for a key and none is queued. The check runs before the new
    // keys are pushed, so it sees the screen the earlier keys produced; the pushed keys then let
    // the same wait go on.
    pt::SetExhaustedHandler([this] {
      if (stages_.empty()) throw KeysRanOut{};
      Stage stage = std::move(stages_.front());
      stages_.pop_front();
      if (stage.check) stage.check();
      for (const Key& k : stage.keys) pt::PushKey(k);
    });
  }
  // The handler captures this, so it is removed before the fixture is torn down and destroyed.
  void TearDown() override {
    pt::SetExhaustedHandler(nullptr);
    ProgramTest::TearDown();
  }

  // Keys to type once the program waits, after the check (if any) ran on
  // the screen as it stands then.
  void Then(std::function<void()> check, Keys keys = {}) {
    // The check runs later, inside Run, so whatever a lambda captures by reference must still be
    // alive then; the tests keep it in the scope that calls Run.
    stages_.push_back({std::move(check), std::move(keys)});
  }

  // Runs the panel on the keys; true when it returned, false when it was
  // still waiting for a key once they ran out.
  static bool Run(PanelFn panel, const Keys& keys) {
    for (const Key& k : keys) pt::PushKey(k);
    // Only KeysRanOut is caught; another exception still fails the test. After a false result the
    // panel was left in the middle of its wait.
    try {
      panel();
      return true;
    } catch (const KeysRanOut&) {
      return false;
    }
  }

  // Opened in binary so the bytes come back as stored. A file that cannot be opened gives an empty
  // vector, which is why tests assert the size of 229 before they use offsets.
  Bytes ReadFile() const {
    std::ifstream in(dir_ / kParameterFileName, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  struct Stage {
    std::function<void()> check;
    Keys keys;
  };
  // Oldest first. Tests that queue stages inside a loop clear it first, so stages left over from a
  // failed case do not reach the next one.
  std::deque<Stage> stages_;
};

// --- Painting ---------------------------------------------------------------

struct Spot {
  int column;
  int row;
  const char* text;
  int attr;  // -1: any
};

void ExpectSpots(const std::vector<Spot>& spots) {
  for (const Spot& s : spots) {
    const std::string text(s.text);
    EXPECT_EQ(At(s.column, s.row, static_cast<int>(text.size())), text)
        << "at column " << s.column << ", row " << s.row;
    if (s.attr >= 0) {
      for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        EXPECT_EQ(CellAt(s.column + i, s.row).attr, s.attr)
            << "attribute at column " << s.column + i << ", row " << s.row;
      }
    }
  }
}

TEST_F(OptionPanelsTest, ColorPanelShowsLabelsValuesBracketAndSwatches) {
  const int low = DisplayLowAttr;
  const int modify = ModifyAttr;
  const int arrow = ArrowAttr;
  const std::string arrow_text = PromptArrow;
  Then(
      [&] {
        // A colour is shown as one character: 0 to 7 as the digit, 8 to 15 as A to H, so 14 shows
        // as G and 13 as F. A role with two halves takes two fields: 0x4F shows its foreground 15
        // as H and its background 4 as 4.
        ExpectSpots({
            {27, 4, " COLOR Options Entry Panel ", HeaderAttr},
            {11, 6, "Box Outlines   ", low},
            {27, 6, arrow_text.c_str(), arrow},
            {32, 6, "4", modify},  // BoxOutlineAttr 4
            {46, 6, "Box Inserts    ", low},
            {62, 6, arrow_text.c_str(), arrow},
            {67, 6, "3", modify},
            {67, 7, "G", modify},  // ErrorMessageAttr 14
            {32, 8, "F", modify},  // DisplayHighAttr 13
            {67, 9, "3", modify},  // MenuLowAttr
            {11, 10, "Info Line-High", low},
            {46, 10, "Info Line-Low ", low},
            {32, 12, "7", modify},  // ModifyAttr 17h: light grey ...
            {67, 12, "1", modify},  // ... on blue
            {32, 13, "H", modify},  // HeaderAttr 4Fh: white ...
            {67, 13, "4", modify},  // ... on red
            {46, 14, "Prompt Bakgrnd ", low},
            {46, 15, "(COLOR: 0-7, MONO: 0 or 7)", low},
            {69, 12, "\xBF", 15},
            {69, 13, "\xC3\xC4\xC4\xC4\xC4\xBF", 15},
            {69, 14, "\xD9    \xB3", 15},
            {72, 15, "\x11\xC4\xD9", 15},
            {7, 17,
             "_0_ _1_ _2_ _3_ _4_ _5_ _6_ _7_    _A_ _B_ _C_ _D_ _E_ _F_ _G_ "
             "_H_",
             DisplayHighAttr},
        });
        EXPECT_NE(pt::RowText(20).find(
                      " Press \"F9\"-RETURN   \"F10\"-ENTER  \"Esc\"-LEAVE "),
                  std::string::npos);
        // Each swatch stands under its label in its own colour.
        for (int color = 0; color < 16; ++color) {
          // Colours 0 to 7 start at column 7 and 8 to 15 at column 42, four columns apart. Colour
          // 9 gives 42 + 4 * 1 = 46, and its label B is the middle one of three cells, at column
          // 47.
          const int column = (color < 8 ? 7 : 42) + 4 * (color % 8);
          EXPECT_EQ(At(column + 1, 17, 1)[0], "01234567ABCDEFGH"[color]);
          for (const int row : {18, 19}) {
            EXPECT_EQ(At(column, row, 4), "\xDB\xDB\xDB ")
                << "colour " << color;
            // An attribute below 16 has background 0, so the colour number itself is the attribute
            // of its swatch.
            EXPECT_EQ(CellAt(column, row).attr, color) << "colour " << color;
          }
        }
        EXPECT_EQ(Cursor(), std::make_pair(32, 6));
      },
      {kEsc});
  EXPECT_TRUE(Run(ColorPanel, {}));
}

TEST_F(OptionPanelsTest, OptionAndPrintPanelsShowLabelsValuesAndNotes) {
  const int low = DisplayLowAttr;
  const int modify = ModifyAttr;
  // Set away from the defaults, which are on, off and two blanks, so the panels must show the
  // settings in force. The indent appears as its length, 03.
  SupplyDate = false;
  EliminateSnow = true;
  LabelIndent = "   ";
  Then(
      [&] {
        ExpectSpots({
            {30, 4, " OPTION Entry Panel ", HeaderAttr},
            {14, 7, "Supply Today's Date On Add Screen   ", low},
            {52, 7, PromptArrow.c_str(), ArrowAttr},
            {57, 7, "N", modify},
            {60, 7, "(Y or N)", low},
            {14, 9, "Constantly Update Time/Date On Screen", low},
            {57, 9, "N", modify},
            {57, 11, "Y", modify},
            {14, 13, "Eliminate Snow With Some Color Cards ", low},
            {57, 13, "Y", modify},
            {60, 13, "(Y or N)", low},
            {14, 14, "(Will Slow Down Screen Displays)  ", low},
        });
        EXPECT_NE(pt::RowText(20).find(
                      " Press \"F9\"-RETURN   \"F10\"-ENTER   \"Esc\"-LEAVE "),
                  std::string::npos);
      },
      {kEsc});
  EXPECT_TRUE(Run(OptionPanel, {}));

  Then(
      [&] {
        ExpectSpots({
            {27, 4, " PRINT OPTION Entry Panel ", HeaderAttr},
            {15, 8, "Number Of Lines Per Page For Print    ", low},
            {54, 8, PromptArrow.c_str(), ArrowAttr},
            {59, 8, "66", modify},
            {62, 8, "(9 to 99)", low},
            {59, 10, "06", modify},
            {62, 10, "(6 to 99)", low},
            {59, 12, "03", modify},
            {62, 12, "(0 to 99)", low},
            {15, 14, "Number Of Labels Across               ", low},
            {59, 14, "01", modify},
            {62, 14, "(1 to 4)", low},
            {15, 16, "Number Of Spaces Label To Label Across", low},
            {59, 16, "34", modify},
            {62, 16, "(30 to 99)", low},
        });
      },
      {kEsc});
  EXPECT_TRUE(Run(PrintOptionPanel, {}));
}

// --- The COLOR panel's characters --------------------------------------------

TEST_F(OptionPanelsTest, ColorFieldsTakeTheTableCharactersOnly) {
  struct Case {
    const char* name;
    int field;
    Keys edit;
    const char* refusal;  // nullptr: accepted
    uint16_t* role;
    uint16_t value;  // the role after F10 when accepted
  };
  // The background goes into the high four bits: 3 in field 12 turns the modify colour 0x17 into
  // 0x37, and g in field 15 turns the prompt colour 0x4F into 0x4E. Refused cases give the
  // default, which must still stand after Esc.
  const std::vector<Case> cases = {
      {"small a is colour 8", 1, Text("a"), nullptr, &BoxOutlineAttr, 8},
      {"digit", 4, Text("2"), nullptr, &ErrorMessageAttr, 2},
      {"H is colour 15", 10, Text("h"), nullptr, &InfoLowAttr, 15},
      {"I refused", 1, Text("I"), "Color Number Must Be In Range Below",
       &BoxOutlineAttr, 4},
      {"blank refused", 3, Text(" "), "Color Number Must Be In Range Below",
       &ArrowAttr, 4},
      {"emptied field refused",
       2,
       {kDel},
       "Color Number Must Be In Range Below",
       &BoxInsertAttr,
       3},
      {"background 3", 12, Text("3"), nullptr, &ModifyAttr, 0x37},
      {"8 in a background refused", 12, Text("8"),
       "Background Color Must Be From 0 To 7", &ModifyAttr, 0x17},
      {"A in a background refused", 14, Text("A"),
       "Background Color Must Be From 0 To 7", &HeaderAttr, 0x4F},
      {"emptied background refused",
       16,
       {kDel},
       "Background Color Must Be From 0 To 7",
       &PromptAttr,
       0x4F},
      {"foreground half", 15, Text("g"), nullptr, &PromptAttr, 0x4E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Accepted cases change the colours in force, so each case starts from the defaults again.
    SetDefaultSettings(true);
    stages_.clear();
    // Field 12 is even, so it stands at column 67, and kColorRows[11] puts it on row 12.
    const int column = c.field % 2 == 1 ? 32 : 67;
    const int row = kColorRows[c.field - 1];
    // The closing Tab tries to leave the field, which is what makes the panel check its character.
    Keys keys = Join({ToField(c.field), c.edit, {kTab}});
    pt::ResetBeepCount();
    if (c.refusal != nullptr) {
      // The Tab was refused with one beep and the cursor stayed. F10 is typed next to show that it
      // cannot take the panel over while the field is bad.
      Then(
          [&] {
            EXPECT_EQ(Message(), c.refusal);
            EXPECT_EQ(pt::BeepCount(), 1);
            EXPECT_EQ(Cursor(),
                      std::make_pair(column, row));  // same field again
          },
          {kF10});
      // F10 in the refused field is refused again; Esc leaves.
      Then([&] { EXPECT_EQ(Message(), c.refusal); }, {kEsc});
    } else {
      // An accepted field needs three more keys: F10 takes the colours over and opens the
      // dialogue, the first Esc declines the file update and returns to the panel, the second
      // leaves the panel.
      Then(
          [&] {
            EXPECT_EQ(Message(), "");
            EXPECT_EQ(pt::BeepCount(), 0);
            EXPECT_EQ(
                At(column, row, 1)[0],
                UpperCase(std::string(1, static_cast<char>(c.edit[0].ch)))[0]);
          },
          {kF10});
      Then(nullptr, {kEsc});  // the update dialogue
      Then(nullptr, {kEsc});  // the panel again
    }
    EXPECT_TRUE(Run(ColorPanel, keys));
    EXPECT_EQ(*c.role, c.value);
  }
}

// Each half passes its own field check, so a foreground equal to its background is found only when
// F10 looks at the whole panel.
TEST_F(OptionPanelsTest, EqualHalvesSendTheCursorToTheFirstEqualPair) {
  struct Case {
    const char* name;
    Keys edits;  // from field 1
    int column, row;
  };
  // The second case makes two pairs equal, modify with 1 on 1 and header with 4 on 4; the cursor
  // must go to row 12, the modify pair, which comes first.
  const std::vector<Case> cases = {
      // Header 4Fh: its background is already 4.
      {"header", Join({ToField(13), Text("4")}), 32, 13},
      {"modify and header",
       Join({ToField(11), Text("1"), {kTab, kTab}, Text("4")}), 32, 12},
      {"prompt", Join({ToField(15), Text("4")}), 32, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDefaultSettings(true);
    stages_.clear();
    pt::ResetBeepCount();
    Then(
        [&] {
          EXPECT_EQ(Message(),
                    "Foreground And Background Colors May Not Be The Same");
          EXPECT_EQ(pt::BeepCount(), 1);
          EXPECT_EQ(Cursor(), std::make_pair(c.column, c.row));
        },
        {kEsc});
    EXPECT_TRUE(Run(ColorPanel, Join({c.edits, {kF10}})));
    EXPECT_EQ(HeaderAttr, 0x4F);
    EXPECT_EQ(ModifyAttr, 0x17);
    EXPECT_EQ(PromptAttr, 0x4F);
  }
}

// Esc in the colour panel does not check the field first: the I, which Tab and F10 refuse, causes
// neither message nor beep here. The option panel checks before it obeys Esc.
TEST_F(OptionPanelsTest, ColorEscLeavesAtOnceAndDiscardsTheEdits) {
  pt::ResetBeepCount();
  // Field 1 changed, then an I in field 2 and Esc.
  EXPECT_TRUE(Run(ColorPanel, Join({Text("1"), {kTab}, Text("I"), {kEsc}})));
  EXPECT_EQ(BoxOutlineAttr, 4);
  EXPECT_EQ(BoxInsertAttr, 3);
  EXPECT_EQ(Message(), "");
  EXPECT_EQ(pt::BeepCount(), 0);
  EXPECT_FALSE(ReturnToMain);
}

// --- Moving between fields ---------------------------------------------------

TEST_F(OptionPanelsTest, KeysMoveBetweenFieldsAndWrap) {
  struct Case {
    const char* name;
    PanelFn panel;
    int from;  // field number
    Key key;
    int column, row;  // where the cursor then stands
  };
  // Up and Down keep to their column of the colour panel and wrap at its ends: up from field 1
  // lands in field 15 on row 14, and down from field 10 in field 12, past row 11, which has no
  // fields. Tab, Enter and Shift-Tab go by field number.
  const std::vector<Case> cases = {
      {"color up from 1", ColorPanel, 1, kUp, 32, 14},
      {"color up from 2", ColorPanel, 2, kUp, 67, 14},
      {"color up from 9", ColorPanel, 9, kUp, 32, 9},
      {"color down from 15", ColorPanel, 15, kDown, 32, 6},
      {"color down from 16", ColorPanel, 16, kDown, 67, 6},
      {"color down from 10", ColorPanel, 10, kDown, 67, 12},
      {"color tab from 16", ColorPanel, 16, kTab, 32, 6},
      {"color enter from 5", ColorPanel, 5, kEnter, 67, 8},
      {"color shift-tab from 1", ColorPanel, 1, kShiftTab, 67, 14},
      {"option down from 1", OptionPanel, 1, kDown, 57, 9},
      {"option down from 4", OptionPanel, 4, kDown, 57, 7},
      {"option up from 1", OptionPanel, 1, kUp, 57, 13},
      {"option shift-tab from 3", OptionPanel, 3, kShiftTab, 57, 9},
      {"print up from 1", PrintOptionPanel, 1, kUp, 59, 16},
      {"print down from 5", PrintOptionPanel, 5, kDown, 59, 8},
      {"print tab from 2", PrintOptionPanel, 2, kTab, 59, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stages_.clear();
    Then([&] { EXPECT_EQ(Cursor(), std::make_pair(c.column, c.row)); }, {kEsc});
    EXPECT_TRUE(Run(c.panel, Join({ToField(c.from), {c.key}})));
  }
}

// --- F9
// ------------------------------------------------------------------------

TEST_F(OptionPanelsTest, F9InAnyFieldReturnsToMainWithoutTakingOver) {
  // With these three off and BeepOnError on by default, each answer typed into the option panel
  // differs from the setting, so a wrong takeover would show in Settings.
  EliminateSnow = false;
  UpdateClock = false;
  SupplyDate = false;
  struct Case {
    const char* name;
    PanelFn panel;
    std::vector<std::string> typed;  // a valid change of each field
  };
  const std::vector<Case> cases = {
      {"color", ColorPanel, std::vector<std::string>(16, "2")},
      {"option", OptionPanel, {"Y", "Y", "N", "Y"}},
      {"print", PrintOptionPanel, {"30", "30", "30", "2", "30"}},
  };
  const std::vector<int> before = Settings();
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.typed.size(); ++i) {
      const int field = static_cast<int>(i) + 1;
      SCOPED_TRACE(std::string(c.name) + " field " + std::to_string(field));
      ReturnToMain = false;
      EXPECT_TRUE(
          Run(c.panel, Join({ToField(field), Replace(c.typed[i]), {kF9}})));
      EXPECT_TRUE(ReturnToMain);
      EXPECT_EQ(Settings(), before);
    }
  }
}

// --- F10 and the update dialogue
// ------------------------------------------------

TEST_F(OptionPanelsTest, ColorF10ThenEscKeepsTheColoursButNotTheFile) {
  const Bytes file = ReadFile();
  ASSERT_EQ(file.size(), 229U);
  // Box outlines blue, header yellow on green.
  const Keys edits =
      Join({Text("1"), ToField(13), Text("g"), {kTab}, Text("2")});
  // F10 was obeyed and the dialogue waits. The frame corners carry the new outline colour 1, and
  // so does the dialogue's own box, which runs from column 20, row 11 to column 60, row 13.
  Then(
      [&] {
        // The whole frame was painted again in the new colours at once.
        EXPECT_EQ(CellAt(1, 1).ch, 201);
        EXPECT_EQ(CellAt(1, 1).attr, 1);
        EXPECT_EQ(CellAt(80, 24).attr, 1);
        EXPECT_EQ(At(35, 2, 8), "RUV-BASE");
        EXPECT_EQ(At(1, 6, 80), std::string(80, ' '));  // the panel is gone
        EXPECT_EQ(CellAt(20, 11).ch, 201);
        EXPECT_EQ(CellAt(60, 13).ch, 188);
        EXPECT_EQ(CellAt(20, 11).attr, 1);
        EXPECT_EQ(CellAt(21, 12).attr, 0);
        EXPECT_EQ(At(28, 12, 24), "Colors Have Been Updated");
        EXPECT_EQ(CellAt(28, 12).attr, DisplayHighAttr);
        EXPECT_NE(
            pt::RowText(20).find(" Press \"ENTER\"-UPDATE PARAMETER FILE   "
                                 "\"Esc\"-LEAVE "),
            std::string::npos);
        EXPECT_EQ(CellAt(50, 21).attr, PromptAttr);
      },
      {Ext(scan::kF1)});
  // A function key and a plain letter are both refused and the dialogue goes on waiting. The
  // message begins with a blank, which Message keeps.
  Then([&] { EXPECT_EQ(Message(), " Invalid Key .. Please Re-Enter"); },
       {Key{'x', 0}});
  Then([&] { EXPECT_EQ(Message(), " Invalid Key .. Please Re-Enter"); },
       {kEsc});
  Then(
      [&] {
        // The panel again, with the values now in force; the header in its
        // new colours.
        EXPECT_EQ(At(27, 4, 27), " COLOR Options Entry Panel ");
        EXPECT_EQ(CellAt(27, 4).attr, 0x2E);
        EXPECT_EQ(At(32, 6, 1), "1");
        EXPECT_EQ(At(32, 13, 1), "G");
        EXPECT_EQ(At(67, 13, 1), "2");
        EXPECT_EQ(Cursor(), std::make_pair(32, 6));
      },
      {kEsc});
  EXPECT_TRUE(Run(ColorPanel, Join({edits, {kF10}})));
  // Declining the file update does not undo the takeover: the new colours stay in force in the
  // running program while the file keeps the old ones.
  EXPECT_EQ(BoxOutlineAttr, 1);
  EXPECT_EQ(HeaderAttr, 0x2E);
  EXPECT_EQ(ReadFile(), file);
}

TEST_F(OptionPanelsTest, EnterInTheDialogueWritesTheGroupOfThePanel) {
  pt::ResetBeepCount();
  Then([&] { EXPECT_EQ(At(28, 12, 25), "Options Have Been Updated"); },
       {kEnter});
  Then(
      [&] {
        EXPECT_EQ(Message(), "Parameter File Updated");
        EXPECT_EQ(pt::BeepCount(), 0);
        EXPECT_EQ(At(57, 7, 1), "N");  // the panel again, with the new values
        EXPECT_EQ(At(57, 13, 1), "Y");
      },
      {kEsc});
  // SupplyDate off, EliminateSnow on.
  EXPECT_TRUE(
      Run(OptionPanel, Join({Text("n"), ToField(4), Text("y"), {kF10}})));
  EXPECT_FALSE(SupplyDate);
  EXPECT_TRUE(EliminateSnow);
  EXPECT_TRUE(BeepOnError);
  EXPECT_FALSE(UpdateClock);
  const Bytes file = ReadFile();
  ASSERT_EQ(file.size(), 229U);
  // The file order is not the panel order: the clock option is field 2 on the panel but byte 35,
  // the last of the four, in the file.
  EXPECT_EQ(file[32], 'N');  // SupplyDate
  EXPECT_EQ(file[33], 'Y');  // BeepOnError
  EXPECT_EQ(file[34], 'Y');  // EliminateSnow
  EXPECT_EQ(file[35], 'N');  // UpdateClock
}

TEST_F(OptionPanelsTest, TheClockOptionShowsAtOnce) {
  pt::SetClock(platform::DateTime{1990, 3, 5, 9, 30, 0, 0});
  // The frame was drawn before the clock was moved and UpdateClock is off, so the old time must
  // still stand; otherwise the last check would prove nothing.
  ASSERT_EQ(At(58, 2, 21), "March 05,1990 02:07pm");
  // With the clock kept current every wait polls for keys, so the keys go
  // in before the panel runs.
  EXPECT_TRUE(
      Run(OptionPanel, Join({ToField(2), Text("Y"), {kF10, kEsc, kEsc}})));
  EXPECT_TRUE(UpdateClock);
  EXPECT_EQ(At(58, 2, 21), "March 05,1990 09:30am");
}

TEST_F(OptionPanelsTest, ColoursNotWrittenStayOldWhenPrintOptionsAreWritten) {
  Then(nullptr, {kEsc});  // the update dialogue: file not updated
  Then(nullptr, {kEsc});  // the panel again
  EXPECT_TRUE(Run(ColorPanel, Join({Text("1"), {kF10}})));
  ASSERT_EQ(BoxOutlineAttr, 1);

  // A marker on the top line of the frame; PutCellAt counts from 0, so it reads back at column 41,
  // row 1. A repaint of the whole frame, as after a colour change, would wipe it out.
  platform::PutCellAt(40, 0, platform::Cell{'#', 7});
  Then(
      [&] {
        // The PRINT OPTION dialogue blanks only the work area.
        EXPECT_EQ(At(41, 1, 1), "#");
        EXPECT_EQ(At(28, 12, 25), "Options Have Been Updated");
      },
      {kEnter});
  Then([&] { EXPECT_EQ(Message(), "Parameter File Updated"); }, {kEsc});
  EXPECT_TRUE(Run(PrintOptionPanel, Join({Replace("50"), {kF10}})));
  const Bytes file = ReadFile();
  ASSERT_EQ(file.size(), 229U);
  // The print save refreshes only the print numbers in the record buffer. The colours written are
  // those the buffer got in SetUp, so the declined change to 1 does not slip into the file.
  EXPECT_EQ(Word(file, 0), 4);    // BoxOutlineAttr as the file held it
  EXPECT_EQ(Word(file, 38), 50);  // LinesPerPage
}

TEST_F(OptionPanelsTest, AFailedWriteIsReportedAndTheSettingsStay) {
  fs::remove(dir_ / kParameterFileName);
  // A directory of the same name stands in the way, so opening the file for writing fails.
  fs::create_directory(dir_ / kParameterFileName);  // cannot be created
  pt::ResetBeepCount();
  Then(
      [&] {
        EXPECT_EQ(Message(), "Error Updating Parameter File");
        EXPECT_EQ(pt::BeepCount(), 1);
      },
      {kEsc});
  EXPECT_TRUE(Run(PrintOptionPanel, Join({Replace("20"), {kF10, kEnter}})));
  // F10 takes the settings over before the dialogue offers to write the file, so a failed write
  // does not bring the old value back.
  EXPECT_EQ(LinesPerPage, 20);
}

TEST_F(OptionPanelsTest, OptionF10DetectsTheVideoAgain) {
  // Detected as colour before the terminal is switched below. The stored mode becomes 7,
  // monochrome text, only if F10 in the panel detects again.
  ASSERT_EQ(Video().mode, 3);
  pt::SetColorTerminal(false);
  EXPECT_TRUE(
      Run(OptionPanel, Join({ToField(4), Text("Y"), {kF10, kEsc, kEsc}})));
  EXPECT_TRUE(EliminateSnow);
  EXPECT_EQ(Video().mode, 7);
}

// --- The OPTION panel's check
// ------------------------------------------------------

TEST_F(OptionPanelsTest, OptionFieldsTakeYOrNOnlyBeforeEscIsObeyed) {
  struct Case {
    const char* name;
    Keys edit;
  };
  const std::vector<Case> cases = {
      {"X", Text("X")},
      {"blank", Text(" ")},
      {"emptied", {kDel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stages_.clear();
    pt::ResetBeepCount();
    const std::vector<int> before = Settings();
    // The Esc typed in the bad field has been refused and the cursor is still in field 3. F9 is
    // tried next and must be refused as well.
    Then(
        [&] {
          EXPECT_EQ(Message(), "Select Y or N");
          EXPECT_EQ(pt::BeepCount(), 1);
          EXPECT_EQ(Cursor(), std::make_pair(57, 11));
        },
        {kF9});
    // The n mends the field, so the Esc after it is obeyed. As Esc discards the edits, BeepOnError
    // does not take the n.
    Then([&] { EXPECT_EQ(Message(), "Select Y or N"); },
         Join({Text("n"), {kEsc}}));
    EXPECT_TRUE(Run(OptionPanel, Join({ToField(3), c.edit, {kEsc}})));
    EXPECT_FALSE(ReturnToMain);
    EXPECT_EQ(Settings(), before);
  }
}

// --- The PRINT OPTION panel's check
// ----------------------------------------------

TEST_F(OptionPanelsTest, PrintFieldsAreRewrittenWithTwoDigitsAndRangeChecked) {
  struct Case {
    const char* name;
    int field;
    const char* typed;
    const char* shown;    // the field after leaving it
    const char* refusal;  // nullptr: accepted
  };
  // Leaving a field rewrites it as two digits even when it is then refused: "x1" does not read as
  // a number and becomes 00, which is below 9. An emptied field becomes 00 too, and that is in
  // range for the indent.
  const std::vector<Case> cases = {
      {"5 lines per page", 1, "5", "05", "Select 9 to 99"},
      {"9 lines per page", 1, "9", "09", nullptr},
      {"leading blank", 1, " 9", "09", nullptr},
      {"not a number", 1, "x1", "00", "Select 9 to 99"},
      {"5 lines down", 2, "5", "05", "Select 6 to 99"},
      {"indent 0", 3, "0", "00", nullptr},
      {"emptied indent", 3, "", "00", nullptr},
      {"0 across", 4, "0", "00", "Select 1 to 4"},
      {"5 across", 4, "5", "05", "Select 1 to 4"},
      {"4 across", 4, "4", "04", nullptr},
      {"29 spaces across", 5, "29", "29", "Select 30 to 99"},
      {"99 spaces across", 5, "99", "99", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stages_.clear();
    pt::ResetBeepCount();
    const int row = 6 + 2 * c.field;
    // A refused field is mended before Esc: with 2 for the labels across, where 30 would be too
    // large, and with 30 elsewhere. Accepted cases have moved to the next field and leave by F9.
    Then(
        [&] {
          EXPECT_EQ(At(59, row, 2), c.shown);
          EXPECT_EQ(CellAt(59, row).attr, ModifyAttr);
          EXPECT_EQ(CellAt(60, row).attr, ModifyAttr);
          if (c.refusal != nullptr) {
            EXPECT_EQ(Message(), c.refusal);
            EXPECT_EQ(pt::BeepCount(), 1);
            EXPECT_EQ(Cursor(), std::make_pair(59, row));
          } else {
            EXPECT_EQ(Message(), "");
            EXPECT_EQ(pt::BeepCount(), 0);
          }
        },
        c.refusal != nullptr
            ? Join({Replace(c.field == 4 ? "2" : "30"), {kEsc}})
            : Keys{kF9});
    EXPECT_TRUE(Run(PrintOptionPanel,
                    Join({ToField(c.field), Replace(c.typed), {kTab}})));
  }
}

TEST_F(OptionPanelsTest, AnIndentOf95GivesEightyBlanksShownAs80NextTime) {
  // The panel accepts 0 to 99, but the indent holds at most 80 blanks; 95 passes the field check
  // and is cut when F10 takes it over.
  EXPECT_TRUE(Run(PrintOptionPanel,
                  Join({ToField(3), Replace("95"), {kF10, kEsc, kEsc}})));
  EXPECT_EQ(LabelIndent, std::string(80, ' '));
  EXPECT_EQ(LinesPerPage, 66);
  EXPECT_EQ(LabelLinesDown, 6);
  EXPECT_EQ(LabelsAcross, 1);
  EXPECT_EQ(LabelSpacesAcross, 34);
  Then([&] { EXPECT_EQ(At(59, 12, 2), "80"); }, {kEsc});
  EXPECT_TRUE(Run(PrintOptionPanel, {}));
}

TEST_F(OptionPanelsTest, PrintF10TakesOverEveryNumber) {
  // Each value differs from its default, so a number that was not taken over would show below. The
  // last two Esc keys leave the dialogue and then the panel.
  EXPECT_TRUE(Run(PrintOptionPanel, Join({Replace("60"),
                                          {kTab},
                                          Replace("9"),
                                          {kTab},
                                          Replace("5"),
                                          {kTab},
                                          Replace("3"),
                                          {kTab},
                                          Replace("40"),
                                          {kF10, kEsc, kEsc}})));
  EXPECT_EQ(LinesPerPage, 60);
  EXPECT_EQ(LabelLinesDown, 9);
  EXPECT_EQ(LabelIndent, std::string(5, ' '));
  EXPECT_EQ(LabelsAcross, 3);
  EXPECT_EQ(LabelSpacesAcross, 40);
}

}  // namespace
