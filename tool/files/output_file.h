// The files a command writes.
//
// A regular file (or a name where none is yet) is replaced whole: the new
// contents go to a work file beside it (tool/files/work_files.h: nameless where
// the file system allows), which takes the name only when it is complete
// and durable, so that the name holds the old contents or the new ones at
// every moment, and a kill leaves nothing behind. A character or block
// device or a FIFO is never replaced: it is opened and written in place. A
// device or FIFO that takes nothing for RUVBASE_DEVICE_WAIT seconds (10 when
// unset), at the open or at any write, fails the write. A directory, a
// socket or anything else is refused before anything is written.
#pragma once

#include <cstddef>
#include <string>

#include "tool/files/work_files.h"

// How long a device or FIFO may take nothing: RUVBASE_DEVICE_WAIT seconds
// (a number above 0), else 10.
double DeviceWaitSeconds();

// Where a command's output goes.
struct OutputFile {
  std::string path;              // as given: for messages
  std::string target;            // the host path replaced (a link's target)
  WorkFile work;                 // the new contents, until CommitOutputFile
  int fd = -1;                   // written to: work.fd, the device's or 1
  bool in_place = false;         // a device, a FIFO, or standard output
  bool standard_output = false;  // "-"
  bool scratch = false;          // BeginScratchOutput
  std::string pending;           // bytes not yet written
  std::string error;             // why a write failed
};

// Prepares the output: "-" is standard output; a device or FIFO is opened
// (waited for as above); else a work file is made beside the target (mode
// as the target's when it exists, else as a new file gets: 0666 less the
// umask) and any work a killed run left there is removed. False with a
// one-line reason; nothing is then written.
bool BeginOutputFile(const std::string& path, OutputFile& out,
                     std::string& error);
// A nameless scratch file in $TMPDIR as the output (a job for the
// spooler): CommitOutputFile makes it complete and leaves it open in
// out.work for the caller; AbandonOutputFile then removes it. False with a
// one-line reason.
bool BeginScratchOutput(OutputFile& out, std::string& error);
// Appends bytes, written in blocks of 64 KB; false once a write has failed
// (the reason in out.error).
bool WriteOutput(OutputFile& out, const void* data, size_t size);
// Writes what is pending and makes the new contents durable in their
// place. On failure the target is left as it was (a device or FIFO keeps
// what it was given) and error says why.
bool CommitOutputFile(OutputFile& out, std::string& error);
// Drops the new contents; the target stays as it was.
void AbandonOutputFile(OutputFile& out);

// Writes the text as the whole output above.
bool WriteOutputFile(const std::string& path, const std::string& text,
                     std::string& error);
