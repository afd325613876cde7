/*
 * Sends a command's output to one of four places: standard output, a device or FIFO written in
 * place, a work file that later replaces the target, or a scratch file. A caller begins an output,
 * appends to it and then commits or abandons it, with the OutputFile carrying the descriptor, the
 * gathered bytes and the first write error between the calls. That error is sticky: once set,
 * later writes and the commit fail without touching the descriptor. Bytes reach the descriptor
 * through one write loop, which restarts its stall deadline whenever something is taken.
 */
#include "tool/files/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDefaultWaitSeconds = 10;
// Keeps a wait in milliseconds within an int for poll: 1e6 seconds is 1e9 ms, below 2147483647.
constexpr double kMaxWaitSeconds = 1e6;
constexpr size_t kBlock = 65536;  // bytes gathered before a write
constexpr int kOpenRetryMs = 20;  // a FIFO asked again for a reader

// Reads errno, so it must be called before anything else that could change it.
std::string Reason(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

// %g drops needless digits: 10 gives "10 seconds", 0.5 gives "0.5 seconds", and exactly 1 gives "1
// second".
std::string StalledText(const std::string& path) {
  const double wait = DeviceWaitSeconds();
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", wait);
  return "cannot write " + path + ": it took nothing for " + seconds +
         (wait == 1 ? " second" : " seconds");
}

Clock::duration Wait() {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(DeviceWaitSeconds()));
}

// The milliseconds left until the deadline, at least 0.
int MsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Opens the device or FIFO for writing without waiting on the open: a FIFO
// no program reads yet is asked again until the wait is over.
bool OpenInPlace(const std::string& path, bool fifo, OutputFile& out,
                 std::string& error) {
  const Clock::time_point deadline = Clock::now() + Wait();
  for (;;) {
    // O_NONBLOCK makes both this open and the later writes return at once, so the deadline is kept
    // here and in WriteBytes, not by the kernel.
    const int fd =
        open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      out.fd = fd;
      out.in_place = true;
      return true;
    }
    if (errno == EINTR) continue;
    // ENXIO on a FIFO means that no reader has it open yet, the one failure worth asking again;
    // for a device it is final.
    if (!fifo || errno != ENXIO) {
      error = Reason("write", path);
      return false;
    }
    if (Clock::now() >= deadline) {
      error = StalledText(path);
      return false;
    }
    // A poll on no descriptors is a plain sleep. The 1 is added because MsUntil cuts to whole
    // milliseconds: with 0.4 ms left it gives 0, and the loop would spin.
    poll(nullptr, 0, std::min(kOpenRetryMs, MsUntil(deadline) + 1));
  }
}

// Writes the bytes. A device or FIFO that takes nothing is waited for up to
// the wait, from its last progress; a reader that has gone is an error, not
// the end of the program (SIGPIPE held back meanwhile).
bool WriteBytes(OutputFile& out, const char* data, size_t size) {
  if (!out.error.empty()) return false;
  // Standard output is left out, so a SIGPIPE there acts as it does for the rest of the program.
  const bool guarded = out.in_place && !out.standard_output;
  sigset_t pipe_signal;
  sigset_t old_mask;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  if (guarded) pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  Clock::time_point deadline = Clock::now() + Wait();
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(out.fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      // Progress renews the whole wait: with 10 seconds, a printer that takes a few bytes every 9
      // seconds never times out, however long the job.
      deadline = Clock::now() + Wait();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (Clock::now() >= deadline) {
        out.error = StalledText(out.path);
        break;
      }
      // The result of poll is not needed: whether the device is ready, has failed or is still
      // full, the next write tells.
      pollfd p{out.fd, POLLOUT, 0};
      poll(&p, 1, MsUntil(deadline) + 1);
      continue;
    }
    // A write that returns 0 sets no errno, so one is supplied for the message below.
    if (n == 0) errno = EIO;
    out.error = out.standard_output
                    ? std::string("cannot write to standard output: ") +
                          std::strerror(errno)
                    : Reason("write", out.path);
    break;
  }
  if (guarded) {
    // A SIGPIPE the write raised is taken here, not delivered.
    const timespec none{};
    // This must come before the old mask is restored, since a SIGPIPE still pending would be
    // delivered the moment it is unblocked. The zero timeout makes the loop end as soon as none is
    // left.
    while (sigtimedwait(&pipe_signal, nullptr, &none) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  }
  return out.error.empty();
}

// Clears the pending bytes even after a failure; the error kept in out stops any later write, so a
// gap is never written over.
bool Flush(OutputFile& out) {
  const bool written = WriteBytes(out, out.pending.data(), out.pending.size());
  out.pending.clear();
  return written;
}

}  // namespace

