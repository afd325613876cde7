// A shim for the end-to-end tests, loaded with LD_PRELOAD: every positioned
// read and write (the record transfers of the data base files) first waits
// RUVBASE_SLOW_IO_US microseconds, as on a slow disk. Other I/O (the
// terminal, pipes) is left alone.
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

namespace {

useconds_t Delay() {
  static const useconds_t delay = [] {
    const char* text = std::getenv("RUVBASE_SLOW_IO_US");
    return text != nullptr ? static_cast<useconds_t>(std::atol(text)) : 0;
  }();
  return delay;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t pread(int fd, void* data, size_t size, off_t offset) {
  using Pread = ssize_t (*)(int, void*, size_t, off_t);
  static const Pread next = Next<Pread>("pread");
  if (Delay() > 0) usleep(Delay());
  return next(fd, data, size, offset);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
  static const Pwrite next = Next<Pwrite>("pwrite");
  if (Delay() > 0) usleep(Delay());
  return next(fd, data, size, offset);
}

ssize_t pread64(int fd, void* data, size_t size, off_t offset) {
  return pread(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
  return pwrite(fd, data, size, offset);
}

}  // extern "C"
