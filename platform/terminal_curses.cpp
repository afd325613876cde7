// The terminal driver on ncursesw: shows the grid on the user's terminal
// and turns what the terminal sends into PC keys.
//
// The grid sits at the top left of the terminal; only cells that changed
// since the last present are handed to the library, which sends only what
// differs on the terminal. While the terminal is smaller than 80 x 25 a
// one-line notice replaces the grid and typed keys are held until it fits
// again, so that nothing is done unseen. When the driver ends (normally,
// through exit or on a fatal signal) the terminal gets its normal mode back and
// the last grid is drawn again on its normal screen.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock_internal.h"
#include "platform/cp437.h"
#include "platform/driver.h"
#include "platform/key_decode.h"
#include "platform/keymap.h"
#include "platform/palette.h"
#include "platform/terminal.h"

namespace platform {
namespace {

// How long a lone Esc may wait for the rest of an escape sequence.
constexpr int kEscDelayMs = 25;
// How long a poll may wait when nothing changed since the previous poll.
constexpr int kIdlePollMs = 15;

bool active = false;
bool suspended = false;
bool gone = false;  // the terminal went away (hangup)
SCREEN* screen = nullptr;
ColorMode mode = ColorMode::kMono;
bool utf8 = false;

Cell shown[kScreenCells];
bool shown_valid = false;
bool too_small = false;
bool asked_resize = false;
bool notice_shown = false;
int shown_cursor_visible = -1;       // curs_set value last used
bool block_cursor = false;           // the terminal's cursor style was changed
const char* cursor_style = nullptr;  // terminfo Ss, if the terminal has it

int64_t work_poll_tick = -1;  // when work last had the terminal asked
std::deque<Key> keys;
int ctrl_end_code = 0;  // key code of our own Ctrl-End sequences

volatile std::sig_atomic_t hangup_signalled = 0;
volatile std::sig_atomic_t terminate_signalled = 0;  // the terminal stays
volatile std::sig_atomic_t ending = 0;

constexpr int kFatalSignals[] = {SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,
                                 SIGFPE,  SIGILL,  SIGABRT, SIGXCPU,
                                 SIGXFSZ, SIGSYS,  SIGTRAP};
struct sigaction old_actions[sizeof(kFatalSignals) / sizeof(int)];
// A hangup and a termination signal end the program through the hangup
// handler (platform/keyboard.h) at its next key wait.
constexpr int kHangupSignals[] = {SIGHUP, SIGTERM};
bool handlers_installed = false;

using internal::WriteAll;

// --- Signals ---------------------------------------------------------------

void OnFatalSignal(int sig, siginfo_t* info, void* /*context*/) {
  EndTerminal();
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == sig) sigaction(sig, &old_actions[i], nullptr);
  }
  // A fault happens again on return and reaches the previous handler (or
  // the default action); a signal that was sent is raised again.
  const bool fault =
      sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
  if (!fault || info == nullptr || info->si_code <= 0) raise(sig);
}

void OnHangup(int sig) {
  if (sig == SIGTERM) {
    terminate_signalled = 1;
  } else {
    hangup_signalled = 1;
  }
}

void InstallHandlers() {
  if (handlers_installed) return;
  handlers_installed = true;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_SIGINFO;
  sa.sa_sigaction = OnFatalSignal;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], nullptr, &old_actions[i]);
    if (old_actions[i].sa_handler == SIG_IGN) continue;  // left ignored
    sigaction(kFatalSignals[i], &sa, nullptr);
  }
  struct sigaction hup {};
  sigemptyset(&hup.sa_mask);
  hup.sa_flags = 0;  // no restart: a blocked read returns at once
  hup.sa_handler = OnHangup;
  for (const int sig : kHangupSignals) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(sig, &hup, nullptr);
  }
  // A reader that went away (a printer command, a closed pipe) ends a
  // write with an error, never the program.
  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
}

// --- Locale and colours --------------------------------------------------

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 ||
                                std::strcmp(codeset, "utf8") == 0);
}

// UTF-8 output even where the user's locale is plain C.
bool ChooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (LocaleIsUtf8()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && LocaleIsUtf8()) {
      return true;
    }
  }
  std::setlocale(LC_CTYPE, "");
  return false;
}

bool NoColorAsked() {
  const char* v = std::getenv("NO_COLOR");
  return v != nullptr && v[0] != '\0';
}

int PairOf(const CellStyle& s) {
  return mode == ColorMode::kColor16 ? s.bg * 16 + s.fg : s.bg * 8 + s.fg;
}

