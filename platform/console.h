// What a command-line program (the companion of ruvbase) asks of the
// terminal and the system it was started from, without taking either over.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// True when standard error is a terminal (a progress bar may be drawn on
// it).
bool StandardErrorIsTerminal();

// True when standard output is a terminal (binary output must not go
// there).
bool StandardOutputIsTerminal();

// Runs the program (looked up in PATH) with the arguments, no shell in
// between, with this program's standard input, output and error, and
// waits for it. Returns its exit status; -1 when it could not be started
// or was ended by a signal, with the reason in error.
int RunProgram(const std::vector<std::string>& argv, std::string& error);

// Creates a new empty file named prefix and six random characters,
// readable and writable by the user alone, and opens it for writing; its
// name in path. Null (errno set) when it cannot be made.
std::FILE* CreateTemporaryFile(const std::string& prefix, std::string& path);

// The paper size of the user's locale (LC_PAPER) in millimetres; false
// when the locale does not say.
bool LocalePaperSize(int& width_mm, int& height_mm);

}  // namespace platform
