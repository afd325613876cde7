// The printer devices LPT1 and LPT2: a file or device appended to, or a
// shell command fed through a pipe.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>

#include "platform/device_fault.h"
#include "platform/files.h"
#include "platform/files_internal.h"

extern char** environ;

namespace platform::internal {
namespace {

// RUVBASE_LPT1 and RUVBASE_LPT2 as read at the last settling.
std::string targets[2];
bool targets_settled = false;

std::string DeviceName(int number) { return number == 2 ? "LPT2" : "LPT1"; }

int DeviceNumber(const File& file) { return file.device == "LPT2" ? 2 : 1; }

// Starts /bin/sh -c command with a pipe on its standard input, in the start
// directory, with the default signal handling and its output discarded (it
// must not write over the screen).
bool StartCommand(const std::string& command, File& file) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  SetChildDefaults(attributes, actions);
  std::string shell = "sh";
  std::string flag = "-c";
  std::string text = command;
  char* argv[] = {shell.data(), flag.data(), text.data(), nullptr};
  pid_t pid = -1;
  int spawned =
      posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[0]);
  if (spawned != 0) {
    close(fds[1]);
    return false;
  }
  file.fd = fds[1];
  file.child_pid = pid;
  return true;
}

// One attempt to reach the printer's target.
bool TryOpen(int number, File& file) {
  if (InjectedError(FileOperation::kOpen, file.name) != 0) return false;
  const std::string& target = targets[number - 1];
  if (!target.empty() && target.front() == '|') {
    return StartCommand(target.substr(1), file);
  }
  std::string path = target.empty() ? DeviceName(number) + ".PRN" : target;
  if (path.front() != '/') path = StartDirectory() + "/" + path;
  // A device that is not there is not ready: never create one in /dev.
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY;
  if (path.rfind("/dev/", 0) != 0) flags |= O_CREAT;
  int fd = -1;
  do {
    fd = open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  file.fd = fd;
  file.child_pid = -1;
  return true;
}

bool IsCharacterDevice(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

// Waits for the printer command; true when it ended with exit status 0 (or
// its status cannot be known).
bool WaitForCommand(File& file) {
  if (file.child_pid <= 0) return true;
  int status = 0;
  pid_t waited = -1;
  do {
    waited = waitpid(file.child_pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  file.child_pid = -1;
  if (waited < 0) return true;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

void SettlePrinterTargets() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  targets[0] = GetEnv("RUVBASE_LPT1");
  targets[1] = GetEnv("RUVBASE_LPT2");
  targets_settled = true;
}

int OpenPrinterDevice(int number, File& file) {
  if (!targets_settled) SettlePrinterTargets();
  file.fd = -1;
  file.child_pid = -1;
  file.position = 0;
  file.device = DeviceName(number);
  while (!TryOpen(number, file)) {
    if (!ReportDeviceFault(fault::kNotReady, file.device)) {
      return dos::kDeviceFaultBase + fault::kNotReady;
    }
  }
  return dos::kOk;
}

int WritePrinterDevice(File& file, std::string_view data) {
  if (file.fd < 0) return dos::kFileNotOpen;
  size_t done = 0;
  while (done < data.size()) {
    int err = InjectedError(FileOperation::kWrite, file.name);
    if (err == 0) {
      ssize_t n = write(file.fd, data.data() + done, data.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      err = n < 0 ? errno : EIO;
    }
    if (err == EINTR) continue;
    // A broken pipe (the command has exited) or a device that has gone (a
    // printer switched off or unplugged) is a printer that is not ready:
    // retry reaches it again. A printer device out of paper says ENOSPC.
    bool gone = err == EPIPE || err == ENODEV || err == ENXIO;
    int code = gone ? fault::kNotReady : fault::kWriteFault;
    if (err == ENOSPC && IsCharacterDevice(file.fd)) code = fault::kOutOfPaper;
    if (gone) WaitForCommand(file);
    if (!ReportDeviceFault(code, file.device)) {
      return dos::kDeviceFaultBase + code;
    }
    if (gone) {
      close(file.fd);
      int reopened = OpenPrinterDevice(DeviceNumber(file), file);
      if (reopened != dos::kOk) return reopened;
    }
  }
  file.position += data.size();
  return dos::kOk;
}

int ClosePrinterDevice(File& file) {
  if (file.fd < 0) return dos::kInvalidHandle;
  close(file.fd);
  file.fd = -1;
  if (WaitForCommand(file)) return dos::kOk;
  ReportDeviceFault(fault::kNotReady, file.device);
  return dos::kDeviceFaultBase + fault::kNotReady;
}

}  // namespace platform::internal
