// Child processes through posix_spawn, and the normal screen around them.
#include "platform/process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/driver.h"
#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/palette.h"
#include "platform/terminal.h"

extern char** environ;

namespace platform {
namespace {

// Result codes of a start, beside those of platform/files.h.
constexpr int kNotAProgram = 11;

// How long the terminal may take to report its cursor position.
constexpr int kCursorReportMs = 500;

void WriteAll(std::string_view data) {
  internal::WriteAll(STDOUT_FILENO, data);
}

int StartResult(int error, const std::string& path) {
  switch (error) {
    case 0:
      return dos::kOk;
    case ENOENT:
    case ENOTDIR:
      return dos::kFileNotFound;
    case ENOMEM:
      return dos::kNotEnoughMemory;
    case ENOEXEC:
      return kNotAProgram;
    case EACCES: {
      // A name looked up in PATH was found but cannot be run; a path that
      // can be looked at names a file or directory that is no program. A
      // path that cannot even be looked at keeps the host's code.
      struct stat st {};
      if (path.find('/') == std::string::npos || stat(path.c_str(), &st) == 0) {
        return kNotAProgram;
      }
      return error;
    }
    default:
      return error;
  }
}

// Takes the terminal back for the program's process group, should the
// child have kept it (an interactive interpreter gives it back itself).
void ReclaimTerminal() {
  if (isatty(STDIN_FILENO) == 0) return;
  const pid_t group = getpgrp();
  if (tcgetpgrp(STDIN_FILENO) == group) return;
  sigset_t block;
  sigset_t old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &old);
  tcsetpgrp(STDIN_FILENO, group);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

int SpawnAndWait(const std::string& path, std::vector<char*>& argv) {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  internal::SetChildDefaults(attr, actions);

  // The interrupt, quit and suspend keys are the child's business, as
  // while a system() command runs.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old_int {};
  struct sigaction old_quit {};
  struct sigaction old_tstp {};
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  sigaction(SIGTSTP, &ignore, &old_tstp);

  Present();
  std::fflush(nullptr);
  pid_t pid = -1;
  const int error = path.find('/') == std::string::npos
                        ? posix_spawnp(&pid, path.c_str(), &actions, &attr,
                                       argv.data(), environ)
                        : posix_spawn(&pid, path.c_str(), &actions, &attr,
                                      argv.data(), environ);
  if (error == 0) {
    for (;;) {
      int status = 0;
      const pid_t r = waitpid(pid, &status, WUNTRACED);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0 || !WIFSTOPPED(status)) break;
      // Nothing would ever continue a stopped child (the program waits for
      // it): it goes on at once. The suspend key and a background read or
      // write stop the whole process group, so the rest of it (the other
      // commands of a pipeline) goes on too. A stop signal sent to the child
      // stopped the child alone: the other processes of the group (whatever
      // started the program, and all it started) are left alone.
      if (WSTOPSIG(status) == SIGSTOP) {
        kill(pid, SIGCONT);
      } else {
        kill(0, SIGCONT);
      }
    }
    ReclaimTerminal();
  }

  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  sigaction(SIGTSTP, &old_tstp, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return StartResult(error, path);
}

// Asks the terminal where its cursor is (1-based). Keys typed meanwhile are
// dropped. False when it does not answer.
bool QueryCursor(int& row, int& col) {
  termios saved{};
  if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &saved) != 0) {
    return false;
  }
  termios raw_mode = saved;
  raw_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw_mode.c_cc[VMIN] = 0;
  raw_mode.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw_mode);
  tcflush(STDIN_FILENO, TCIFLUSH);
  WriteAll("\033[6n");
  std::string answer;
  bool found = false;
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&p, 1, kCursorReportMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & POLLIN) == 0) break;
    char buf[64];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof(buf));
    if (n <= 0) break;
    answer.append(buf, static_cast<size_t>(n));
    // The report is ESC [ row ; col R; anything around it was typed.
    const size_t end = answer.rfind('R');
    const size_t start =
        end == std::string::npos ? end : answer.rfind("\033[", end);
    if (start != std::string::npos &&
        std::sscanf(answer.c_str() + start, "\033[%d;%dR", &row, &col) == 2) {
      found = true;
      break;
    }
    if (answer.size() > 256) answer.erase(0, answer.size() - 32);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return found && row > 0 && col > 0;
}

// The grid's row as text in its styles, blanks on black at its end left out.
std::string RenderRow(int row, ColorMode mode, bool utf8) {
  const Cell* cells = internal::GridCells() + row * kScreenCols;
  std::string out;
  AppendStyledCells(out, cells, ShownWidth(cells, kScreenCols, mode), mode,
                    utf8);
  return out;
}

std::string MoveTo(int row, int col) {
  return "\033[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

}  // namespace

int RunCommandInterpreter(std::string_view interpreter,
                          std::string_view command) {
  if (interpreter.empty()) return dos::kFileNotFound;
  std::string path(interpreter);
  std::string option = "-c";
  // Typed as code page 437 characters; the host's text is UTF-8.
  std::string text = Cp437ToUtf8(command);
  std::vector<char*> argv{path.data()};
  if (!command.empty()) {
    argv.push_back(option.data());
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  return SpawnAndWait(path, argv);
}

void ClearNormalScreen() {
  ColorMode mode = ColorMode::kMono;
  bool utf8 = false;
  if (!internal::SuspendedTerminal(mode, utf8)) return;
  WriteAll("\033[0m\033[H\033[2J");
}

void ShowRowOnNormalScreen(int row) {
  ColorMode mode = ColorMode::kMono;
  bool utf8 = false;
  if (!internal::SuspendedTerminal(mode, utf8)) return;
  if (row < 0 || row >= kScreenRows) return;
  std::fflush(nullptr);
  int rows = kScreenRows;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) {
    rows = ws.ws_row;
  }
  int cursor_row = 0;
  int cursor_col = 0;
  GetCursorAt(cursor_col, cursor_row);

  std::string out;
  int at_row = 0;  // terminal row (1-based) of the written row; 0: unknown
  int where_row = 0;
  int where_col = 0;
  if (QueryCursor(where_row, where_col)) {
    // The first line the child's output leaves free.
    int free_row = where_col == 1 ? where_row : where_row + 1;
    if (free_row > rows) {
      out += MoveTo(rows, where_col) + "\r\n";  // scrolls up one line
      free_row = rows;
    }
    at_row = std::min(std::max(free_row, row + 1), rows);
    out += MoveTo(at_row, 1);
  } else {
    out += "\r\n";
  }
  out += "\033[2K" + RenderRow(row, mode, utf8);
  if (at_row > 0) {
    const int target = std::clamp(at_row + cursor_row - row, 1, rows);
    out += MoveTo(target, cursor_col + 1);
  } else {
    out += "\r";
    if (cursor_row < row)
      out += "\033[" + std::to_string(row - cursor_row) + "A";
    if (cursor_col > 0) out += "\033[" + std::to_string(cursor_col) + "C";
  }
  WriteAll(out);
}

}  // namespace platform
