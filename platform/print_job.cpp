// The job of a printer that is a command: spooled to a private file while
// the run writes it, handed to the command whole at the end of the run and
// watched while the command takes it; and the wait of a device (a printer
// device, a FIFO or device an output file names) that takes its bytes
// slowly or cannot be opened yet. See platform/printer.h for the rules.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/device_fault.h"
#include "platform/driver.h"
#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/printer.h"
#include "platform/terminal.h"

extern char** environ;

namespace platform {
namespace {

constexpr int64_t kNoProgressMs = 10000;  // a printer that takes nothing
constexpr int64_t kExitWaitMs = 60000;    // the command has read every byte
constexpr int64_t kKillGraceMs = 2000;    // SIGTERM, then SIGKILL
constexpr int kPollMs = 20;
constexpr size_t kChunk = 65536;
constexpr size_t kKeptErrorBytes = 4096;
constexpr size_t kKeptErrorLines = 8;

// The command whose job is being handed over (its process group), so that
// the program's end takes it along.
volatile pid_t running_group = 0;

bool keep_log = false;
std::string last_reason;

struct Command {
  pid_t pid = -1;
  int in = -1;         // the write end of its standard input (non-blocking)
  int peek = -1;       // the read end too: how much it has not read yet
  int err = -1;        // the read end of its standard error (non-blocking)
  std::string errors;  // the first bytes it wrote there
};

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Starts /bin/sh -c command in the start directory, in a process group of
// its own, with the default signal handling; standard input and error are
// pipes to the program, standard output is discarded.
bool Start(const std::string& command, Command& c) {
  int in[2];
  int err[2];
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  internal::SetChildDefaults(attributes, actions);
  short flags = 0;
  posix_spawnattr_getflags(&attributes, &flags);
  posix_spawnattr_setflags(&attributes,
                           static_cast<short>(flags | POSIX_SPAWN_SETPGROUP));
  posix_spawnattr_setpgroup(&attributes, 0);
  std::string shell = "sh";
  std::string flag = "-c";
  std::string text = command;
  char* argv[] = {shell.data(), flag.data(), text.data(), nullptr};
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (spawned != 0) {
    close(in[0]);
    close(in[1]);
    close(err[0]);
    return false;
  }
  c.pid = pid;
  c.peek = in[0];
  c.in = in[1];
  c.err = err[0];
  SetNonBlocking(c.in);
  SetNonBlocking(c.err);
  running_group = pid;
  return true;
}

// Reads what the command has written on its standard error so far; the
// first bytes are kept, the rest is read and dropped (so that it never
// blocks on a full pipe).
void ReadErrors(Command& c) {
  char buffer[4096];
  while (c.err >= 0) {
    const ssize_t n = read(c.err, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) CloseFd(c.err);
      return;
    }
    const size_t room =
        kKeptErrorBytes - std::min(kKeptErrorBytes, c.errors.size());
    c.errors.append(buffer, std::min(room, static_cast<size_t>(n)));
  }
}

// True when the command (the group's leader) has ended; it is left to be
// reaped, so that its process group cannot be taken by another meanwhile.
bool Ended(const Command& c, int& status) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(c.pid), &info,
             WEXITED | WNOHANG | WNOWAIT) != 0) {
    return errno != EINTR;  // no such child: it cannot be waited for
  }
  if (info.si_pid == 0) return false;
  status = info.si_code == CLD_EXITED ? info.si_status : -1;
  return true;
}

void Reap(Command& c) {
  if (c.pid <= 0) return;
  while (waitpid(c.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  c.pid = -1;
  running_group = 0;
}

void Release(Command& c) {
  ReadErrors(c);
  CloseFd(c.in);
  CloseFd(c.peek);
  CloseFd(c.err);
  Reap(c);
}

// Ends the command's whole process group: SIGTERM, and SIGKILL for what is
// left once the command has ended or the grace period is over.
void EndGroup(Command& c) {
  if (c.pid <= 0) return;
  kill(-c.pid, SIGTERM);
  const int64_t start = MonotonicMs();
  int status = 0;
  while (!Ended(c, status) && MonotonicMs() - start < kKillGraceMs) {
    poll(nullptr, 0, 10);
  }
  kill(-c.pid, SIGKILL);
  Release(c);
}

// The bytes in the pipe that the command has not read.
uint64_t Unread(const Command& c) {
  int count = 0;
  if (ioctl(c.peek, FIONREAD, &count) != 0 || count < 0) return 0;
  return static_cast<uint64_t>(count);
}

// The reason kept from the command's standard error: its lines, without
// their line ends, at most kKeptErrorLines of them.
std::vector<std::string> ErrorLines(const std::string& errors) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < errors.size() && lines.size() < kKeptErrorLines) {
    size_t end = errors.find('\n', from);
    if (end == std::string::npos) end = errors.size();
    std::string line = errors.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

// A line of the host's text as the screen can show it: ASCII as it is, a
// control byte as a blank, any other character as '?'.
std::string Shown(std::string_view line) {
  std::string out;
  for (const char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b < 0xC0) continue;  // the rest of a UTF-8 character
    if (b >= 0x80) {
      out += '?';
    } else {
      out += b < 0x20 || b == 0x7F ? ' ' : c;
    }
  }
  return out;
}

// Appends the lines, with the date, to LPTn.LOG in the start directory.
void LogErrors(const std::vector<std::string>& lines,
               const std::string& device) {
  if (!keep_log || lines.empty()) return;
  const std::string path = StartDirectory() + "/" + device + ".LOG";
  const int fd =
      open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const DateTime t = Now();
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d ", t.year,
                t.month, t.day, t.hour, t.minute, t.second);
  std::string text;
  for (const std::string& line : lines) {
    text += date;
    text += device;
    text += ": ";
    text += line;
    text += '\n';
  }
  internal::WriteAll(fd, text);
  close(fd);
}

