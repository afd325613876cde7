// The start directory, the drive letters and the resolution of DOS names to
// host paths.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_fault.h"
#include "platform/files.h"
#include "platform/files_internal.h"

namespace platform {
namespace {

std::string start_directory;
bool start_directory_set = false;

using internal::UpperAscii;

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& dir, std::string_view entry) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += entry;
  return path;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of dir that component names: the entry of exactly that name
// when there is one, else the first (in byte order) that differs only in
// the case of ASCII letters. False when there is none.
bool MatchEntry(const std::string& dir, std::string_view component,
                std::string& entry) {
  struct stat st {};
  if (lstat(Join(dir, component).c_str(), &st) == 0) {
    entry = component;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (const dirent* e = readdir(d)) {
    std::string_view candidate(e->d_name);
    if (!EqualsNoCase(candidate, component)) continue;
    if (!found || candidate < entry) entry = candidate;
    found = true;
  }
  closedir(d);
  return found;
}

// Splits the part after the drive into its components. False for an empty
// component inside the name, "." or "..". A separator at the end (the name
// of a directory) adds no component.
bool SplitComponents(std::string_view path,
                     std::vector<std::string_view>& parts) {
  size_t start = 0;
  if (!path.empty() && IsSeparator(path.front())) start = 1;
  while (start < path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    parts.push_back(part);
    start = end + 1;
  }
  return true;
}

// The host path with every symbolic link resolved; false when it cannot be.
bool RealPath(const std::string& path, std::string& real) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return false;
  real = buffer;
  return true;
}

constexpr int kLinkSteps = 40;  // as many links as the host follows

// Where path leads in the end: the resolved path of an existing entry; the
// resolved folder and the name of one that does not exist; for a link to a
// file that does not exist yet, the place of the file it names (a create
// makes that file). False when a folder cannot be resolved or the links go
// round.
bool FinalPlace(const std::string& path, std::string& real, int steps = 0) {
  if (RealPath(path, real)) return true;
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || steps > kLinkSteps) return false;
  const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return false;
    char buffer[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return false;
    const std::string to(buffer, static_cast<size_t>(n));
    return FinalPlace(to.front() == '/' ? to : Join(parent, to), real,
                      steps + 1);
  }
  std::string folder;
  if (!RealPath(parent, folder)) return false;
  real = Join(folder, std::string_view(path).substr(slash + 1));
  return true;
}

// True when real (resolved) is the resolved root or lies below it.
bool InsideRoot(const std::string& real, const std::string& real_root) {
  if (real == real_root) return true;
  const std::string prefix =
      real_root.back() == '/' ? real_root : real_root + "/";
  return real.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

const std::string& StartDirectory() {
  if (!start_directory_set) {
    char buffer[PATH_MAX];
    start_directory = getcwd(buffer, sizeof buffer) != nullptr ? buffer : ".";
    start_directory_set = true;
  }
  return start_directory;
}

void SetStartDirectory(std::string_view path) {
  start_directory = path;
  start_directory_set = true;
}

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr ? value : "";
}

std::string ServerDriveUri(char drive) {
  drive = UpperAscii(drive);
  if (drive < 'A' || drive > 'Z' || drive == 'C') return {};
  std::string mapped = GetEnv(std::string("RUVBASE_DRIVE_") + drive);
  for (std::string_view scheme : {"postgresql://", "postgres://"}) {
    if (mapped.compare(0, scheme.size(), scheme) == 0) return mapped;
  }
  return {};
}

std::string CurrentDosDirectory() { return "C:\\"; }

std::string LinkTargetName(std::string_view name) {
  internal::Target target;
  struct stat st {};
  if (internal::Resolve(name, target, false) != dos::kOk || target.is_printer ||
      lstat(target.host_path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    return std::string(name);
  }
  const std::string& real_root = target.real_root;
  const std::string& real = target.real_path;
  std::string dos_name = internal::DriveDevice(target.drive) + "\\";
  for (size_t i = real_root.size(); i < real.size(); ++i) {
    if (i == real_root.size() && real[i] == '/') continue;
    dos_name += real[i] == '/' ? '\\' : real[i];
  }
  return dos_name;
}

int ResolveName(std::string_view name, std::string& host_path) {
  internal::Target target;
  int result = internal::Resolve(name, target);
  if (result != dos::kOk) return result;
  host_path = target.is_printer ? (target.printer == 1 ? "LPT1" : "LPT2")
                                : target.host_path;
  return dos::kOk;
}

namespace internal {

bool DriveRoot(char drive, std::string& root) {
  if (drive == 'C') {
    root = StartDirectory();
    return true;
  }
  if (drive < 'A' || drive > 'Z') return false;
  std::string mapped = GetEnv(std::string("RUVBASE_DRIVE_") + drive);
  if (mapped.empty() || !ServerDriveUri(drive).empty()) return false;
  root = mapped.front() == '/' ? mapped : Join(StartDirectory(), mapped);
  return true;
}

std::string DriveDevice(char drive) { return std::string(1, drive) + ":"; }

int PrinterDeviceNumber(std::string_view name) {
  size_t last = name.find_last_of("\\/:");
  // A colon that ends the name ("LPT1:") belongs to the device name.
  if (last != std::string_view::npos && last + 1 == name.size() &&
      name[last] == ':') {
    name.remove_suffix(1);
    last = name.find_last_of("\\/:");
  }
  if (last != std::string_view::npos) name.remove_prefix(last + 1);
  name = name.substr(0, name.find('.'));
  if (EqualsNoCase(name, "LPT1") || EqualsNoCase(name, "PRN")) return 1;
  if (EqualsNoCase(name, "LPT2")) return 2;
  return 0;
}

int Resolve(std::string_view name, Target& target, bool report_faults) {
  target = Target{};
  if (name.find('\0') != std::string_view::npos) return dos::kPathNotFound;
  if (int printer = PrinterDeviceNumber(name); printer != 0) {
    target.is_printer = true;
    target.printer = printer;
    return dos::kOk;
  }
  char drive = 'C';
  if (name.size() >= 2 && name[1] == ':') {
    drive = UpperAscii(name[0]);
    name.remove_prefix(2);
  }
  target.drive = drive;
  std::string root;
  if (!DriveRoot(drive, root)) return dos::kPathNotFound;
  std::vector<std::string_view> parts;
  if (!SplitComponents(name, parts)) return dos::kPathNotFound;
  while (!IsDirectory(root)) {
    if (!report_faults ||
        !ReportDeviceFault(fault::kNotReady, DriveDevice(drive))) {
      return dos::kDeviceFaultBase + fault::kNotReady;
    }
  }
  std::string path = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string entry;
    bool found = MatchEntry(path, parts[i], entry);
    if (i + 1 == parts.size()) {
      path = Join(path, found ? std::string_view(entry) : parts[i]);
      break;
    }
    if (!found) return dos::kPathNotFound;
    path = Join(path, entry);
    if (!IsDirectory(path)) return dos::kPathNotFound;
  }
  // A symbolic link is followed only as far as the drive reaches: the
  // drive's own directory (a mapping may itself be a link) and the place
  // the name leads to, both resolved, must be the one inside the other.
  if (!RealPath(root, target.real_root) ||
      !FinalPlace(path, target.real_path) ||
      !InsideRoot(target.real_path, target.real_root)) {
    return dos::kPathNotFound;
  }
  target.host_path = path;
  return dos::kOk;
}

}  // namespace internal
}  // namespace platform