// Pair n (1 and up) holds foreground n % k on background n / k; pair 0 is
// the terminal's own default and is never used for the grid.
void ChooseColors() {
  mode = ColorMode::kMono;
  if (NoColorAsked() || !has_colors() || tigetnum("colors") < 8) return;
  if (start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 128) {
    mode = ColorMode::kColor16;
  } else if (COLOR_PAIRS >= 64) {
    mode = ColorMode::kColor8;
  } else {
    return;
  }
  const int fgs = mode == ColorMode::kColor16 ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < fgs; ++fg) {
      if (bg == 0 && fg == 0) continue;
      init_pair(static_cast<short>(bg * fgs + fg), static_cast<short>(fg),
                static_cast<short>(bg));
    }
  }
}

// --- Keys ------------------------------------------------------------------

// A terminfo string capability the terminal has (the library answers -1
// for a name that is no string capability).
const char* StringCap(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || reinterpret_cast<intptr_t>(s) == -1) return nullptr;
  return s;
}

struct ExtraKey {
  const char* seq;
  int code;
};

// Sequences that terminals send in their other keypad mode or that their
// terminfo entry leaves out; each becomes the key it stands for.
void DefineExtraKeys() {
  const char* end5 = StringCap("kEND5");
  if (end5 != nullptr) {
    ctrl_end_code = key_defined(end5);
  }
  if (ctrl_end_code <= 0) {
    // A code of our own, above the library's named keys.
    for (int code = KEY_MAX + 200; code < KEY_MAX + 400; ++code) {
      if (keyname(code) == nullptr) {
        ctrl_end_code = code;
        break;
      }
    }
  }
  const ExtraKey extras[] = {
      {"\033[1;5F", ctrl_end_code}, {"\033[4;5~", ctrl_end_code},
      {"\033[8^", ctrl_end_code},   {"\033[A", KEY_UP},
      {"\033[B", KEY_DOWN},         {"\033[C", KEY_RIGHT},
      {"\033[D", KEY_LEFT},         {"\033OA", KEY_UP},
      {"\033OB", KEY_DOWN},         {"\033OC", KEY_RIGHT},
      {"\033OD", KEY_LEFT},         {"\033[H", KEY_HOME},
      {"\033[F", KEY_END},          {"\033OH", KEY_HOME},
      {"\033OF", KEY_END},          {"\033[1~", KEY_HOME},
      {"\033[4~", KEY_END},         {"\033[7~", KEY_HOME},
      {"\033[8~", KEY_END},         {"\033[2~", KEY_IC},
      {"\033[3~", KEY_DC},          {"\033[5~", KEY_PPAGE},
      {"\033[6~", KEY_NPAGE},       {"\033[Z", KEY_BTAB},
      {"\033OP", KEY_F(1)},         {"\033OQ", KEY_F(2)},
      {"\033OR", KEY_F(3)},         {"\033OS", KEY_F(4)},
      {"\033[11~", KEY_F(1)},       {"\033[12~", KEY_F(2)},
      {"\033[13~", KEY_F(3)},       {"\033[14~", KEY_F(4)},
      {"\033[15~", KEY_F(5)},       {"\033[17~", KEY_F(6)},
      {"\033[18~", KEY_F(7)},       {"\033[19~", KEY_F(8)},
      {"\033[20~", KEY_F(9)},       {"\033[21~", KEY_F(10)},
      {"\033[[A", KEY_F(1)},        {"\033[[B", KEY_F(2)},
      {"\033[[C", KEY_F(3)},        {"\033[[D", KEY_F(4)},
      {"\033[[E", KEY_F(5)},
  };
  for (const ExtraKey& k : extras) {
    if (k.code > 0 && key_defined(k.seq) == 0) define_key(k.seq, k.code);
  }
}

enum class Got { kNothing, kEvent, kIgnored, kResize, kError };

// One event from the terminal, waiting up to timeout_ms (-1: for ever).
Got ReadEvent(int timeout_ms, InputEvent& event) {
  wtimeout(stdscr, timeout_ms);
  wint_t wc = 0;
  const int r = wget_wch(stdscr, &wc);
  if (r == ERR) return timeout_ms < 0 ? Got::kError : Got::kNothing;
  if (r == KEY_CODE_YES) {
    if (wc == KEY_RESIZE) return Got::kResize;
    if (static_cast<int>(wc) == ctrl_end_code) {
      event = KeyEvent(Key{0, scan::kCtrlEnd});
      return Got::kEvent;
    }
    const char* name = keyname(static_cast<int>(wc));
    const auto key = KeyOfName(name != nullptr ? name : "");
    if (!key) return Got::kIgnored;
    event = KeyEvent(*key);
    return Got::kEvent;
  }
  event = CharEvent(static_cast<char32_t>(wc));
  return Got::kEvent;
}

