/*
 * Reads a command's input whole and replaces its output through a temporary file. WriteOutputFile
 * goes through BeginOutputFile, WriteAll and CommitOutputFile; a caller that produces the bytes
 * itself makes the begin and commit calls around its own writing. The OutputFile passed between
 * them carries the state: fd and temporary are reset as soon as each is dealt with, so cleanup
 * never closes or unlinks twice. Messages are built from errno, so they must be composed before
 * any cleanup call that could change it.
 */
#include "tool/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

std::string Reason(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

// write may take only part of the text: if 4096 of 10000 bytes go out, the next call starts at
// offset 4096 with 5904 left. An interrupted call is repeated, and a call that takes nothing
// counts as a failure, so the loop cannot spin.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The parent of a bare name such as "out.pdf" is empty, and "." stands in so that the result can
// be opened and prefixed to a file name.
std::string DirectoryOf(const std::string& path) {
  const std::filesystem::path parent =
      std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// Makes a rename in the directory durable. Failures are ignored, because by then the target has
// already been replaced.
void SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool ReadInputFile(const std::string& path, std::string& text,
                   std::string& error) {
  if (path == "-") {
    std::ostringstream buffer;
    buffer << std::cin.rdbuf();
    text = buffer.str();
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = Reason("read", path);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  text = buffer.str();
  return true;
}

bool BeginOutputFile(const std::string& path, OutputFile& out,
                     std::string& error) {
  out = OutputFile{};
  out.target = path;
  // A link is replaced in its target's directory: the link stays a link.
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    const std::filesystem::path real =
        std::filesystem::weakly_canonical(path, ec);
    // If the link cannot be resolved, target stays the path as given.
    if (!ec) out.target = real.string();
  }
  const std::string base =
      std::filesystem::path(out.target).filename().string();
  // rename works only within one file system, hence the same directory: "a/out.pdf" gives
  // "a/.out.pdf.XXXXXX". mkostemp overwrites the X's in place, so it needs a writable, terminated
  // buffer.
  std::string name = DirectoryOf(out.target) + "/." + base + ".XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  out.fd = mkostemp(buffer.data(), O_CLOEXEC);
  if (out.fd < 0) {
    error = Reason("write", path);
    return false;
  }
  out.temporary = buffer.data();
  struct stat existing {};
  mode_t mode = 0;
  if (stat(out.target.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // mode 0644; without the fchmod below the file would keep mkostemp's 0600.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(out.fd, mode);
  return true;
}

bool CommitOutputFile(OutputFile& out, std::string& error) {
  // A negative fd here means that the contents were written through the name; the file is reopened
  // just to sync it.
  if (out.fd < 0) out.fd = open(out.temporary.c_str(), O_RDWR | O_CLOEXEC);
  const bool synced = out.fd >= 0 && fsync(out.fd) == 0;
  const bool closed = out.fd >= 0 && close(out.fd) == 0;
  // Cleared even when close failed, so that AbandonOutputFile does not close the same number
  // again.
  out.fd = -1;
  if (!synced || !closed ||
      std::rename(out.temporary.c_str(), out.target.c_str()) != 0) {
    error = Reason("write", out.target);
    AbandonOutputFile(out);
    return false;
  }
  out.temporary.clear();
  SyncDirectory(DirectoryOf(out.target));
  return true;
}

void AbandonOutputFile(OutputFile& out) {
  if (out.fd >= 0) close(out.fd);
  out.fd = -1;
  if (!out.temporary.empty()) unlink(out.temporary.c_str());
  out.temporary.clear();
}

bool WriteOutputFile(const std::string& path, const std::string& text,
                     std::string& error) {
  if (path == "-") {
    std::cout << text;
    std::cout.flush();
    if (!std::cout) error = "cannot write to standard output";
    return static_cast<bool>(std::cout);
  }
  struct stat existing {};
  // Renaming over a device such as /dev/null would put an ordinary file in its place. stat follows
  // links, so a link to a device also comes here.
  if (stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && WriteAll(fd, text);
    if (!written) error = Reason("write", path);
    // A close error is reported only when the writing succeeded, so that the first reason is kept.
    if (fd >= 0 && close(fd) != 0 && written) {
      error = Reason("write", path);
      return false;
    }
    return written;
  }
  OutputFile out;
  if (!BeginOutputFile(path, out, error)) return false;
  if (!WriteAll(out.fd, text)) {
    error = Reason("write", path);
    AbandonOutputFile(out);
    return false;
  }
  return CommitOutputFile(out, error);
}
