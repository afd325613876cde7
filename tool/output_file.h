// The files a command reads whole and writes whole. A file written is
// made under a temporary name in its target's directory and renamed over
// the target only when it is complete and durable, so that the target
// holds the old contents or the new ones at every moment, never a part.
#pragma once

#include <string>

// Reads the whole file; "-" is standard input. False with a one-line
// reason.
bool ReadInputFile(const std::string& path, std::string& text,
                   std::string& error);

// A file being written under a temporary name.
struct OutputFile {
  std::string target;     // the host path to replace (a link's target)
  std::string temporary;  // the file being written, beside the target
  int fd = -1;            // open on temporary until CommitOutputFile
};

// Makes the temporary file: mode as the target's when it exists, else as a
// new file gets (0666 less the umask). False with a one-line reason.
bool BeginOutputFile(const std::string& path, OutputFile& out,
                     std::string& error);
// Makes what was written (through fd, or by a library that opened
// temporary itself) durable and renames it over the target. On failure the
// temporary file is removed and the target left as it was.
bool CommitOutputFile(OutputFile& out, std::string& error);
// Removes the temporary file; the target stays as it was.
void AbandonOutputFile(OutputFile& out);

// Writes the text as a whole new file as above; "-" is standard output,
// and a target that exists but is no regular file (a device, a pipe) is
// written directly.
bool WriteOutputFile(const std::string& path, const std::string& text,
                     std::string& error);
