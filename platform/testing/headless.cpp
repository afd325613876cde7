// The headless driver: the grid stays in memory, keys come from a script.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>

#include "platform/clock_internal.h"
#include "platform/driver.h"
#include "platform/keymap.h"
#include "platform/testing/platform_testing.h"

namespace platform::testing {
namespace {

std::deque<Key> script;  // not yet typed
// Keys from PushTypeahead land here directly, so they are read before anything in script.
std::deque<Key> typed;   // typed, waiting to be read
int beeps = 0;
int presents = 0;
bool color = true;
// The grid as last presented; HeadlessPresent compares against it.
Cell shown[kScreenCells];
std::function<void()> exhausted_handler;
int64_t fixed_monotonic_ms = 0;
// clock_hooks keeps the address of this variable, so it has to live as long as the program.
DateTime fixed_time;

int64_t FixedMonotonic() { return fixed_monotonic_ms; }

void DefaultExhausted() {
  std::fputs(
      "headless driver: the program waits for a key, but the key "
      "script is empty. The screen:\n",
      stderr);
  std::fputs(ScreenDump().c_str(), stderr);
  std::fputs("\n", stderr);
  std::abort();
}

// Types the next scripted key if nothing typed is waiting.
void TypeOne() {
  // With A and B in script, a poll moves A to typed; a discard then drops A and leaves B for the
  // next poll.
  if (typed.empty() && !script.empty()) {
    typed.push_back(script.front());
    script.pop_front();
  }
}

void HeadlessPresent() {
  const Cell* grid = internal::GridCells();
  bool changed = false;
  for (int i = 0; i < kScreenCells; ++i) {
    if (grid[i].ch != shown[i].ch || grid[i].attr != shown[i].attr) {
      shown[i] = grid[i];
      changed = true;
    }
  }
  // One present counts once, however many cells differ, and a present without a change does not
  // count.
  if (changed) ++presents;
}

void HeadlessInvalidate() {
  // Every cell counts as changed at the next present.
  for (Cell& c : shown) c = Cell{0, 0xFF};
}

void HeadlessBeep() { ++beeps; }
bool HeadlessColor() { return color; }

bool HeadlessKeyWaiting(internal::Poll /*poll*/) {
  TypeOne();
  return !typed.empty();
}

Key HeadlessReadKey() {
  TypeOne();
  if (typed.empty()) {
    // The handler may push more keys, so TypeOne runs again after it. If it returns without
    // pushing one, Esc is the answer and the wait still ends.
    if (exhausted_handler) {
      exhausted_handler();
    } else {
      DefaultExhausted();
    }
    TypeOne();
    if (typed.empty()) return EscKey();
  }
  const Key key = typed.front();
  typed.pop_front();
  return key;
}

void HeadlessDiscard() { typed.clear(); }
void Nothing() {}

// Entries are matched to the members of internal::Driver by position, so their order must follow
// that struct.
constexpr internal::Driver kHeadless = {
    HeadlessPresent,
    HeadlessInvalidate,
    HeadlessBeep,
    HeadlessColor,
    HeadlessKeyWaiting,
    HeadlessReadKey,
    HeadlessDiscard,
    Nothing,
    Nothing,
    HeadlessInvalidate,
};

}  // namespace

void UseHeadless() {
  // The grid as at start-up, drawn while no driver shows or paces it.
  internal::SetDriver(nullptr);
  static const Cell kBlank[kScreenCells] = {};
  RestoreCells(kBlank);
  SetCursorAt(0, 0);
  SetCursorShape(0x0607);
  SetTextAttr(7);
  script.clear();
  typed.clear();
  beeps = 0;
  presents = 0;
  color = true;
  exhausted_handler = nullptr;
  const Cell* grid = internal::GridCells();
  // The blank grid is taken as already shown, so a present before any drawing leaves PresentCount
  // at 0.
  for (int i = 0; i < kScreenCells; ++i) shown[i] = grid[i];
  SetClock(DateTime{1990, 3, 5, 14, 7, 0, 0});
  SetMonotonicMs(0);
  internal::SetDriver(&kHeadless);
}

void SetColorTerminal(bool c) {
  color = c;
  SetCursorShape(c ? 0x0607 : 0x0C0D);
}

void PushKey(Key key) { script.push_back(key); }
void PushChar(char ch) {
  // Without the cast a character above 127 would be negative where char is signed: '\x81' must
  // become 129, not -127.
  script.push_back(KeyOfChar(static_cast<uint8_t>(ch)));
}
void PushText(std::string_view text) {
  for (char ch : text) PushChar(ch);
}
void PushExtended(uint8_t scan) { script.push_back(Key{0, scan}); }
void PushTypeahead(Key key) { typed.push_back(key); }
size_t PendingKeys() { return script.size() + typed.size(); }

void SetExhaustedHandler(std::function<void()> handler) {
  exhausted_handler = std::move(handler);
}

std::string RowText(int row) { return ScreenTextAt(0, row, kScreenCols); }

std::string ScreenTextAt(int column, int row, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    // A count past the right edge runs on into the next row: column 78, row 0, count 4 reads cells
    // 78 to 81, the last two from row 1. At the end of the screen the text just stops, so it can
    // be shorter than count.
    const int index = row * kScreenCols + column + i;
    if (row < 0 || column < 0 || index >= kScreenCells) break;
    out.push_back(static_cast<char>(internal::GridCells()[index].ch));
  }
  return out;
}

std::string ScreenDump() {
  std::string out;
  for (int row = 0; row < kScreenRows; ++row) {
    if (row > 0) out.push_back('\n');
    out += RowText(row);
  }
  return out;
}

int BeepCount() { return beeps; }
void ResetBeepCount() { beeps = 0; }
void SetClock(const DateTime& t) {
  fixed_time = t;
  internal::clock_hooks.fixed_time = &fixed_time;
}
int PresentCount() { return presents; }

void SetMonotonicMs(int64_t ms) {
  fixed_monotonic_ms = ms;
  internal::clock_hooks.monotonic_ms = FixedMonotonic;
}

void SetMonotonicClock(int64_t (*clock)()) {
  internal::clock_hooks.monotonic_ms = clock;
}

}  // namespace platform::testing
