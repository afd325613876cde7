#include "output/panels/print_list.h"

#include <cstddef>
#include <string>

#include "config/state/settings.h"
#include "customer/state/customer_record.h"
#include "output/panels/esc_poll.h"
#include "output/state/list_line.h"
#include "output/state/output_run.h"
#include "platform/io_status.h"
#include "platform/printer.h"
#include "screen/services/screen.h"
#include "screen/ui/frame.h"

uint16_t PrintPageNumber = 1;
uint16_t PageLineCount = 8;

namespace {

constexpr size_t kMaxPrintText = 255;
constexpr size_t kListWidth = 80;
constexpr int kHeaderLineCount = 8;
constexpr int kPageBreakBlanks = 6;
// The progress panel is shown after the page number and title lines.
constexpr size_t kLinesBeforePanel = 3;
constexpr size_t kMessageTextLen = 56;

void ShowListPanel() {
  const std::string text =
      CutText("Data Base " + DataBaseName + " Is Being Printed By" +
                  std::string(SortCaption()),
              kListWidth);
  ShowWorkBox(10, 11, 70, 13);
  WriteCentered(text, 12, Attr(DisplayLowAttr));
  ShowKeyLegend("\"Esc\" To ABORT", 21);
}

// The list up to its last line; true when it was printed to the end.
bool RunList() {
  PrintPageNumber = 1;
  PrintPageHeader();
  if (!IoOk) return false;
  StartWalk();
  for (;;) {
    const RunStep step = NextRunStep();
    if (step == RunStep::kStopped) return false;
    if (step == RunStep::kEnd) break;
    PrintLine(ListLine(CustRec, kPrintedListLine));
    if (!IoOk) return false;
    ++PageLineCount;
    if (PageLineCount >= LinesPerPage - 4) {
      if (!PrintBlankLines(kPageBreakBlanks)) return false;
      PrintPageHeader();
      if (!IoOk) return false;
    }
  }
  ClearMessage();
  return PrintBlankLines(LinesPerPage + 2 - PageLineCount);
}

}  // namespace

void PrintLine(std::string_view text) {
  IoOk = true;
  ClearMessage();
  IoStep(platform::PrinterWriteLine(text.substr(0, kMaxPrintText)));
}

bool PrintBlankLines(int count) {
  for (int i = 0; i < count; ++i) {
    PrintLine(" ");
    if (!IoOk) return false;
  }
  return true;
}

void EndPrintRun() {
  const int result = platform::PrinterClose();
  if (IoOk || result != 0) IoStep(result);
  if (IoOk) return;
  // The printer command's own word on why it failed, until the next key.
  const std::string reason = platform::PrinterFaultReason();
  if (!reason.empty()) ShowMessage(CutText(reason, kMessageTextLen), false);
}

bool EndWalkedPrintRun() {
  EndWalk();
  if (WalkFoundDamage()) {
    // A run that stopped on damage is no printout: a printer command never
    // gets it (a printer file keeps the lines it already has).
    platform::PrinterDiscard();
    ShowIndexDamaged();
    return false;
  }
  EndPrintRun();
  return true;
}

void PrintPageHeader() {
  const ListHeader lines = ListHeaderLines(PrintPageNumber);
  for (size_t i = 0; i < kLinesBeforePanel; ++i) {
    PrintLine(lines[i]);
    if (!IoOk) return;
  }
  ShowListPanel();
  ++PrintPageNumber;
  PageLineCount = kHeaderLineCount;
  for (size_t i = kLinesBeforePanel; i < lines.size(); ++i) {
    PrintLine(lines[i]);
    if (!IoOk) return;
  }
}

void PrintList() {
  const bool complete = RunList();
  if (EndWalkedPrintRun() && complete && IoOk) ClearRows(4, 21);
}