enum class Outcome { kTaken, kRefused, kAborted };

// A hangup or termination signal came during a wait that is not a key's:
// the command goes, then the program, as at a key wait. If the program goes
// on (its hangup handler returned), the job has failed.
Outcome EndForHangup(Command& c) {
  EndGroup(c);
  internal::ActOnEndingSignal();
  return Outcome::kAborted;
}

// Hands size bytes of the spool to the started command and waits for it.
Outcome Feed(Command& c, int spool, uint64_t size, const std::string& device) {
  std::vector<char> chunk(kChunk);
  size_t chunk_len = 0;
  size_t chunk_off = 0;
  uint64_t sent = 0;
  uint64_t consumed = 0;
  int64_t last_progress = MonotonicMs();
  int64_t all_read_at = -1;
  if (size == 0) CloseFd(c.in);
  for (;;) {
    int status = 0;
    if (Ended(c, status)) {
      ReadErrors(c);
      const bool accepted = c.in < 0 && Unread(c) == 0;
      return status == 0 && accepted ? Outcome::kTaken : Outcome::kRefused;
    }
    if (c.in >= 0) {
      if (chunk_off == chunk_len) {
        const ssize_t n =
            pread(spool, chunk.data(),
                  static_cast<size_t>(std::min<uint64_t>(kChunk, size - sent)),
                  static_cast<off_t>(sent));
        if (n < 0 && errno == EINTR) continue;
        // The spool cannot be read back: the job cannot be handed over.
        if (n <= 0) return Outcome::kRefused;
        chunk_len = static_cast<size_t>(n);
        chunk_off = 0;
      }
      const ssize_t n =
          write(c.in, chunk.data() + chunk_off, chunk_len - chunk_off);
      if (n > 0) {
        chunk_off += static_cast<size_t>(n);
        sent += static_cast<uint64_t>(n);
        if (sent == size) CloseFd(c.in);
      }
    }
    ReadErrors(c);
    const uint64_t now_consumed = sent - std::min(sent, Unread(c));
    const int64_t now = MonotonicMs();
    if (now_consumed > consumed) {
      consumed = now_consumed;
      last_progress = now;
    }
    if (consumed == size && all_read_at < 0) all_read_at = now;
    const bool stuck = all_read_at < 0 ? now - last_progress >= kNoProgressMs
                                       : now - all_read_at >= kExitWaitMs;
    if (stuck) {
      if (!ReportDeviceFault(fault::kNotReady, device)) {
        EndGroup(c);
        return Outcome::kAborted;
      }
      last_progress = MonotonicMs();
      if (all_read_at >= 0) all_read_at = last_progress;
    }
    if (internal::EndingSignalled()) return EndForHangup(c);
    pollfd fds[2];
    nfds_t count = 0;
    if (c.in >= 0) fds[count++] = {c.in, POLLOUT, 0};
    if (c.err >= 0) fds[count++] = {c.err, POLLIN, 0};
    poll(fds, count, kPollMs);
  }
}

}  // namespace

namespace internal {

int OpenSpoolFile() {
  std::string name;
  const int fd = CreateTemporaryFd("ruvbase-print-", name);
  if (fd < 0) return -1;
  // Nameless from the start: whatever ends the program, nothing is left.
  unlink(name.c_str());
  return fd;
}

int HandOverJob(int spool, const std::string& command,
                const std::string& device) {
  struct stat st {};
  const uint64_t size =
      fstat(spool, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  // The screen as it is now stays there while the command works.
  Present();
  for (;;) {
    Command c;
    Outcome outcome = Outcome::kRefused;
    if (Start(command, c)) {
      outcome = Feed(c, spool, size, device);
      if (outcome == Outcome::kRefused) EndGroup(c);  // what it left behind
      Release(c);
    }
    const std::vector<std::string> lines = ErrorLines(c.errors);
    LogErrors(lines, device);
    last_reason = lines.empty() ? std::string() : Shown(lines.front());
    if (outcome == Outcome::kTaken) {
      last_reason.clear();
      return dos::kOk;
    }
    if (outcome == Outcome::kAborted) break;
    // Not started, failed or did not take the whole job: retry hands the
    // job over again from its first byte.
    if (!ReportDeviceFault(fault::kNotReady, device)) break;
    if (EndingSignalled()) {
      ActOnEndingSignal();
      break;
    }
  }
  return dos::kDeviceFaultBase + fault::kNotReady;
}

int WaitForDevice(const std::function<bool(int wait_ms)>& ready,
                  const std::string& device, int64_t& last_progress) {
  Present();
  for (;;) {
    if (ready(kPollMs)) return dos::kOk;
    if (EndingSignalled()) {
      ActOnEndingSignal();
      return dos::kDeviceFaultBase + fault::kNotReady;
    }
    if (MonotonicMs() - last_progress >= kNoProgressMs) {
      if (!ReportDeviceFault(fault::kNotReady, device)) {
        return dos::kDeviceFaultBase + fault::kNotReady;
      }
      last_progress = MonotonicMs();
    }
  }
}

int WaitForDevice(int fd, const std::string& device, int64_t& last_progress) {
  return WaitForDevice(
      [fd](int wait_ms) {
        pollfd p{fd, POLLOUT, 0};
        return poll(&p, 1, wait_ms) > 0;
      },
      device, last_progress);
}

void EndPrinterCommand() {
  const pid_t group = running_group;
  if (group > 0) kill(-group, SIGKILL);
}

void ClearPrinterReason() { last_reason.clear(); }

}  // namespace internal

std::string PrinterFaultReason() { return last_reason; }

void KeepPrinterLog(bool keep) { keep_log = keep; }

}  // namespace platform