double DeviceWaitSeconds() {
  const char* text = std::getenv("RUVBASE_DEVICE_WAIT");
  if (text == nullptr || *text == '\0') return kDefaultWaitSeconds;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  // A value that breaks a rule gives the default and is not clamped: "5s" (text left over), "inf",
  // "0" and "2000000" all mean 10 seconds.
  if (*end != '\0' || !std::isfinite(seconds) || seconds <= 0 ||
      seconds > kMaxWaitSeconds) {
    return kDefaultWaitSeconds;
  }
  return seconds;
}

bool BeginOutputFile(const std::string& path, OutputFile& out,
                     std::string& error) {
  out = OutputFile{};
  out.path = path;
  out.target = path;
  if (path == "-") {
    out.fd = STDOUT_FILENO;
    out.in_place = true;
    out.standard_output = true;
    return true;
  }
  struct stat existing {};
  if (stat(path.c_str(), &existing) != 0) {
    if (errno == ELOOP) {
      error = path + ": too many levels of symbolic links; nothing written";
      return false;
    }
    // Missing: made anew (a folder that is not there is told by the make).
  } else if (S_ISCHR(existing.st_mode) || S_ISBLK(existing.st_mode) ||
             S_ISFIFO(existing.st_mode)) {
    return OpenInPlace(path, S_ISFIFO(existing.st_mode), out, error);
  } else if (!S_ISREG(existing.st_mode)) {
    error = path + ": not a regular file, device or FIFO; nothing written";
    return false;
  }
  // A link is replaced in its target's directory: the link stays a link.
  std::error_code ec;
  // The stat above followed the link, so only here is it known to be one. If it cannot be
  // resolved, the target stays the path as given.
  if (std::filesystem::is_symlink(path, ec)) {
    const std::filesystem::path real =
        std::filesystem::weakly_canonical(path, ec);
    if (!ec) out.target = real.string();
  }
  mode_t mode = 0;
  if (stat(out.target.c_str(), &existing) == 0) {
    // Keeps the permission bits together with set-user-ID, set-group-ID and sticky, without the
    // file type.
    mode = existing.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so it is put back at once. A umask of 022 gives
    // mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  const std::string dir = DirectoryOf(out.target);
  RemoveStaleWork(dir);
  if (!MakeWorkFile(dir, std::filesystem::path(out.target).filename().string(),
                    mode, true, out.work)) {
    error = Reason("write", path);
    return false;
  }
  // Only a second name for the work file's descriptor, which out.work owns; that is why commit and
  // abandon set fd to -1 here without closing it.
  out.fd = out.work.fd;
  return true;
}

bool BeginScratchOutput(OutputFile& out, std::string& error) {
  out = OutputFile{};
  out.path = "the print job";
  out.scratch = true;
  if (!MakeScratchFile("ruvbase-print", false, out.work)) {
    error = Reason("write", out.path);
    return false;
  }
  out.fd = out.work.fd;
  return true;
}

bool WriteOutput(OutputFile& out, const void* data, size_t size) {
  if (!out.error.empty()) return false;
  const char* bytes = static_cast<const char*>(data);
  // Whole blocks of kBlock bytes: small parts gathered, a large one
  // written as it is once nothing is pending.
  while (size > 0) {
    if (out.pending.empty() && size >= kBlock) {
      return WriteBytes(out, bytes, size);
    }
    // With 65000 bytes pending, a part of 1000 gives 536 to fill the block, which is written, and
    // 464 stay pending.
    const size_t part = std::min(size, kBlock - out.pending.size());
    out.pending.append(bytes, part);
    bytes += part;
    size -= part;
    if (out.pending.size() == kBlock && !Flush(out)) return false;
  }
  return true;
}

bool CommitOutputFile(OutputFile& out, std::string& error) {
  // Also catches an earlier write failure the caller did not look at: with nothing pending, the
  // flush still returns false while out.error is set.
  if (!Flush(out)) {
    error = out.error;
    AbandonOutputFile(out);
    return false;
  }
  if (out.standard_output || out.scratch) return true;
  if (out.in_place) {
    // A device may report a late error only when closed, so the result of close decides the
    // commit.
    const bool closed = close(out.fd) == 0;
    out.fd = -1;
    if (!closed) error = Reason("write", out.path);
    return closed;
  }
  out.fd = -1;
  if (!PlaceWorkFile(out.work, out.target)) {
    error = Reason("write", out.target);
    return false;
  }
  return true;
}

void AbandonOutputFile(OutputFile& out) {
  if (out.in_place && !out.standard_output && out.fd >= 0) close(out.fd);
  out.fd = -1;
  out.pending.clear();
  DropWorkFile(out.work);
}

bool WriteOutputFile(const std::string& path, const std::string& text,
                     std::string& error) {
  OutputFile out;
  if (!BeginOutputFile(path, out, error)) return false;
  // Only a failed write is abandoned here; CommitOutputFile abandons the output itself when its
  // last flush fails.
  if (!WriteOutput(out, text.data(), text.size())) {
    error = out.error;
    AbandonOutputFile(out);
    return false;
  }
  return CommitOutputFile(out, error);
}
