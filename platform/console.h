// What a command-line program (the companion of ruvbase) asks of the
// terminal and the system it was started from, without taking either over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when standard error is a terminal (a progress bar may be drawn on
// it).
bool StandardErrorIsTerminal();

// True when standard output is a terminal (binary output must not go
// there).
bool StandardOutputIsTerminal();

// True when standard input is a terminal (a question may be asked there).
bool StandardInputIsTerminal();

// Runs the program (looked up in PATH) with the arguments, no shell in
// between, with this program's standard input (or the open file input_fd
// as its standard input), output and error, and waits for it. Returns its
// exit status; -1 when it could not be started or was ended by a signal,
// with the reason in error.
int RunProgram(const std::vector<std::string>& argv, std::string& error,
               int input_fd = -1);

// Creates a new empty file in $TMPDIR (else /tmp) named stem and six
// random characters, readable and writable by the user alone, and opens it
// for reading and writing (the descriptor is not inherited by programs
// started later); its name in path. -1 (errno set) when it cannot be made,
// path then the directory and the stem.
int CreateTemporaryFd(std::string_view stem, std::string& path);

// The paper size of the user's locale (LC_PAPER) in millimetres; false
// when the locale does not say.
bool LocalePaperSize(int& width_mm, int& height_mm);

}  // namespace platform