// True when the terminal is gone for good: a hangup was signalled, or
// standard input reports a hangup or an error.
bool InputGone() {
  if (hangup_signalled != 0 || terminate_signalled != 0) return true;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, 0) < 0) return errno != EINTR;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void GoneNow() {
  keys.clear();
  // The first hangup or termination signal decides: later ones (a closing
  // terminal often sends more than one) stay pending, so that nothing
  // interrupts the program's way out.
  sigset_t ending_signals;
  sigemptyset(&ending_signals);
  for (const int sig : kHangupSignals) sigaddset(&ending_signals, sig);
  sigprocmask(SIG_BLOCK, &ending_signals, nullptr);
  // After a termination signal the terminal is still there: the handler
  // ends the program on it as usual.
  if (hangup_signalled == 0 && terminate_signalled != 0) {
    internal::RunHangupHandler();
    gone = true;  // a handler that returned: every read gives Esc now
    return;
  }
  gone = true;
  internal::RunHangupHandler();
}

// --- Output ----------------------------------------------------------------

bool Fits() { return LINES >= kScreenRows && COLS >= kScreenCols; }

// Draws a cell of the grid at (col, row); curses takes the row first.
void DrawCellAt(int col, int row, Cell cell) {
  const CellStyle s = StyleOf(cell.attr, mode);
  uint8_t ch = s.invisible ? ' ' : cell.ch;
  attr_t a = A_NORMAL;
  short pair = 0;
  if (s.blink) a |= A_BLINK;
  if (mode == ColorMode::kMono) {
    if (s.bold) a |= A_BOLD;
    if (s.underline) a |= A_UNDERLINE;
    if (s.reverse) a |= A_REVERSE;
  } else {
    if (s.bold) a |= A_BOLD;
    int p = PairOf(s);
    if (p == 0) {
      // Black on black: light grey blanks on black show the same; dark
      // grey on black (8 colours) is light grey dimmed.
      if (s.bold) {
        a = (a & ~A_BOLD) | A_DIM;
      } else {
        ch = ' ';
      }
      p = 7;
    }
    pair = static_cast<short>(p);
  }
  if (utf8) {
    const wchar_t wide[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
    cchar_t cc{};
    setcchar(&cc, wide, a, pair, nullptr);
    mvwadd_wch(stdscr, row, col, &cc);
  } else {
    mvwaddch(stdscr, row, col,
             static_cast<chtype>(static_cast<unsigned char>(Cp437ToAscii(ch))) |
                 a | COLOR_PAIR(pair));
  }
}

void SetCursorStyle(bool block) {
  if (cursor_style == nullptr || block == block_cursor) return;
  block_cursor = block;
  const char* seq = tparm(cursor_style, block ? 1 : 0);
  if (seq != nullptr) putp(seq);
}

void ShowNotice() {
  if (notice_shown) return;
  notice_shown = true;
  shown_valid = false;
  werase(stdscr);
  std::string text = "Please make this terminal at least 80 x 25 (now " +
                     std::to_string(COLS) + " x " + std::to_string(LINES) + ")";
  if (static_cast<int>(text.size()) > COLS) text.resize(COLS);
  mvwaddstr(stdscr, 0, 0, text.c_str());
  curs_set(0);
  shown_cursor_visible = 0;
  wnoutrefresh(stdscr);
  doupdate();
}

// Asks the terminal (once) to take 80 x 25 when it is smaller.
void CheckSize() {
  too_small = !Fits();
  if (!too_small) {
    notice_shown = false;
    return;
  }
  if (!asked_resize) {
    asked_resize = true;
    std::fflush(stdout);
    WriteAll(STDOUT_FILENO, "\033[8;25;80t");
  }
}

void CursesPresent() {
  if (!active || suspended || gone) return;
  if (too_small) {
    ShowNotice();
    return;
  }
  const Cell* grid = internal::GridCells();
  if (!shown_valid) werase(stdscr);
  for (int i = 0; i < kScreenCells; ++i) {
    if (!shown_valid || grid[i].ch != shown[i].ch ||
        grid[i].attr != shown[i].attr) {
      DrawCellAt(i % kScreenCols, i / kScreenCols, grid[i]);
      shown[i] = grid[i];
    }
  }
  shown_valid = true;
  int row = 0;
  int col = 0;
  GetCursorAt(col, row);
  const uint16_t shape = GetCursorShape();
  const int visible = (shape & 0x2000) != 0 ? 0 : 1;
  wmove(stdscr, row, col);
  wnoutrefresh(stdscr);
  if (visible != shown_cursor_visible) {
    curs_set(visible);
    shown_cursor_visible = visible;
  }
  doupdate();
  // A tall cursor (start line 0-3, the PC's insert cursor) shows as a block.
  if (visible != 0) SetCursorStyle(((shape >> 8) & 0x1F) <= 3);
}

void CursesInvalidate() {
  if (!active) return;
  shown_valid = false;
  notice_shown = false;
  shown_cursor_visible = -1;
  clearok(curscr, TRUE);
}

void OnResize() {
  CheckSize();
  CursesInvalidate();
  CursesPresent();
}

// Reads what the terminal has sent, waiting up to timeout_ms for the first
// event (-1: until one comes), and queues the keys.
void Pump(int timeout_ms) {
  std::vector<InputEvent> batch;
  int errors = 0;
  int wait = timeout_ms;
  for (;;) {
    InputEvent event;
    const Got got = ReadEvent(wait, event);
    if (got == Got::kError) {
      // A blocking read failed: a signal, or the terminal is gone.
      if (InputGone() || ++errors > 100) {
        GoneNow();
        return;
      }
      continue;
    }
    if (got == Got::kNothing) break;
    if (got == Got::kResize) {
      OnResize();
    } else if (got == Got::kEvent) {
      batch.push_back(event);
    }
    wait = 0;  // whatever else arrived together belongs to the same batch
  }
  if (batch.empty() && InputGone()) {
    GoneNow();
    return;
  }
  std::vector<Key> decoded;
  DecodeBatch(batch, decoded);
  keys.insert(keys.end(), decoded.begin(), decoded.end());
}

// --- While a child process has the terminal -------------------------------

// Waits for one key in the terminal's normal mode, without showing the
// grid. Function and cursor keys read as code 0 with scan code 0.
Key ReadKeySuspended() {
  termios saved{};
  const bool have_tty = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (have_tty) {
    termios raw_mode = saved;
    raw_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    raw_mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    raw_mode.c_cc[VMIN] = 1;
    raw_mode.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw_mode);
  }
  unsigned char buf[64];
  ssize_t n = 0;
  for (;;) {
    n = read(STDIN_FILENO, buf, 1);
    if (n < 0 && errno == EINTR && hangup_signalled == 0 &&
        terminate_signalled == 0) {
      continue;
    }
    break;
  }
  size_t total = n > 0 ? 1 : 0;
  // The rest of an escape sequence follows at once.
  pollfd p{STDIN_FILENO, POLLIN, 0};
  while (total > 0 && total < sizeof(buf) && poll(&p, 1, kEscDelayMs) > 0 &&
         (p.revents & POLLIN) != 0) {
    const ssize_t m = read(STDIN_FILENO, buf + total, sizeof(buf) - total);
    if (m <= 0) break;
    total += static_cast<size_t>(m);
  }
  if (have_tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (total == 0) {
    GoneNow();
    return Key{27, scan::kEsc};
  }
  if (buf[0] == 27 && total > 1) {
    if (total == 2 && buf[1] >= 0x20 && buf[1] < 0x7F) return AltKeyOf(buf[1]);
    return Key{0, 0};
  }
  return KeyOfChar(buf[0]);
}

// --- The driver --------------------------------------------------------

void CursesBeep() {
  if (!active || gone) return;
  if (suspended) {
    WriteAll(STDOUT_FILENO, "\a");
  } else {
    beep();
  }
}

bool CursesColor() { return mode != ColorMode::kMono; }

bool CursesKeyWaiting(internal::Poll poll_kind) {
  if (gone) return true;
  if (!keys.empty()) return true;
  if (suspended) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
  }
  if (poll_kind == internal::Poll::kDuringWork) {
    // Asking the terminal costs a few system calls: work that polls before
    // every record asks once a clock tick, and a key typed meanwhile is
    // seen within that tick.
    const int64_t tick = internal::CoarseMonotonicMs();
    if (tick == work_poll_tick) return false;
    work_poll_tick = tick;
  }
  Pump(poll_kind == internal::Poll::kIdle ? kIdlePollMs : 0);
  return gone || (!too_small && !keys.empty());
}

