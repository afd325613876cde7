// The files and folders a command makes while it works, before they become
// its output (or a new data base), so that a kill at any moment leaves
// nothing behind.
//
// A work file has no name where the file system allows (O_TMPFILE) and is
// linked in under its final name only when complete. Where it must have a
// name (a file system without nameless files, a library that opens files
// by name), and for a work folder, the name is hidden and marked,
// ".NAME.ruvbase-XXXXXX" beside the file it is for, and the run holds a
// lock (flock) on it while it lives: the next run that works in that
// folder removes every marked file or folder that no live run holds
// (RemoveStaleWork).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// Removes the work files and folders that runs which ended without
// cleaning up (killed) left in dir: those with the mark and no lock. A
// file of another name, a link, a FIFO, one a live run holds: untouched.
void RemoveStaleWork(const std::string& dir);

struct WorkFile {
  int fd = -1;       // open for writing (and reading), locked
  std::string name;  // its host path; empty while it has none
};

// Makes a work file in dir for the file named base there, mode as given
// (the umask applied unless exact). nameless: without a name where the file
// system allows. False with errno set.
bool MakeWorkFile(const std::string& dir, const std::string& base, mode_t mode,
                  bool nameless, WorkFile& file);

// The complete, synced work file put in place as target (in its folder),
// replacing a file of that name in one step; the folder synced. False with
// errno set: the target is then as it was and the work file dropped.
bool PlaceWorkFile(WorkFile& file, const std::string& target);

// A named work file loses its name (it lives on through fd alone).
void ForgetWorkFileName(WorkFile& file);

// Closes the work file and removes it where it has a name.
void DropWorkFile(WorkFile& file);

// A private work file in $TMPDIR (else /tmp), mode 0600: nameless from the
// start, or (keep_name, for a library that opens it by name) named until
// ForgetWorkFileName. False with errno set.
bool MakeScratchFile(const char* stem, bool keep_name, WorkFile& file);

struct WorkFolder {
  int fd = -1;       // open on the folder, locked
  std::string path;  // its host path
};

// Makes a hidden work folder in dir for the file named base there. False
// with errno set.
bool MakeWorkFolder(const std::string& dir, const std::string& base,
                    WorkFolder& folder);

// Removes the work folder with the files in it, and unlocks it.
void DropWorkFolder(WorkFolder& folder);

// Writes all size bytes to fd, retried after a signal: false with errno
// set when they could not all be written.
bool WriteFully(int fd, const void* data, size_t size);

// Reads exactly size bytes of fd from offset: false with errno set (0 at an
// end of the file short of them).
bool ReadFullyAt(int fd, void* data, size_t size, off_t offset);

// The directory a host path's file is in ("." for a bare name).
std::string DirectoryOf(const std::string& path);

// Makes the folder's entries durable (a rename or link in it).
void SyncDirectory(const std::string& dir);
