// The critical-error box and the handler that shows it.
#include "screen/ui/critical_error.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/state/settings.h"
#include "platform/device_fault.h"
#include "platform/io_status.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"

const std::array<std::string_view, 13> CriticalErrorTexts = {
    "",
    "Unknown unit",
    "",
    "Unknown command",
    "Data error (CRC)",
    "Bad request length",
    "Seek error",
    "Unknown media type",
    "Sector not found",
    "",
    "Write fault",
    "Read fault",
    "General failure",
};

namespace {

using Hook = void (*)(bool& retry, uint16_t code, std::string_view device);

// CriticalErrorHook while installed; empty while the box is up, so that a
// fault inside it fails at once.
Hook hook = nullptr;

bool installed = false;
uint16_t startup_cursor_shape = 0x0607;
platform::DeviceFaultHandler previous_handler = nullptr;
platform::EndRoutine previous_end_routine = nullptr;

constexpr int kBoxColumn = 18;
constexpr int kBoxTopRow = 9;
constexpr size_t kBoxInside = 44;

constexpr uint16_t kWriteProtected = 0;
constexpr uint16_t kNotReady = 2;
constexpr uint16_t kOutOfPaper = 9;

bool IsDisk(std::string_view device) {
  return device.size() >= 2 && device[1] == ':';
}

std::string_view CodeText(uint16_t code) {
  return code < CriticalErrorTexts.size() ? CriticalErrorTexts[code] : "";
}

// The lines between the borders, before centring.
std::vector<std::string> BoxLines(uint16_t code, std::string_view device) {
  const std::string name(device);
  std::vector<std::string> lines = {""};
  if (code == kWriteProtected) {
    lines.push_back("You cannot write to the disk in drive " + name);
    lines.emplace_back("because it has a write protect tab");
    lines.emplace_back("attached.  Remove the tab to continue.");
  } else if (code == kNotReady && IsDisk(device)) {
    lines.push_back("Drive " + name + " is not ready.");
    lines.emplace_back("Check the disk and close the door.");
  } else if (code == kNotReady) {
    lines.push_back("Printer is not ready.  Check device " + name);
  } else if (code == kOutOfPaper) {
    lines.push_back("Printer (" + name + ") is out of paper.");
  } else {
    if (IsDisk(device)) {
      lines.push_back("Error with disk drive " + name);
    } else {
      lines.push_back("Check the printer. (" + name + ")");
    }
    lines.emplace_back("");
    lines.push_back("Problem is " + std::string(CodeText(code)));
  }
  lines.emplace_back("");
  lines.emplace_back("Press 'A' to ABORT or any other key");
  lines.emplace_back("to RETRY");
  return lines;
}

// A line centred in the box: one blank in front of an odd length, then
// blanks on both sides up to the width of the inside.
std::string Centred(std::string text) {
  if (text.size() > kBoxInside) text.resize(kBoxInside);
  if (text.size() % 2 == 1) text.insert(text.begin(), ' ');
  const size_t side = (kBoxInside - text.size()) / 2;
  return std::string(side, ' ') + text + std::string(side, ' ');
}

// The double-line box around the lines, which fill its inside; all in
// ErrorMessageAttr.
void DrawErrorBox(const std::vector<std::string>& lines) {
  const uint8_t attr = Attr(ErrorMessageAttr);
  const int bottom = kBoxTopRow + static_cast<int>(lines.size()) + 1;
  DrawBox(kBoxColumn, kBoxTopRow, kBoxColumn + static_cast<int>(kBoxInside) + 1,
          bottom, attr, attr, 101);
  int row = kBoxTopRow + 1;
  for (const std::string& line : lines) {
    WriteAt(Centred(line), kBoxColumn + 1, row, attr);
    ++row;
  }
}

// The device fault handler: the box answers, unless it is up already.
bool HandleDeviceFault(int code, std::string_view device) {
  bool retry = false;
  if (hook != nullptr) {
    const Hook running = hook;
    hook = nullptr;
    running(retry, static_cast<uint16_t>(code), device);
    hook = running;
  }
  if (retry) return true;
  // As if the program had no handler of its own.
  return previous_handler != nullptr && previous_handler(code, device);
}

// At program end: the previous handler and the start-up cursor shape come
// back, then the end routines set before this one run.
void EndCriticalErrorHandler() {
  platform::SetDeviceFaultHandler(previous_handler);
  hook = nullptr;
  SetCursorShape(startup_cursor_shape);
  installed = false;
  const platform::EndRoutine next = previous_end_routine;
  previous_end_routine = nullptr;
  if (next != nullptr) next();
}

}  // namespace

void InstallCriticalErrorHandler() {
  if (installed) return;
  installed = true;
  startup_cursor_shape = GetCursorShape();
  previous_end_routine = platform::SetEndRoutine(EndCriticalErrorHandler);
  hook = CriticalErrorHook;
  previous_handler = platform::SetDeviceFaultHandler(HandleDeviceFault);
}

void CriticalErrorHook(bool& retry, uint16_t code, std::string_view device) {
  if (retry) return;
  const uint16_t shape = GetCursorShape();
  int row = 1;
  int column = 1;
  GetCursorAt(column, row);
  ScreenBuffer saved;
  SaveScreen(saved);
  // The keyboard is raw, so Ctrl-Break is an ordinary key here: there is no
  // break checking to switch off.
  const uint8_t text_attr = platform::GetTextAttr();
  platform::SetTextAttr(text_attr & 0x8F);  // black background

  DrawErrorBox(BoxLines(code, device));
  Beep(300, 100);
  platform::DiscardKeys();
  platform::Key key;
  {
    // An operation is stuck in the middle: a hangup here must not close
    // its files as if they were sound.
    const platform::HangupEndsAtOnce stuck;
    key = platform::ReadKey();
  }

  RestoreScreen(saved);
  SetCursorShape(shape);
  SetCursorAt(column, row);
  platform::SetTextAttr(text_attr);
  // A retried operation may go on for a while without a key wait: the
  // terminal shows the restored screen now.
  platform::Present();
  if (key.ch == 'A' || key.ch == 'a') {
    IoOk = false;
  } else {
    retry = true;
  }
  platform::DiscardKeys();
}

uint16_t GetCursorShape() {
  const uint16_t shape = platform::GetCursorShape();
  if (Video().mode == 7 && shape == 0x0607) return 0x0C0D;
  return shape;
}

void SetCursorShape(uint16_t shape) { platform::SetCursorShape(shape); }

void GetCursorAt(int& column, int& row) {
  platform::GetCursorAt(column, row);
  ++row;
  ++column;
}

void SetCursorAt(int column, int row) {
  platform::SetCursorAt(column - 1, row - 1);
}