Key CursesReadKey() {
  if (suspended && !gone) return ReadKeySuspended();
  // Keys typed while the terminal is too small wait until it fits.
  while ((keys.empty() || too_small) && !gone) Pump(-1);
  if (keys.empty()) return Key{27, scan::kEsc};
  const Key key = keys.front();
  keys.pop_front();
  return key;
}

void CursesDiscard() {
  keys.clear();
  if (!active || gone) return;
  if (suspended) {
    tcflush(STDIN_FILENO, TCIFLUSH);
    return;
  }
  flushinp();
}

void CursesEnd() {
  if (!active || ending != 0) return;
  ending = 1;
  if (!suspended) {
    SetCursorStyle(false);
    endwin();
    std::fflush(stdout);
    if (!gone) {
      int row = 0;
      int col = 0;
      GetCursorAt(col, row);
      winsize ws{};
      int rows = kScreenRows;
      int cols = kScreenCols;
      if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) {
        rows = ws.ws_row;
        cols = ws.ws_col;
      }
      WriteAll(STDOUT_FILENO, GridSequences(internal::GridCells(), col, row,
                                            mode, utf8, cols, rows));
    }
  }
  active = false;
  suspended = false;
  internal::SetDriver(nullptr);
  ending = 0;
}

void CursesSuspend() {
  if (!active || suspended) return;
  SetCursorStyle(false);
  def_prog_mode();
  endwin();
  std::fflush(stdout);
  suspended = true;
}

