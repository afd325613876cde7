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
// Whether the caller passed a mode after the flags.
bool TakesMode(int flags) { return (flags & O_CREAT) != 0 || Nameless(flags); }

int OpenUnlessNameless(const char* name, const char* path, int flags,
                       mode_t mode) {
  if (Nameless(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
  return next(path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const auto mode =
      TakesMode(flags) ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  return OpenUnlessNameless("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const auto mode =
      TakesMode(flags) ? static_cast<mode_t>(va_arg(args, int)) : 0;
  va_end(args);
  return OpenUnlessNameless("open64", path, flags, mode);
}

}  // extern "C"
