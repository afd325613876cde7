/*
 * Runs child programs, makes temporary files, and asks the system about the standard streams and
 * the locale's paper, all by direct POSIX and glibc calls. The functions share no state and need
 * no order of calls. Failures come back as -1 or false.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

extern char** environ;

namespace platform {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

int RunProgram(const std::vector<std::string>& argv, std::string& error,
               int input_fd) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) {
    // The pointers borrow argv's strings, so argv must stay unchanged until the spawn returns.
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input_fd >= 0) {
    // Done in the child only: this program keeps its own standard input, and the duplicate stays
    // open across exec even if input_fd is close-on-exec.
    posix_spawn_file_actions_adddup2(&actions, input_fd, STDIN_FILENO);
  }
  const int spawned =
      posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn call returns the error number itself; errno is not used.
  if (spawned != 0) {
    error = "cannot run " + argv[0] + ": " + std::strerror(spawned);
    return -1;
  }
  int status = 0;
  // A caught signal can interrupt the wait, which then starts again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("cannot wait for ") + argv[0];
      return -1;
    }
  }
  if (!WIFEXITED(status)) {
    error = argv[0] + " was ended by a signal";
    return -1;
  }
  return WEXITSTATUS(status);
}

// What mkostemp replaces with the random characters of a new name.
constexpr std::string_view kRandomPart = "XXXXXX";

int CreateTemporaryFd(std::string_view stem, std::string& path) {
  path = GetEnv("TMPDIR");
  if (path.empty()) path = "/tmp";
  path += '/';
  path += stem;
  // mkostemp overwrites the X's in place, so it gets a copy: with stem "job" and no TMPDIR,
  // "/tmp/jobXXXXXX", while path stays "/tmp/job" on failure.
  std::string name = path + std::string(kRandomPart);
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) path = name;
  return fd;
}

bool LocalePaperSize(int& width_mm, int& height_mm) {
  locale_t locale = newlocale(LC_PAPER_MASK, "", nullptr);
  if (locale == nullptr) return false;
  // glibc gives the sizes as numbers in the pointer's place.
  height_mm = static_cast<int>(
      reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
  width_mm = static_cast<int>(
      reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
  freelocale(locale);
  return width_mm > 0 && height_mm > 0;
}

}  // namespace platform
