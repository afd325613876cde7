#include "output/panels/labels.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "config/state/settings.h"
#include "output/panels/esc_poll.h"
#include "output/panels/print_list.h"
#include "output/state/label_text.h"
#include "output/state/output_run.h"
#include "platform/io_status.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"

namespace {

constexpr size_t kSingleWidth = 80;
constexpr int kMaxAcross = 4;
constexpr char kEscKey = 27;
constexpr char kEnterKey = 13;

// Prints the blank lines between the text of one label and the next.
bool PrintLabelGap() {
  return PrintBlankLines(LabelLinesDown - kLabelTextLines);
}

// Prints a row of count labels side by side, then the gap; false when a
// line failed.
bool PrintLabelRow(const LabelText* labels, int count) {
  const size_t spacing = LabelSpacesAcross;
  std::string row;
  for (int line = 0; line < kLabelTextLines; ++line) {
    row = LabelIndent;
    for (int p = 0; p < count; ++p) {
      const std::string& text = labels[p][line];
      if (text.size() > spacing) {
        row += text.substr(0, spacing - 1);
        row += ' ';
      } else {
        row += text;
      }
      if (p + 1 < LabelsAcross && text.size() < spacing) {
        row.append(spacing - text.size(), ' ');
      }
    }
    PrintLine(std::string_view(row).substr(0, kLabelRowWidth));
    if (!IoOk) return false;
  }
  return PrintLabelGap();
}

// Prints two alignment labels; false when a line failed.
bool PrintAlignmentLabels(const std::string& alignment) {
  ShowWorkBox(15, 11, 65, 13);
  WriteCentered("Alignment Labels Now Being Printed", 12,
                Attr(DisplayHighAttr));
  for (int label = 0; label < 2; ++label) {
    for (int line = 0; line < kLabelTextLines; ++line) {
      PrintLine(alignment);
      if (!IoOk) return false;
    }
    if (!PrintLabelGap()) return false;
  }
  return true;
}

// The alignment stage: true when the user goes on to print with Enter.
bool AlignLabels() {
  const std::string alignment = AlignmentLine();
  for (;;) {
    const bool printed = PrintAlignmentLabels(alignment);
    // Each pair of alignment labels is a job of its own, so that it
    // reaches the printer while the user looks at it.
    EndPrintRun();
    if (!printed || !IoOk) return false;
    ClearRows(4, 21);
    ShowKeyLegend(
        "\"A\"-Alignment Labels   \"ENTER\"-Begin Print   \"Esc\"-Leave", 21);
    for (;;) {
      char key = ' ';
      ReadMenuKey(key, MenuKeyMode::kNoReturn);
      if (key == kEscKey) return false;
      if (key == kEnterKey) return true;
      if (key == 'A' || key == 'a') break;
      ShowInvalidKey();
    }
  }
}

// The printing stage; true when every customer was printed.
bool PrintAllLabels() {
  ClearRows(4, 21);
  ShowWorkBox(10, 11, 70, 13);
  WriteCentered(
      CutText("Data Base " + DataBaseName + " Is Being Printed To Labels",
              kSingleWidth),
      12, Attr(DisplayHighAttr));
  ShowKeyLegend("\"Esc\" To ABORT", 21);
  LabelText grid[kMaxAcross];
  int waiting = 0;
  StartWalk();
  for (;;) {
    const RunStep step = NextRunStep();
    if (step == RunStep::kStopped) return false;
    if (step == RunStep::kEnd) break;
    grid[waiting++] = LabelLines(CustRec);
    if (waiting >= LabelsAcross || waiting == kMaxAcross) {
      if (!PrintLabelRow(grid, waiting)) return false;
      waiting = 0;
    }
  }
  return waiting == 0 || PrintLabelRow(grid, waiting);
}

}  // namespace

void PrintLabels() {
  if (!AlignLabels()) return;
  const bool complete = PrintAllLabels();
  if (!EndWalkedPrintRun() || !complete || !IoOk) return;
  ClearMessage();
  ClearRows(4, 21);
  ShowMessage("*** Data Base Labels Successfully Printed ***", false);
}

void PrintSingleLabel() {
  for (const std::string& text : LabelTexts(CustRec)) {
    PrintLine(text.empty() ? std::string(" ")
                           : CutText(LabelIndent + text, kSingleWidth));
    if (!IoOk) break;
  }
  if (IoOk) PrintLabelGap();
  EndPrintRun();
}
