#include "tool/files/work_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr char kMark[] = ".ruvbase-";
constexpr size_t kMarkLength = sizeof kMark - 1;
constexpr size_t kRandomLength = 6;  // as mkostemp's XXXXXX
constexpr size_t kBaseKept = 200;    // a marked name stays within NAME_MAX
constexpr int kAttempts = 100;

// ".NAME.ruvbase-", without the random part.
std::string MarkedStem(const std::string& base) {
  return "." + base.substr(0, kBaseKept) + kMark;
}

bool IsRandomPart(const std::string& text) {
  if (text.size() != kRandomLength) return false;
  for (const char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                       (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

bool IsMarked(const std::string& entry) {
  if (entry.size() < 1 + kMarkLength + kRandomLength || entry[0] != '.') {
    return false;
  }
  const size_t mark = entry.size() - kRandomLength - kMarkLength;
  return entry.compare(mark, kMarkLength, kMark) == 0 &&
         IsRandomPart(entry.substr(mark + kMarkLength));
}

std::string RandomPart() {
  static const char kChars[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  std::string part;
  for (size_t i = 0; i < kRandomLength; ++i)
    part.push_back(kChars[pick(random)]);
  return part;
}

std::string Join(const std::string& dir, const std::string& entry) {
  return dir.empty() || dir.back() == '/' ? dir + entry : dir + "/" + entry;
}

// True when the name still leads to the open file (no other run removed
// it and put another there).
bool SameFile(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat named {};
  return fstat(fd, &open_file) == 0 && lstat(path.c_str(), &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Removes the plain files of the open folder.
void RemoveFolderFiles(int folder) {
  const int listing = dup(folder);
  if (listing < 0) return;
  DIR* d = fdopendir(listing);
  if (d == nullptr) {
    close(listing);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  for (const std::string& name : names) unlinkat(folder, name.c_str(), 0);
}

// A named work file or folder: made, locked, and still there (a run that
// removes stale work may have taken it between its making and the lock:
// then another is made).
template <typename Make>
int MakeLockedNamed(const std::string& dir, const std::string& base,
                    std::string& name, Make make) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string pattern = Join(dir, MarkedStem(base)) + "XXXXXX";
    const int fd = make(pattern);
    if (fd < 0) return -1;
    // Waits: a run removing stale work holds the lock only briefly.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (SameFile(fd, pattern)) {
      name = pattern;
      return fd;
    }
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

bool MakeNamedWorkFile(const std::string& dir, const std::string& base,
                       WorkFile& file) {
  file.fd = MakeLockedNamed(dir, base, file.name, [](std::string& pattern) {
    return mkostemp(pattern.data(), O_CLOEXEC);
  });
  return file.fd >= 0;
}

// Links the nameless file's data in under a fresh marked name beside the
// target; false with errno set.
bool LinkHidden(int fd, const std::string& target, std::string& hidden) {
  const std::string stem =
      Join(DirectoryOf(target),
           MarkedStem(std::filesystem::path(target).filename().string()));
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    hidden = stem + RandomPart();
    if (linkat(AT_FDCWD, ProcPath(fd).c_str(), AT_FDCWD, hidden.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const std::filesystem::path parent =
      std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

void SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

void RemoveStaleWork(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> marked;
  while (const dirent* e = readdir(d)) {
    if (IsMarked(e->d_name)) marked.emplace_back(e->d_name);
  }
  closedir(d);
  for (const std::string& entry : marked) {
    const std::string path = Join(dir, entry);
    // Never through a link, never waiting on a FIFO.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK |
                                          O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool kind =
        fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
    // A live run holds its lock; the lock is held here while the stale one
    // goes, so that a run that has just made it sees it gone.
    if (kind && flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, path)) {
      if (S_ISDIR(st.st_mode)) {
        RemoveFolderFiles(fd);
        rmdir(path.c_str());
      } else {
        unlink(path.c_str());
      }
    }
    close(fd);
  }
}

bool MakeWorkFile(const std::string& dir, const std::string& base, mode_t mode,
                  bool nameless, WorkFile& file) {
  file = WorkFile{};
  if (nameless) {
    const int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    struct stat st {};
    // Linked in through /proc when complete: without /proc it would stay
    // nameless for ever.
    if (fd >= 0 && stat(ProcPath(fd).c_str(), &st) == 0) {
      flock(fd, LOCK_EX);  // a new file: no one else holds it
      file.fd = fd;
    } else if (fd >= 0) {
      close(fd);
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return false;  // a named one would fail the same way
    }
  }
  if (file.fd < 0 && !MakeNamedWorkFile(dir, base, file)) return false;
  fchmod(file.fd, mode);
  return true;
}

bool PlaceWorkFile(WorkFile& file, const std::string& target) {
  bool placed = fsync(file.fd) == 0;
  if (placed && file.name.empty()) {
    // A name that is free takes the data at once; one that exists is
    // replaced by a rename from a marked name, which the lock keeps from
    // being taken as stale in the moment between.
    placed = linkat(AT_FDCWD, ProcPath(file.fd).c_str(), AT_FDCWD,
                    target.c_str(), AT_SYMLINK_FOLLOW) == 0;
    std::string hidden;
    if (!placed && errno == EEXIST && LinkHidden(file.fd, target, hidden)) {
      placed = std::rename(hidden.c_str(), target.c_str()) == 0;
      if (!placed) {
        const int saved = errno;
        unlink(hidden.c_str());
        errno = saved;
      }
    }
  } else if (placed) {
    placed = std::rename(file.name.c_str(), target.c_str()) == 0;
    if (placed) file.name.clear();
  }
  const int saved = errno;
  if (placed) SyncDirectory(DirectoryOf(target));
  DropWorkFile(file);
  errno = saved;
  return placed;
}

void ForgetWorkFileName(WorkFile& file) {
  if (!file.name.empty()) unlink(file.name.c_str());
  file.name.clear();
}

void DropWorkFile(WorkFile& file) {
  ForgetWorkFileName(file);
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
}

bool MakeScratchFile(const char* stem, bool keep_name, WorkFile& file) {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string dir =
      tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  RemoveStaleWork(dir);
  if (!MakeWorkFile(dir, stem, 0600, !keep_name, file)) return false;
  if (!keep_name) ForgetWorkFileName(file);
  return true;
}

bool MakeWorkFolder(const std::string& dir, const std::string& base,
                    WorkFolder& folder) {
  folder = WorkFolder{};
  folder.fd = MakeLockedNamed(dir, base, folder.path, [](std::string& pattern) {
    if (mkdtemp(pattern.data()) == nullptr) return -1;
    const int fd = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) rmdir(pattern.c_str());
    return fd;
  });
  if (folder.fd < 0) folder.path.clear();
  return folder.fd >= 0;
}

void DropWorkFolder(WorkFolder& folder) {
  if (folder.fd < 0) return;
  RemoveFolderFiles(folder.fd);
  rmdir(folder.path.c_str());
  close(folder.fd);
  folder = WorkFolder{};
}

bool WriteFully(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadFullyAt(int fd, void* data, size_t size, off_t offset) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = pread(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = 0;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}
