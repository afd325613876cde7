#include "config/panels/option_panels.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/app_state.h"
#include "base/text.h"
#include "config/state/parameter_file.h"
#include "config/state/settings.h"
#include "platform/io_status.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/field_editor.h"
#include "screen/ui/frame.h"

namespace {

constexpr int kHeadingRow = 4;
constexpr int kLegendRow = 21;
constexpr uint8_t kTerminalAttr = 7;  // the terminal's normal text colour
constexpr uint8_t kWhite = 15;
constexpr char kCheckFailed = '!';  // FieldKey after a refused field

// A colour number as the COLOR panel shows it: 0-7, then A-H for 8-15.
constexpr std::string_view kColorDigits = "01234567ABCDEFGH";

using FieldTexts = std::vector<std::string>;

// One field of a panel: where its label, arrow and text stand, the note
// behind it, and what it accepts.
struct PanelField {
  int row;
  int label_column;
  int arrow_column;
  int field_column;
  const char* label;
  const char* note;  // nullptr: no note
  // One of these characters, or, when nullptr, a number from low to high.
  const char* accepts;
  int low;
  int high;
  const char* refusal;  // the message for anything else
};

struct Panel {
  const char* heading;
  std::span<const PanelField> fields;
  int max_length;
  FieldCase mode;
  int note_column;
  int vertical_step;      // cursor up/down move this many fields, wrapping
  bool esc_before_check;  // Esc leaves even with a wrong value in the field
  const char* legend;
  void (*fill)(FieldTexts& texts);
  void (*paint_extras)();  // nullptr: nothing beyond the fields
  // Takes the values over into the working settings. Returns 0, or the
  // field to edit again when the values cannot be taken over (its message
  // is then shown).
  int (*take_over)(const FieldTexts& texts);
  bool repaint_frame;  // the update dialogue repaints the whole frame
  const char* updated_text;
  ParameterGroups groups;  // what SaveParameters writes
};

// Writes bytes at (column, row) through the terminal's own output in the
// given colour, then sets its colour back to light grey.
void WriteThroughTerminal(std::string_view text, int column, int row,
                          uint8_t color) {
  platform::SetCursorAt(column - 1, row - 1);
  platform::SetTextAttr(color);
  platform::WriteText(text);
  platform::SetTextAttr(kTerminalAttr);
}

// The text read as a whole number: leading blanks are skipped, and a text
// that is not a number (no digits, or anything but digits after them)
// counts as 0. Fields hold at most two characters.
int NumberOf(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  int value = 0;
  for (size_t i = first; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Checks the field as the user leaves it; returns the refusal, or nullptr.
// A number field is rewritten with two digits, in range or not.
//
// An emptied one-character field (Del, Backspace, F6, Ctrl-End) is refused
// like a wrong character, so that nothing the user did not type is ever
// taken over.
const char* CheckField(const PanelField& field, std::string& text) {
  if (field.accepts != nullptr) {
    const std::string_view accepts(field.accepts);
    if (text.empty() || accepts.find(text[0]) == std::string_view::npos) {
      return field.refusal;
    }
    return nullptr;
  }
  const int value = NumberOf(text);
  text = IntToText(static_cast<uint32_t>(value), 2, '0');
  WriteAt(text, field.field_column, field.row, Attr(ModifyAttr));
  if (value < field.low || value > field.high) return field.refusal;
  return nullptr;
}

void PaintPanel(const Panel& panel, const FieldTexts& texts) {
  ClearRows(kHeadingRow, kLegendRow);
  ShowHeading(panel.heading, kHeadingRow, Attr(HeaderAttr));
  const std::string blanks(static_cast<size_t>(panel.max_length), ' ');
  for (size_t i = 0; i < panel.fields.size(); ++i) {
    const PanelField& f = panel.fields[i];
    WriteAt(f.label, f.label_column, f.row, Attr(DisplayLowAttr));
    WriteAt(PromptArrow, f.arrow_column, f.row, Attr(ArrowAttr));
    WriteAt(blanks, f.field_column, f.row, Attr(ModifyAttr));
    WriteAt(texts[i], f.field_column, f.row, Attr(ModifyAttr));
    if (f.note != nullptr) {
      WriteAt(f.note, panel.note_column, f.row, Attr(DisplayLowAttr));
    }
  }
  if (panel.paint_extras != nullptr) panel.paint_extras();
  ShowKeyLegend(panel.legend, kLegendRow);
}

// After F10: confirms the change and offers to write the parameter file.
void UpdateDialogue(const Panel& panel) {
  if (panel.repaint_frame) {
    platform::SetTextAttr(kTerminalAttr);
    platform::ClearScreen();
    DrawFrame();
    DrawBox(20, 11, 60, 13, Attr(BoxOutlineAttr), 0, 1);
  } else {
    ShowWorkBox(20, 11, 60, 13);
  }
  WriteCentered(panel.updated_text, 12, Attr(DisplayHighAttr));
  ShowKeyLegend("\"ENTER\"-UPDATE PARAMETER FILE   \"Esc\"-LEAVE", kLegendRow);
  if (ReadEnterOrEsc() != kFieldKeyEnter) return;
  SaveParameters(panel.groups);
  if (IoOk) {
    ShowMessage("Parameter File Updated", false);
  } else {
    ShowMessage("Error Updating Parameter File", true);
  }
}

// The loop all three panels share.
void RunPanel(const Panel& panel) {
  const int count = static_cast<int>(panel.fields.size());
  for (;;) {
    FieldTexts texts(panel.fields.size());
    panel.fill(texts);
    PaintPanel(panel, texts);
    int index = 1;
    FieldKey = ' ';
    bool repaint = false;
    while (!repaint) {
      const PanelField& field = panel.fields[static_cast<size_t>(index - 1)];
      std::string& text = texts[static_cast<size_t>(index - 1)];
      EditField(text, panel.max_length, field.field_column, field.row, FieldKey,
                panel.mode);
      if (panel.esc_before_check && FieldKey == kFieldKeyEsc) return;
      if (const char* refusal = CheckField(field, text)) {
        ShowMessage(refusal, true);
        FieldKey = kCheckFailed;
        continue;
      }
      switch (FieldKey) {
        case kFieldKeyTab:
        case kFieldKeyEnter:
          index = index % count + 1;
          break;
        case kFieldKeyShiftTab:
          index = index == 1 ? count : index - 1;
          break;
        case kFieldKeyDown:
          index += panel.vertical_step;
          if (index > count) index -= count;
          break;
        case kFieldKeyUp:
          index -= panel.vertical_step;
          if (index < 1) index += count;
          break;
        case kFieldKeyF9:
          ReturnToMain = true;
          return;
        case kFieldKeyEsc:
          return;
        case kFieldKeyF10:
          if (const int again = panel.take_over(texts); again != 0) {
            index = again;
            FieldKey = kCheckFailed;
          } else {
            UpdateDialogue(panel);
            repaint = true;
          }
          break;
        default:
          ShowInvalidKey();
          break;
      }
    }
  }
}

// --- COLOR Options Entry Panel ---------------------------------------------

constexpr const char* kColorRange = "Color Number Must Be In Range Below";
constexpr const char* kBackgroundRange = "Background Color Must Be From 0 To 7";

constexpr PanelField ColorField(int row, bool right, const char* label,
                                bool background) {
  return PanelField{.row = row,
                    .label_column = right ? 46 : 11,
                    .arrow_column = right ? 62 : 27,
                    .field_column = right ? 67 : 32,
                    .label = label,
                    .note = nullptr,
                    .accepts = background ? "01234567" : "01234567ABCDEFGH",
                    .low = 0,
                    .high = 0,
                    .refusal = background ? kBackgroundRange : kColorRange};
}

constexpr PanelField kColorFields[] = {
    ColorField(6, false, "Box Outlines   ", false),
    ColorField(6, true, "Box Inserts    ", false),
    ColorField(7, false, "Arrows         ", false),
    ColorField(7, true, "Error Messages ", false),
    ColorField(8, false, "Display-High   ", false),
    ColorField(8, true, "Display-Low    ", false),
    ColorField(9, false, "Menus-High     ", false),
    ColorField(9, true, "Menus-Low      ", false),
    ColorField(10, false, "Info Line-High", false),
    ColorField(10, true, "Info Line-Low ", false),
    ColorField(12, false, "Modify Forgrnd ", false),
    ColorField(12, true, "Modify Bakgrnd ", true),
    ColorField(13, false, "Header Forgrnd ", false),
    ColorField(13, true, "Header Bakgrnd ", true),
    ColorField(14, false, "Prompt Forgrnd ", false),
    ColorField(14, true, "Prompt Bakgrnd ", true),
};

// Which part of a colour role a field of the COLOR panel holds.
enum class Half { kWhole, kForeground, kBackground };

struct ColorBinding {
  uint16_t* role;
  Half half;
};

// In field order; the foreground half of a role comes before its
// background half.
constexpr ColorBinding kColorBindings[] = {
    {&BoxOutlineAttr, Half::kWhole},  {&BoxInsertAttr, Half::kWhole},
    {&ArrowAttr, Half::kWhole},       {&ErrorMessageAttr, Half::kWhole},
    {&DisplayHighAttr, Half::kWhole}, {&DisplayLowAttr, Half::kWhole},
    {&MenuHighAttr, Half::kWhole},    {&MenuLowAttr, Half::kWhole},
    {&InfoHighAttr, Half::kWhole},    {&InfoLowAttr, Half::kWhole},
    {&ModifyAttr, Half::kForeground}, {&ModifyAttr, Half::kBackground},
    {&HeaderAttr, Half::kForeground}, {&HeaderAttr, Half::kBackground},
    {&PromptAttr, Half::kForeground}, {&PromptAttr, Half::kBackground},
};
static_assert(std::size(kColorBindings) == std::size(kColorFields));

// The foreground fields of the two-colour roles, in the order their pairs
// are checked: Modify, Header, Prompt. The background field follows each.
constexpr int kColorPairs[] = {11, 13, 15};

void FillColors(FieldTexts& texts) {
  for (size_t i = 0; i < std::size(kColorBindings); ++i) {
    const ColorBinding& b = kColorBindings[i];
    const unsigned value =
        b.half == Half::kBackground ? *b.role / 16U : *b.role;
    texts[i] = std::string(1, kColorDigits[value % 16]);
  }
}

// The colour number of a checked field.
uint16_t ColorNumber(const std::string& text) {
  const size_t position = text.empty() ? 0 : kColorDigits.find(text[0]);
  return static_cast<uint16_t>(position == std::string_view::npos ? 0
                                                                  : position);
}

int TakeOverColors(const FieldTexts& texts) {
  for (const int fore : kColorPairs) {
    if (texts[static_cast<size_t>(fore - 1)] ==
        texts[static_cast<size_t>(fore)]) {
      ShowMessage("Foreground And Background Colors May Not Be The Same", true);
      return fore;
    }
  }
  for (size_t i = 0; i < std::size(kColorBindings); ++i) {
    const ColorBinding& b = kColorBindings[i];
    const uint16_t number = ColorNumber(texts[i]);
    if (b.half == Half::kBackground) {
      *b.role = static_cast<uint16_t>(*b.role + 16 * number);
    } else {
      *b.role = number;
    }
  }
  return 0;
}

// The range note, the bracket that joins the background fields to it, and
// the sample row with a swatch of every colour beneath its label.
void PaintColorExtras() {
  WriteAt("(COLOR: 0-7, MONO: 0 or 7)", 46, 15, Attr(DisplayLowAttr));
  WriteThroughTerminal("\xBF", 69, 12, kWhite);
  WriteThroughTerminal("\xC3\xC4\xC4\xC4\xC4\xBF", 69, 13, kWhite);
  WriteThroughTerminal("\xD9    \xB3", 69, 14, kWhite);
  WriteThroughTerminal("\x11\xC4\xD9", 72, 15, kWhite);
  WriteAt("_0_ _1_ _2_ _3_ _4_ _5_ _6_ _7_    _A_ _B_ _C_ _D_ _E_ _F_ _G_ _H_",
          7, 17, Attr(DisplayHighAttr));
  for (int color = 0; color < 16; ++color) {
    const int column = (color < 8 ? 7 : 42) + 4 * (color % 8);
    for (const int row : {18, 19}) {
      WriteThroughTerminal("\xDB\xDB\xDB", column, row,
                           static_cast<uint8_t>(color));
    }
  }
}

constexpr Panel kColorPanel = {
    .heading = " COLOR Options Entry Panel ",
    .fields = kColorFields,
    .max_length = 1,
    .mode = FieldCase::kUpper,
    .note_column = 0,
    .vertical_step = 2,
    .esc_before_check = true,
    .legend = "\"F9\"-RETURN   \"F10\"-ENTER  \"Esc\"-LEAVE",
    .fill = FillColors,
    .paint_extras = PaintColorExtras,
    .take_over = TakeOverColors,
    .repaint_frame = true,
    .updated_text = "Colors Have Been Updated",
    .groups = ParameterGroups::kColors,
};

// --- OPTION Entry Panel ----------------------------------------------------

constexpr PanelField OptionField(int row, const char* label) {
  return PanelField{.row = row,
                    .label_column = 14,
                    .arrow_column = 52,
                    .field_column = 57,
                    .label = label,
                    .note = "(Y or N)",
                    .accepts = "YN",
                    .low = 0,
                    .high = 0,
                    .refusal = "Select Y or N"};
}

constexpr PanelField kOptionFields[] = {
    OptionField(7, "Supply Today's Date On Add Screen   "),
    OptionField(9, "Constantly Update Time/Date On Screen"),
    OptionField(11, "Sound Beep With Error Messages       "),
    OptionField(13, "Eliminate Snow With Some Color Cards "),
};

std::string YesNo(bool on) { return on ? "Y" : "N"; }

void FillOptions(FieldTexts& texts) {
  texts[0] = YesNo(SupplyDate);
  texts[1] = YesNo(UpdateClock);
  texts[2] = YesNo(BeepOnError);
  texts[3] = YesNo(EliminateSnow);
}

int TakeOverOptions(const FieldTexts& texts) {
  SupplyDate = texts[0] == "Y";
  EliminateSnow = texts[3] == "Y";
  DetectVideo();
  BeepOnError = texts[2] == "Y";
  UpdateClock = texts[1] == "Y";
  return 0;
}

void PaintOptionExtras() {
  WriteAt("(Will Slow Down Screen Displays)  ", 14, 14, Attr(DisplayLowAttr));
}

constexpr Panel kOptionPanel = {
    .heading = " OPTION Entry Panel ",
    .fields = kOptionFields,
    .max_length = 1,
    .mode = FieldCase::kUpper,
    .note_column = 60,
    .vertical_step = 1,
    .esc_before_check = false,
    .legend = "\"F9\"-RETURN   \"F10\"-ENTER   \"Esc\"-LEAVE",
    .fill = FillOptions,
    .paint_extras = PaintOptionExtras,
    .take_over = TakeOverOptions,
    .repaint_frame = true,
    .updated_text = "Options Have Been Updated",
    .groups = ParameterGroups::kOptions,
};

// --- PRINT OPTION Entry Panel ----------------------------------------------

constexpr PanelField PrintField(int row, const char* label, const char* note,
                                int low, int high, const char* refusal) {
  return PanelField{.row = row,
                    .label_column = 15,
                    .arrow_column = 54,
                    .field_column = 59,
                    .label = label,
                    .note = note,
                    .accepts = nullptr,
                    .low = low,
                    .high = high,
                    .refusal = refusal};
}

constexpr PanelField kPrintFields[] = {
    PrintField(8, "Number Of Lines Per Page For Print    ", "(9 to 99)", 9, 99,
               "Select 9 to 99"),
    PrintField(10, "Number Of Lines Label To Label Down   ", "(6 to 99)", 6, 99,
               "Select 6 to 99"),
    PrintField(12, "Number Of Spaces To Indent For Labels ", "(0 to 99)", 0, 99,
               "Select 0 to 99"),
    PrintField(14, "Number Of Labels Across               ", "(1 to 4)", 1, 4,
               "Select 1 to 4"),
    PrintField(16, "Number Of Spaces Label To Label Across", "(30 to 99)", 30,
               99, "Select 30 to 99"),
};

std::string TwoDigits(size_t value) {
  return IntToText(static_cast<uint32_t>(value), 2, '0');
}

void FillPrintOptions(FieldTexts& texts) {
  texts[0] = TwoDigits(LinesPerPage);
  texts[1] = TwoDigits(LabelLinesDown);
  texts[2] = TwoDigits(LabelIndent.size());
  texts[3] = TwoDigits(LabelsAcross);
  texts[4] = TwoDigits(LabelSpacesAcross);
}

int TakeOverPrintOptions(const FieldTexts& texts) {
  LinesPerPage = static_cast<uint16_t>(NumberOf(texts[0]));
  LabelLinesDown = static_cast<uint16_t>(NumberOf(texts[1]));
  LabelIndent.assign(
      static_cast<size_t>(std::min(NumberOf(texts[2]), kMaxLabelIndent)), ' ');
  LabelsAcross = static_cast<uint16_t>(NumberOf(texts[3]));
  LabelSpacesAcross = static_cast<uint16_t>(NumberOf(texts[4]));
  return 0;
}

constexpr Panel kPrintOptionPanel = {
    .heading = " PRINT OPTION Entry Panel ",
    .fields = kPrintFields,
    .max_length = 2,
    .mode = FieldCase::kAsTyped,
    .note_column = 62,
    .vertical_step = 1,
    .esc_before_check = false,
    .legend = "\"F9\"-RETURN   \"F10\"-ENTER   \"Esc\"-LEAVE",
    .fill = FillPrintOptions,
    .paint_extras = nullptr,
    .take_over = TakeOverPrintOptions,
    .repaint_frame = false,
    .updated_text = "Options Have Been Updated",
    .groups = ParameterGroups::kPrint,
};

}  // namespace

void ColorPanel() { RunPanel(kColorPanel); }
void OptionPanel() { RunPanel(kOptionPanel); }
void PrintOptionPanel() { RunPanel(kPrintOptionPanel); }
