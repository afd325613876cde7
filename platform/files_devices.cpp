// The devices: the printers LPT1 and LPT2 (a file or device appended to, or
// a shell command that gets each job whole from its spool file,
// print_job.cpp), and the FIFOs and character devices an output file names
// (FileCreateOutput), written in place.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/device_fault.h"
#include "platform/driver.h"
#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/terminal.h"

namespace platform::internal {
namespace {

// RUVBASE_LPT1 and RUVBASE_LPT2 as read at the last settling.
std::string targets[2];
bool targets_settled = false;

std::string DeviceName(int number) { return number == 2 ? "LPT2" : "LPT1"; }

int DeviceNumber(const File& file) { return file.device == "LPT2" ? 2 : 1; }

// One attempt to reach the printer's target.
bool TryOpen(int number, File& file) {
  if (InjectedError(FileOperation::kOpen, file.name) != 0) return false;
  const std::string& target = targets[number - 1];
  if (!target.empty() && target.front() == '|') {
    // The job goes to a spool file and the command gets it whole at the end
    // of the run.
    file.fd = OpenSpoolFile();
    file.spooled = file.fd >= 0;
    return file.spooled;
  }
  std::string path = target.empty() ? DeviceName(number) + ".PRN" : target;
  if (path.front() != '/') path = StartDirectory() + "/" + path;
  // A device that is not there is not ready: never create one in /dev. A
  // device that takes its bytes slowly is waited for (WaitForDevice), never
  // blocked on; a pipe without a reader is not ready.
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (path.rfind("/dev/", 0) != 0) flags |= O_CREAT;
  int fd = -1;
  do {
    fd = open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  file.fd = fd;
  file.spooled = false;
  return true;
}

// The device of a file opened in place, as the fault box names it: the
// file's name without directory and extension, upper case, 8 characters
// at most.
std::string InPlaceDeviceName(std::string_view name) {
  const size_t slash = name.find_last_of("\\/:");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  name = name.substr(0, name.find('.'));
  std::string device;
  for (const char c : name.substr(0, 8)) device += UpperAscii(c);
  return device;
}

// Opens a device written in place again after its reader went away: the
// name must still be a FIFO or a character device.
int ReopenInPlace(File& file) {
  Target target;
  const int resolved = Resolve(file.name, target);
  if (resolved != dos::kOk) return resolved;
  struct stat st {};
  if (stat(target.host_path.c_str(), &st) != 0 ||
      (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode))) {
    return dos::kAccessDenied;
  }
  return OpenInPlace(file, target.host_path);
}

bool IsCharacterDevice(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

void SetChildDefaults(posix_spawnattr_t& attributes,
                      posix_spawn_file_actions_t& actions) {
  sigset_t signals;
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_addchdir_np(&actions, StartDirectory().c_str());
}

void IgnoreBrokenPipe() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void SettlePrinterTargets() {
  IgnoreBrokenPipe();
  targets[0] = GetEnv("RUVBASE_LPT1");
  targets[1] = GetEnv("RUVBASE_LPT2");
  targets_settled = true;
}

int OpenPrinterDevice(int number, File& file) {
  if (!targets_settled) SettlePrinterTargets();
  file.fd = -1;
  file.spooled = false;
  file.in_place = false;
  file.position = 0;
  file.device = DeviceName(number);
  ClearPrinterReason();
  // Whatever the run has drawn is on the screen before a printer is waited
  // for.
  Present();
  while (!TryOpen(number, file)) {
    if (!ReportDeviceFault(fault::kNotReady, file.device)) {
      return dos::kDeviceFaultBase + fault::kNotReady;
    }
  }
  return dos::kOk;
}

int OpenInPlace(File& file, const std::string& host_path) {
  IgnoreBrokenPipe();
  file.fd = -1;
  file.spooled = false;
  file.in_place = true;
  file.position = 0;
  file.device = InPlaceDeviceName(file.name);
  int refused = dos::kOk;
  int64_t since = MonotonicMs();
  const int waited = WaitForDevice(
      [&](int wait_ms) {
        int err = InjectedError(FileOperation::kOpen, file.name);
        if (err == 0) {
          const int fd = open(host_path.c_str(),
                              O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
          if (fd >= 0) {
            file.fd = fd;
            return true;
          }
          err = errno;
        }
        // No reader yet, or the device is not there: it may come.
        if (err == EINTR || err == ENXIO || err == ENODEV || err == ENOMEDIUM) {
          poll(nullptr, 0, wait_ms);
          return false;
        }
        refused = dos::kAccessDenied;
        return true;
      },
      file.device, since);
  if (waited != dos::kOk || refused != dos::kOk) {
    file.in_place = false;
    return waited != dos::kOk ? waited : refused;
  }
  return dos::kOk;
}

int WriteDevice(File& file, std::string_view data) {
  if (file.fd < 0) return dos::kFileNotOpen;
  size_t done = 0;
  int64_t last_progress = MonotonicMs();
  while (done < data.size()) {
    int err = InjectedError(FileOperation::kWrite, file.name);
    if (err == 0) {
      ssize_t n = write(file.fd, data.data() + done, data.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        last_progress = MonotonicMs();
        continue;
      }
      err = n < 0 ? errno : EIO;
    }
    if (err == EINTR && EndingSignalled()) {
      ActOnEndingSignal();
      return dos::kDeviceFaultBase + fault::kNotReady;
    }
    if (err == EINTR) continue;
    if (err == EAGAIN || err == EWOULDBLOCK) {
      const int waited = WaitForDevice(file.fd, file.device, last_progress);
      if (waited != dos::kOk) return waited;
      continue;
    }
    // A pipe whose reader has gone or a device that has gone (a printer
    // switched off or unplugged) is a printer that is not ready: retry
    // reaches it again. A printer device out of paper says ENOSPC. (A spool
    // file only meets a full disk: a write fault.)
    bool gone =
        !file.spooled && (err == EPIPE || err == ENODEV || err == ENXIO);
    int code = gone ? fault::kNotReady : fault::kWriteFault;
    if (err == ENOSPC && IsCharacterDevice(file.fd)) code = fault::kOutOfPaper;
    if (!ReportDeviceFault(code, file.device)) {
      return dos::kDeviceFaultBase + code;
    }
    if (gone) {
      close(file.fd);
      file.fd = -1;
      const int reopened = file.in_place
                               ? ReopenInPlace(file)
                               : OpenPrinterDevice(DeviceNumber(file), file);
      if (reopened != dos::kOk) return reopened;
    }
  }
  file.position += data.size();
  return dos::kOk;
}

bool PrinterTakesBlocks(const File& file) {
  if (file.spooled) return true;
  struct stat st {};
  return fstat(file.fd, &st) == 0 && S_ISREG(st.st_mode);
}

int ClosePrinterDevice(File& file) {
  if (file.fd < 0) return dos::kInvalidHandle;
  int result = dos::kOk;
  if (file.spooled) {
    const std::string& target = targets[DeviceNumber(file) - 1];
    result = HandOverJob(file.fd, target.substr(1), file.device);
  }
  DiscardPrinterDevice(file);
  return result;
}

void DiscardPrinterDevice(File& file) {
  // The spool file has no name: its last descriptor takes it along.
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  file.spooled = false;
}

}  // namespace platform::internal
