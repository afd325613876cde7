// Files and names, as a DOS user typed them.
//
// A name is "D:\DIR\SUB\NAME.EXT", "\DIR\NAME.EXT" or "NAME.EXT"; '\' and
// '/' both separate directories (a host file name cannot hold a '/'). Drive
// C is the start directory (where the program was started); another drive
// letter is the directory named by RUVBASE_DRIVE_<letter> (relative to the
// start directory unless absolute), and is missing when that is unset or
// empty. The current drive is always C, the current directory `\`, so
// "NAME.EXT", "\NAME.EXT" and "C:NAME.EXT" are one file.
//
// Each directory or file name is matched against its folder's entries
// without regard to the case of ASCII letters; an entry of exactly the
// typed name wins, else the first in byte order. A new file is created with
// the name as typed. Other bytes are used as they stand (no code page
// translation). "." and ".." components, empty components ("\A\\B") and
// NUL bytes are refused with 3: no name reaches outside its drive's
// directory. A symbolic link is followed as the host follows it as long as
// it leads to a place inside the drive's directory (both resolved); one
// that leads out of it, or to nothing, is refused with 3 as well.
//
// A drive mapped to a data base server (ServerDriveUri) holds no files: a
// name on it is not found (3), as on a drive that is not mapped.
//
// A drive letter that is not mapped does not exist: 3, path not found. A
// mapped drive whose directory is missing is not ready: a device fault
// (code 2 on device "B:"), retried while the handler says so.
//
// The device names LPT1, LPT2 and PRN (= LPT1), in any case, in any
// directory, with or without an extension ("LPT1.TXT") or a colon ("LPT1:"),
// reach the printers of platform/printer.h: FileCreate and FileOpen (not
// read-only) open the printer's target, which is appended to; FileWrite and
// FileWriteAt send bytes to it (the offset is ignored); FileClose ends the
// job. Reading a printer gives 5; FileExists is true for it.
//
// Results are DOS result codes: 0 for success, 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 6 invalid handle, 8 not
// enough memory, 100 disk read error (a read that transferred less), 101 disk
// write error (a write that transferred less, a full disk), 103 file not
// open, 150 + n for a device fault n that the user (or the absent fault
// handler) answered with fail (platform/device_fault.h).
//
// Host errors: ENOENT 2 (3 when the directory is missing), ENOTDIR,
// ENAMETOOLONG, ELOOP 3; EMFILE, ENFILE 4; EACCES, EPERM, EISDIR, EBUSY,
// ETXTBSY, EEXIST 5; EBADF 6; ENOMEM 8; ENOSPC, EDQUOT, EFBIG 101; any other
// 100 on a read, 101 on a write, 5 elsewhere. Device faults: EROFS at an open
// for writing, a create, a write or a delete is "write-protected" (0); EIO is a
// read fault (11) or write fault (10); ENOMEDIUM, ENXIO, ENODEV are "not
// ready" (2); each on the file's drive ("C:").
//
// No open waits: a FIFO without a writer is opened (or refused) at once.
//
// Every positioned read or write is one system call (again only after a
// fault the handler retries). Files are opened close-on-exec: a child
// process inherits none of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The kinds of operation on files and printers, as the tests name them when
// they make one fail (platform/testing/fault_injection.h). kOpen covers
// FileCreate and FileOpen, and the opening of a printer; kWrite covers the
// printer's writes too.
enum class FileOperation { kOpen, kRead, kWrite, kDelete };

namespace dos {
constexpr int kOk = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kNotEnoughMemory = 8;
constexpr int kInvalidDrive = 15;
constexpr int kNotSameDevice = 17;
constexpr int kSharingViolation = 32;  // another program holds the file
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kFileNotOpen = 103;
constexpr int kDeviceFaultBase = 150;
}  // namespace dos

struct File {
  int fd = -1;
  bool spooled = false;   // a printer command's job: fd is its spool file
  bool in_place = false;  // a FIFO or character device of FileCreateOutput
  uint64_t position = 0;  // where the next FileWrite goes
  std::string name;       // the DOS name it was opened under, as given
  std::string device;     // "C:" for a disk file, "LPT1" for a printer
};

enum class OpenMode { kReadWrite, kReadOnly, kAppend };

// Creates the file, or empties an existing one; opened for reading and
// writing. A directory gives 5.
[[nodiscard]] int FileCreate(File& file, std::string_view name);
// Creates an output file that is written from its first byte to its last
// (an export file). A regular file, or a name that is none yet, is created
// as FileCreate does (an existing one emptied). A character device or a
// FIFO is opened for writing in place: nothing is created, emptied,
// unlinked or renamed over, and it is written as a printer device is
// (platform/printer.h): one that takes nothing for 10 seconds, at the open
// (a FIFO without a reader, a device that is not there) or at a write, is
// "not ready" (2) on the device named by the file's name without its
// extension, up to 8 characters ("PIPE" for C:\OUT\PIPE.NUF), and retry
// waits again; a reader that goes away (EPIPE) is "not ready" too, and
// retry opens it again. Anything else (a directory, a socket, a block
// device) gives 5 with nothing opened or written. A printer name opens the
// printer, as FileCreate does.
[[nodiscard]] int FileCreateOutput(File& file, std::string_view name);
// Opens an existing file. kAppend opens it for writing with position at its
// end. A directory gives 5.
[[nodiscard]] int FileOpen(File& file, std::string_view name, OpenMode mode);
bool FileIsOpen(const File& file);

// Positioned transfers; transferred receives the bytes moved. A short
// transfer returns 100 (read) or 101 (write). On a closed file: 103.
[[nodiscard]] int FileReadAt(File& file, uint64_t offset, void* data,
                             size_t size, size_t& transferred);