void CursesResume() {
  if (!active || !suspended) return;
  suspended = false;
  reset_prog_mode();
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 &&
      (ws.ws_row != LINES || ws.ws_col != COLS)) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  CheckSize();
  CursesInvalidate();
  CursesPresent();
}

constexpr internal::Driver kCurses = {
    CursesPresent,    CursesInvalidate, CursesBeep,    CursesColor,
    CursesKeyWaiting, CursesReadKey,    CursesDiscard, CursesEnd,
    CursesSuspend,    CursesResume,
};

void EndAtExit() { EndTerminal(); }

}  // namespace

namespace {

std::string refusal;

// Whether terminfo knows the terminal and it can address the cursor; the
// reason when not. Nothing is written to the terminal.
bool TerminalUsable() {
  const char* type = std::getenv("TERM");
  const std::string name = type != nullptr ? type : "";
  if (name.empty()) {
    refusal = "TERM is not set (set TERM to the type of the terminal)";
    return false;
  }
  int error = 0;
  if (setupterm(name.c_str(), STDOUT_FILENO, &error) != OK) {
    refusal = "terminal type '" + name + "' is unknown (set TERM)";
    return false;
  }
  const bool addressable = StringCap("cup") != nullptr;
  del_curterm(cur_term);
  if (!addressable) {
    refusal = "terminal type '" + name +
              "' cannot move the cursor; a full-screen terminal is needed "
              "(set TERM)";
    return false;
  }
  return true;
}

}  // namespace

std::string TerminalRefusal() { return refusal; }

bool StartTerminal() {
  if (active) return true;
  refusal = "standard input and output must be a terminal";
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return false;
  if (screen == nullptr && !TerminalUsable()) return false;
  refusal = "the terminal cannot be started";
  utf8 = ChooseUtf8Locale();
  InstallHandlers();
  if (screen == nullptr) {
    screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) return false;
  } else {
    set_term(screen);
    reset_prog_mode();
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  set_escdelay(kEscDelayMs);
  ChooseColors();
  if (mode == ColorMode::kMono) SetCursorShape(0x0C0D);
  DefineExtraKeys();
  cursor_style = StringCap("Ss");
  static bool exit_hook = false;
  if (!exit_hook) {
    exit_hook = true;
    std::atexit(EndAtExit);
  }
  active = true;
  suspended = false;
  gone = false;
  keys.clear();
  shown_valid = false;
  notice_shown = false;
  shown_cursor_visible = -1;
  work_poll_tick = -1;
  internal::SetDriver(&kCurses);
  CheckSize();
  CursesInvalidate();
  CursesPresent();
  return true;
}

void internal::WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.remove_prefix(static_cast<size_t>(n));
  }
}

bool internal::EndingSignalled() {
  if (!active) return false;
  return gone || hangup_signalled != 0 || terminate_signalled != 0;
}

void internal::ActOnEndingSignal() {
  if (active && !gone) GoneNow();
}

bool internal::SuspendedTerminal(ColorMode& shown_mode, bool& shown_utf8) {
  if (!active || !suspended || gone) return false;
  shown_mode = mode;
  shown_utf8 = utf8;
  return true;
}

}  // namespace platform
