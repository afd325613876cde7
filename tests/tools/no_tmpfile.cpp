// A shim for the end-to-end tests, loaded with LD_PRELOAD: a file system
// without nameless files. Every open(2) with O_TMPFILE fails with
// EOPNOTSUPP, as on a file system that lacks them (the programs make their
// nameless files with open); other opens are left alone.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>

namespace {

using Open = int (*)(const char*, int, ...);

bool Nameless(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  // A mode follows the flags only for a file that may be made.
  if ((flags & O_CREAT) != 0 || Nameless(flags)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if (Nameless(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  static const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
  return next(path, flags, mode);
}
