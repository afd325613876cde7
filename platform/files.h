// Files and names, as a DOS user typed them.
//
// A name is "D:\DIR\SUB\NAME.EXT", "\DIR\NAME.EXT" or "NAME.EXT". Drive C is
// the start directory (where the program was started); another drive letter
// A..Y is the directory named by RUVBASE_DRIVE_<letter>, and is missing when
// that is unset. The current drive is always C, the current directory `\`.
// Each directory or file name is matched against its folder's entries
// without regard to case; a new file is created with the name as typed.
// "." and ".." components and NUL bytes are refused: no name reaches outside
// its drive's directory.
//
// The device names LPT1 and LPT2 (any case, in any directory) reach the
// printers of platform/printer.h.
//
// Results are DOS result codes: 0 for success, 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 6 invalid handle, 100 disk
// read error (a read that transferred less), 101 disk write error (a write
// that transferred less), 150 + n for a device fault n that the user (or the
// absent fault handler) answered with abort (platform/device_fault.h).
//
// Every positioned read or write is one system call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

namespace dos {
constexpr int kOk = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kNotEnoughMemory = 8;
constexpr int kInvalidDrive = 15;
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kFileNotOpen = 103;
constexpr int kDeviceFaultBase = 150;
}  // namespace dos

struct File {
  int fd = -1;
  int child_pid = -1;      // a printer command's process, for |command
  uint64_t position = 0;   // where the next FileWrite goes
  std::string name;        // the DOS name it was opened under, as given
  std::string device;      // "C:" for a disk file, "LPT1" for a printer
};

enum class OpenMode { kReadWrite, kReadOnly, kAppend };

// Creates the file, or empties an existing one; opened for reading and
// writing.
int FileCreate(File& file, std::string_view name);
// Opens an existing file.
int FileOpen(File& file, std::string_view name, OpenMode mode);
bool FileIsOpen(const File& file);

// Positioned transfers; transferred receives the bytes moved. A short
// transfer returns 100 (read) or 101 (write).
int FileReadAt(File& file, uint64_t offset, void* data, size_t size,
               size_t& transferred);
int FileWriteAt(File& file, uint64_t offset, const void* data, size_t size,
                size_t& transferred);
// Sequential write at file.position (appends for printers and pipes).
int FileWrite(File& file, std::string_view data);

int FileLength(File& file, uint64_t& length);
int FileSync(File& file);
// Closes; a closed handle is left with fd -1. Closing a closed file gives 6.
int FileClose(File& file);

int FileDelete(std::string_view name);
bool FileExists(std::string_view name);

// Maps a DOS name to the host path it names. For a name whose last
// component does not exist, the path ends in that component as typed.
int ResolveName(std::string_view name, std::string& host_path);

// True when the drive letter (either case) names an existing drive: C, or a
// mapped letter. Z is never a drive unless mapped.
bool DriveExists(char letter);

// The current drive and directory in DOS form: "C:\".
std::string CurrentDosDirectory();

// The start directory on the host (where relative host paths point).
const std::string& StartDirectory();

// An environment variable; empty when unset.
std::string GetEnv(std::string_view name);

}  // namespace platform
