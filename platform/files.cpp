// The file operations: POSIX calls, their errors as DOS result codes, and
// the faults that go to the device fault handler.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "platform/device_fault.h"
#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/terminal.h"

namespace platform {

namespace internal {
ErrorProbe injected_error_probe = nullptr;
}  // namespace internal

namespace {

using internal::Target;

// What a failed system call was doing: its errors map differently.
enum class Call { kOpenRead, kOpenWrite, kRead, kWrite, kDelete };

constexpr int kRetry = -1;

bool ParentExists(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string parent = slash == std::string::npos ? "." : path.substr(0, slash);
  if (parent.empty()) parent = "/";
  struct stat st {};
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The device fault an errno stands for, or -1.
int FaultOf(int err, Call call) {
  bool writing = call != Call::kOpenRead && call != Call::kRead;
  switch (err) {
    case EROFS:
      return fault::kWriteProtected;
    case EIO:
      return writing ? fault::kWriteFault : fault::kReadFault;
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
      return fault::kNotReady;
    default:
      return -1;
  }
}

// The DOS result of an errno that is no device fault.
int CodeOf(int err, Call call, const std::string& host_path) {
  switch (err) {
    case ENOENT:
      return ParentExists(host_path) ? dos::kFileNotFound : dos::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
      return dos::kAccessDenied;
    case EBADF:
      return dos::kInvalidHandle;
    case ENOMEM:
      return dos::kNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::kDiskWriteError;
    default:
      if (call == Call::kRead) return dos::kDiskReadError;
      if (call == Call::kWrite) return dos::kDiskWriteError;
      return dos::kAccessDenied;
  }
}

// After a system call failed with err: kRetry to make it again (an
// interrupted call, or a fault the handler retries), else the result.
int Failed(int err, Call call, const std::string& device,
           const std::string& host_path) {
  if (err == EINTR) return kRetry;
  int code = FaultOf(err, call);
  if (code < 0) return CodeOf(err, call, host_path);
  if (ReportDeviceFault(code, device)) return kRetry;
  return dos::kDeviceFaultBase + code;
}

// Makes a system call until it succeeds or fails for good: an injected
// fault of the operation stands for its failure; an interrupted call, or a
// fault the handler retries, is made again. sys_call answers a negative
// number with errno set when it failed. kOk, or the failure's result.
template <typename SysCall>
int Retried(FileOperation operation, std::string_view name, Call call,
            const std::string& device, const std::string& host_path,
            SysCall sys_call) {
  for (;;) {
    int err = internal::InjectedError(operation, name);
    if (err == 0) {
      if (sys_call() >= 0) return dos::kOk;
      err = errno;
    }
    const int result = Failed(err, call, device, host_path);
    if (result != kRetry) return result;
  }
}

bool IsPrinter(const File& file) {
  return !file.in_place && file.device.rfind("LPT", 0) == 0;
}

// A printer, or a FIFO or character device written in place: bytes go out
// through the device writes of files_devices.cpp, nothing is read, and the
// length is 0.
bool IsDevice(const File& file) { return file.in_place || IsPrinter(file); }

// Which disk files an open takes: a data base file must be a regular file.
enum class Accept { kAnyFile, kRegularOnly };

// Opens a disk file with flags; the handle is filled only on success. The
// open itself never waits (a FIFO without a writer would block it for
// ever); the file is blocking again once it is open. A directory gives 5,
// and so does anything but a regular file where only one is accepted.
int OpenDisk(File& file, const Target& target, int flags, Call call,
             Accept accept = Accept::kAnyFile) {
  std::string device = internal::DriveDevice(target.drive);
  int fd = -1;
  const int result = Retried(
      FileOperation::kOpen, file.name, call, device, target.host_path, [&] {
        fd = open(target.host_path.c_str(),
                  flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        return fd;
      });
  if (result != dos::kOk) return result;
  struct stat st {};
  const bool known = fstat(fd, &st) == 0;
  if ((known && S_ISDIR(st.st_mode)) ||
      (accept == Accept::kRegularOnly && (!known || !S_ISREG(st.st_mode))) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return dos::kAccessDenied;
  }
  file.fd = fd;
  file.spooled = false;
  file.in_place = false;
  file.position = 0;
  file.device = device;
  return dos::kOk;
}

// Takes the exclusive lock of an open disk file without waiting.
int LockDisk(File& file, int how) {
  for (;;) {
    if (flock(file.fd, how | LOCK_NB) == 0) return dos::kOk;
    if (errno == EINTR) continue;
    // A file system without locks (ENOLCK, EINVAL) cannot be shared safely
    // either, but refusing it would refuse the data base: it goes unlocked.
    return errno == EWOULDBLOCK ? dos::kSharingViolation : dos::kOk;
  }
}

// What a sync makes durable: a data file's data and the length that reading
// it needs (fdatasync), or a directory's entries (fsync, the call that is
// documented to do it for a directory).
enum class SyncOf { kData, kDirectory };

// Makes what was written to fd durable. A file that cannot be synced
// (EINVAL: a special file; EROFS) has nothing to wait for; false when the
// sync failed, which loses what was written.
bool Synced(int fd, SyncOf what) {
  int synced = -1;
  do {
    synced = what == SyncOf::kDirectory ? fsync(fd) : fdatasync(fd);
  } while (synced != 0 && errno == EINTR);
  return synced == 0 || errno == EINVAL || errno == EROFS;
}

bool OffsetFits(uint64_t offset, size_t size) {
  constexpr auto kMax =
      static_cast<uint64_t>(std::numeric_limits<off_t>::max());
  return offset <= kMax && size <= kMax - offset;
}

// The first failure is the one reported: closing the file after it only
// gives the handle back.
int ClosedOnFailure(File& file, int result) {
  if (result != dos::kOk) (void)FileClose(file);
  return result;
}

// Which printers an open takes.
enum class Printers { kAccepted, kRefused };

// The start of every open and create: the handle is closed and named, and
// the name resolved. A printer is opened here (or refused with 5); a disk
// file is left to open_disk, which gets the resolved target.
template <typename OpenDiskFile>
int OpenTarget(File& file, std::string_view name, Printers printers,
               OpenDiskFile open_disk) {
  file.fd = -1;
  file.in_place = false;
  file.name = name;
  Target target;
  const int result = internal::Resolve(name, target);
  if (result != dos::kOk) return result;
  if (target.is_printer) {
    if (printers == Printers::kRefused) return dos::kAccessDenied;
    return internal::OpenPrinterDevice(target.printer, file);
  }
  return open_disk(target);
}

// Creates (or opens) the file and empties it; with lock, only once its
// lock is taken, so that a file another handle holds stays as it is.
int CreateFile(File& file, std::string_view name, bool lock) {
  return OpenTarget(file, name, Printers::kAccepted, [&](const Target& target) {
    if (!lock) {
      return OpenDisk(file, target, O_RDWR | O_CREAT | O_TRUNC,
                      Call::kOpenWrite);
    }
    int result = OpenDisk(file, target, O_RDWR | O_CREAT, Call::kOpenWrite,
                          Accept::kRegularOnly);
    if (result != dos::kOk) return result;
    result = LockDisk(file, LOCK_EX);
    if (result == dos::kOk) result = FileTruncate(file, 0);
    return ClosedOnFailure(file, result);
  });
}

// Opens an existing file; a printer takes no read-only open.
int OpenExisting(File& file, std::string_view name, OpenMode mode,
                 Accept accept) {
  const Printers printers =
      mode == OpenMode::kReadOnly ? Printers::kRefused : Printers::kAccepted;
  return OpenTarget(file, name, printers, [&](const Target& target) {
    switch (mode) {
      case OpenMode::kReadOnly:
        return OpenDisk(file, target, O_RDONLY, Call::kOpenRead, accept);
      case OpenMode::kReadWrite:
        return OpenDisk(file, target, O_RDWR, Call::kOpenWrite, accept);
      case OpenMode::kAppend:
        break;
    }
    int result = OpenDisk(file, target, O_WRONLY, Call::kOpenWrite, accept);
    if (result != dos::kOk) return result;
    uint64_t length = 0;
    result = ClosedOnFailure(file, FileLength(file, length));
    if (result == dos::kOk) file.position = length;
    return result;
  });
}

}  // namespace

int FileCreate(File& file, std::string_view name) {
  return CreateFile(file, name, false);
}

int FileCreateOutput(File& file, std::string_view name) {
  return OpenTarget(file, name, Printers::kAccepted, [&](const Target& target) {
    struct stat st {};
    if (stat(target.host_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) {
        return dos::kAccessDenied;
      }
      return internal::OpenInPlace(file, target.host_path);
    }
    return OpenDisk(file, target, O_RDWR | O_CREAT | O_TRUNC, Call::kOpenWrite,
                    Accept::kRegularOnly);
  });
}

int FileOpen(File& file, std::string_view name, OpenMode mode) {
  return OpenExisting(file, name, mode, Accept::kAnyFile);
}

int FileOpenLocked(File& file, std::string_view name, OpenMode mode) {
  const int result = OpenExisting(file, name, mode, Accept::kRegularOnly);
  if (result != dos::kOk || IsPrinter(file)) return result;
  return ClosedOnFailure(file, LockDisk(file, LOCK_EX));
}

int FileCreateLocked(File& file, std::string_view name) {
  return CreateFile(file, name, true);
}

namespace {

// Opens an existing disk file only to look at it: read-only, without a
// device fault or an injected failure; -1 when it cannot be.
int OpenToLook(std::string_view name) {
  Target target;
  if (internal::Resolve(name, target, false) != dos::kOk || target.is_printer) {
    return -1;
  }
  return open(target.host_path.c_str(),
              O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

}  // namespace

bool FileLockedElsewhere(std::string_view name) {
  const int fd = OpenToLook(name);
  if (fd < 0) return false;
  // A shared lock meets an exclusive one and leaves other lookers alone.
  File probe;
  probe.fd = fd;
  const bool held = LockDisk(probe, LOCK_SH) == dos::kSharingViolation;
  close(fd);
  return held;
}

bool FilePeek(std::string_view name, void* data, size_t size, size_t& got,
              uint64_t& length) {
  got = 0;
  length = 0;
  const int fd = OpenToLook(name);
  if (fd < 0) return false;
  struct stat st {};
  bool seen = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (seen) {
    length = static_cast<uint64_t>(st.st_size);
    while (got < size) {
      const ssize_t n = pread(fd, static_cast<char*>(data) + got, size - got,
                              static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) seen = false;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
  }
  close(fd);
  return seen;
}

bool FileIsOpen(const File& file) { return file.fd >= 0; }

namespace {

// One positioned read (call kRead) or write (kWrite) of size bytes on an
// open disk file, retried as Retried does; the bytes moved into
// transferred. Fewer than size is a read or write error.
template <typename Transfer>
int TransferAt(File& file, Call call, size_t size, size_t& transferred,
               Transfer transfer) {
  const bool reading = call == Call::kRead;
  const int result =
      Retried(reading ? FileOperation::kRead : FileOperation::kWrite, file.name,
              call, file.device, file.name, [&] {
                const ssize_t n = transfer();
                if (n >= 0) transferred = static_cast<size_t>(n);
                return n;
              });
  if (result != dos::kOk) return result;
  if (transferred == size) return dos::kOk;
  return reading ? dos::kDiskReadError : dos::kDiskWriteError;
}

}  // namespace

int FileReadAt(File& file, uint64_t offset, void* data, size_t size,
               size_t& transferred) {
  transferred = 0;
  if (file.fd < 0) return dos::kFileNotOpen;
  if (IsDevice(file)) return dos::kAccessDenied;
  if (!OffsetFits(offset, size)) return dos::kDiskReadError;
  return TransferAt(file, Call::kRead, size, transferred, [&] {
    return pread(file.fd, data, size, static_cast<off_t>(offset));
  });
}

bool FileReadAhead(File& file, uint64_t offset, void* data, size_t size) {
  if (file.fd < 0 || IsDevice(file) || !OffsetFits(offset, size)) return false;
  // While a test injects faults nothing is read ahead: each injected read
  // fault meets the read it was meant for.
  if (internal::injected_error_probe != nullptr) return false;
  ssize_t n = 0;
  do {
    n = pread(file.fd, data, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n >= 0 && static_cast<size_t>(n) == size;
}

int FileWriteAt(File& file, uint64_t offset, const void* data, size_t size,
                size_t& transferred) {
  transferred = 0;
  if (file.fd < 0) return dos::kFileNotOpen;
  if (IsDevice(file)) {
    int result = internal::WriteDevice(
        file, std::string_view(static_cast<const char*>(data), size));
    if (result == dos::kOk) transferred = size;
    return result;
  }
  if (!OffsetFits(offset, size)) return dos::kDiskWriteError;
  return TransferAt(file, Call::kWrite, size, transferred, [&] {
    return pwrite(file.fd, data, size, static_cast<off_t>(offset));
  });
}

int FileWrite(File& file, std::string_view data) {
  size_t transferred = 0;
  int result =
      FileWriteAt(file, file.position, data.data(), data.size(), transferred);
  if (!IsDevice(file)) file.position += transferred;
  return result;
}

int FileLength(File& file, uint64_t& length) {
  length = 0;
  if (file.fd < 0) return dos::kFileNotOpen;
  if (IsDevice(file)) return dos::kOk;
  struct stat st {};
  if (fstat(file.fd, &st) != 0) return CodeOf(errno, Call::kRead, file.name);
  length = static_cast<uint64_t>(st.st_size);
  return dos::kOk;
}

int FileSync(File& file) {
  if (file.fd < 0) return dos::kFileNotOpen;
  if (IsDevice(file)) return dos::kOk;
  // A sync may take a while on a slow disk: the screen is shown first.
  Present();
  return Synced(file.fd, SyncOf::kData) ? dos::kOk : dos::kDiskWriteError;
}

void FileStartWriteback(File& file, uint64_t offset, uint64_t size) {
  if (file.fd < 0 || IsDevice(file) || !OffsetFits(offset, size)) return;
  (void)sync_file_range(file.fd, static_cast<off_t>(offset),
                        static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
}

int FileTruncate(File& file, uint64_t length) {
  if (file.fd < 0) return dos::kFileNotOpen;
  if (IsDevice(file)) return dos::kAccessDenied;
  if (!OffsetFits(length, 0)) return dos::kDiskWriteError;
  for (;;) {
    if (ftruncate(file.fd, static_cast<off_t>(length)) == 0) return dos::kOk;
    if (errno != EINTR) return CodeOf(errno, Call::kWrite, file.name);
  }
}

int FileClose(File& file) {
  if (file.fd < 0) return dos::kInvalidHandle;
  if (IsPrinter(file)) return internal::ClosePrinterDevice(file);
  int closed = close(file.fd);
  file.fd = -1;
  file.in_place = false;
  // A failed close (EIO on a network file system) means lost writes. The
  // descriptor is gone either way; EINTR leaves it closed on Linux.
  if (closed != 0 && errno == EIO) return dos::kDiskWriteError;
  return dos::kOk;
}

int FileDelete(std::string_view name) {
  Target target;
  int result = internal::Resolve(name, target);
  if (result != dos::kOk) return result;
  if (target.is_printer) return dos::kAccessDenied;
  std::string device = internal::DriveDevice(target.drive);
  return Retried(FileOperation::kDelete, name, Call::kDelete, device,
                 target.host_path,
                 [&] { return unlink(target.host_path.c_str()); });
}

bool FileDeleteLeftover(std::string_view name, bool ours) {
  Target target;
  if (internal::Resolve(name, target, false) != dos::kOk || target.is_printer) {
    return false;
  }
  const char* path = target.host_path.c_str();
  struct stat named {};
  if (lstat(path, &named) != 0 || !S_ISREG(named.st_mode)) return false;
  const int fd =
      open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  // The file opened must be the one looked at, and held by no one else.
  struct stat opened {};
  File probe;
  probe.fd = fd;
  const bool same = fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
                    opened.st_ino == named.st_ino;
  const bool free = ours || LockDisk(probe, LOCK_EX) == dos::kOk;
  const bool gone = same && free && unlink(path) == 0;
  close(fd);
  return gone;
}

int FileRename(std::string_view from, std::string_view to) {
  Target source;
  Target target;
  int result = internal::Resolve(from, source);
  if (result != dos::kOk) return result;
  result = internal::Resolve(to, target);
  if (result != dos::kOk) return result;
  if (source.is_printer || target.is_printer) return dos::kAccessDenied;
  const size_t slash = target.host_path.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? "." : target.host_path.substr(0, slash + 1);
  if (source.drive != target.drive ||
      source.host_path.compare(0, folder.size(), folder) != 0 ||
      source.host_path.find('/', folder.size()) != std::string::npos) {
    return dos::kNotSameDevice;
  }
  const std::string device = internal::DriveDevice(target.drive);
  result = Retried(
      FileOperation::kWrite, from, Call::kWrite, device, target.host_path, [&] {
        return rename(source.host_path.c_str(), target.host_path.c_str());
      });
  if (result != dos::kOk) return result;
  // The rename reaches the disk with the directory.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return dos::kOk;
  const bool synced = Synced(dir, SyncOf::kDirectory);
  close(dir);
  return synced ? dos::kOk : dos::kDiskWriteError;
}

FileKind KindOfFile(std::string_view name) {
  Target target;
  if (internal::Resolve(name, target, false) != dos::kOk) {
    return FileKind::kMissing;
  }
  if (target.is_printer) return FileKind::kDevice;
  struct stat st {};
  if (stat(target.host_path.c_str(), &st) != 0) return FileKind::kMissing;
  if (S_ISREG(st.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(st.st_mode)) return FileKind::kDirectory;
  if (S_ISFIFO(st.st_mode)) return FileKind::kFifo;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FileKind::kDevice;
  return FileKind::kOther;
}

bool FileExists(std::string_view name) {
  Target target;
  if (internal::Resolve(name, target) != dos::kOk) return false;
  if (target.is_printer) return true;
  struct stat st {};
  return stat(target.host_path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace platform