[[nodiscard]] int FileWriteAt(File& file, uint64_t offset, const void* data,
                              size_t size, size_t& transferred);
// A read ahead of need: true when all size bytes came. A failure of any
// kind is only false: no fault is reported or retried (nor an injected one
// taken: while a test injects faults nothing is read ahead), so the read
// that needs the bytes meets the fault as it would have.
[[nodiscard]] bool FileReadAhead(File& file, uint64_t offset, void* data,
                                 size_t size);
// Sequential write at file.position (appends for printers and pipes).
[[nodiscard]] int FileWrite(File& file, std::string_view data);

// The length in bytes (0 for a printer).
[[nodiscard]] int FileLength(File& file, uint64_t& length);
// Makes what was written durable; a failed sync gives 101.
[[nodiscard]] int FileSync(File& file);
// Starts writing the size bytes written at offset to the disk, without
// waiting for them: a sync after a long run of writes then waits for less.
// Promises nothing (a failure here is the later sync's to report).
void FileStartWriteback(File& file, uint64_t offset, uint64_t size);
// Cuts the file (not a printer) to length bytes; 101 when the host refuses.
[[nodiscard]] int FileTruncate(File& file, uint64_t length);
// Closes; a closed handle is left with fd -1. Closing a closed file gives 6.
// A printer command is waited for (platform/printer.h).
[[nodiscard]] int FileClose(File& file);

// Locks between running programs: a data base file that one program has
// open is refused to every other (a second copy of ruvbase, ruvbase-tool).
// The lock is an exclusive flock(2) on the open handle, taken without
// waiting; it belongs to that handle alone (a second handle in the same
// process is refused as well) and goes with FileClose or with the
// process, however it ends. Printers are never locked.
//
// Opens an existing file as FileOpen does and takes its lock; a file
// another handle holds gives 32, the handle closed again. Only a regular
// file is taken (a FIFO, a device or a socket gives 5, opening nothing that
// could block), by FileCreateLocked too.
[[nodiscard]] int FileOpenLocked(File& file, std::string_view name,
                                 OpenMode mode);
// Creates the file as FileCreate does, but takes the lock before an
// existing file is emptied: one another handle holds gives 32, unchanged.
[[nodiscard]] int FileCreateLocked(File& file, std::string_view name);
// True when the existing file of that name is locked by another handle.
// False when it is missing or cannot be opened to look (a drive that is
// not ready is not asked about: no device fault); nothing changes.
bool FileLockedElsewhere(std::string_view name);

// A look at an existing disk file before it is opened for work: its length
// and up to size bytes from its start (got says how many). Raises no device
// fault and takes no lock; false when it cannot be looked at (missing, a
// drive that is not ready, no access, not a plain file, a printer).
[[nodiscard]] bool FilePeek(std::string_view name, void* data, size_t size,
                            size_t& got, uint64_t& length);

[[nodiscard]] int FileDelete(std::string_view name);
// Deletes a file that work cut short left behind (a replacement that was
// never put in place), quietly: no device fault, no injected failure. Only
// a regular file goes, never a symbolic link, a directory or anything
// else. Unless ours (the caller's own handle holds the file), its lock is
// taken first, without waiting: a file another handle holds is left alone
// (another program is still at work on it), and while the lock is held no
// other program can start on the file before its name is gone. True when
// the file was there and is gone.
bool FileDeleteLeftover(std::string_view name, bool ours);
// Renames an existing file over another name (an existing file of that name
// is replaced in one step: at every moment the name holds the old file or
// the new one), then makes the new name durable (the directory is synced).
// Both names must be on one drive and in one directory: 17 otherwise.
[[nodiscard]] int FileRename(std::string_view from, std::string_view to);
// True when the name is an existing file (not a directory) or a printer.
bool FileExists(std::string_view name);

// What the name is on the host (symbolic links followed; a printer device
// name is a device). Opens nothing and never raises a device fault (a name
// that cannot be resolved is missing).
enum class FileKind { kMissing, kRegular, kDirectory, kFifo, kDevice, kOther };
FileKind KindOfFile(std::string_view name);

// The DOS name, on the same drive, of the file a symbolic link of that name
// leads to (a link C:\BANKCUST.DAT to data/real.dat gives
// "C:\data\real.dat"); the name as given when it is no link. A file that is
// to be replaced whole is replaced there, so that the link keeps leading
// to the live file.
std::string LinkTargetName(std::string_view name);

// Maps a DOS name to the host path it names. For a name whose last
// component does not exist, the path ends in that component as typed. A
// printer device name gives "LPT1" or "LPT2". A drive that is not ready is
// reported as for an open.
[[nodiscard]] int ResolveName(std::string_view name, std::string& host_path);

// The current drive and directory in DOS form: "C:\".
std::string CurrentDosDirectory();

// The start directory on the host (where relative host paths point), taken
// at its first use.
const std::string& StartDirectory();
// Drive C (and the printer files) at path from now on: for a program that
// works on a data base in another directory than the one it was started in
// (the command-line companion), called before any file is opened.
void SetStartDirectory(std::string_view path);

// An environment variable; empty when unset.
std::string GetEnv(std::string_view name);

// The connection of a drive mapped to a data base server:
// RUVBASE_DRIVE_<letter> set to a libpq connection URI
// ("postgresql://..." or "postgres://..."), e.g.
// "postgresql:///shop?host=/run/postgresql" or "postgresql://?service=office".
// Empty for any other drive (a letter in either case).
std::string ServerDriveUri(char drive);

}  // namespace platform
