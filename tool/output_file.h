// The output file of a command (an export): written whole or not at all.
#pragma once

#include <string>

// Writes text to path: "-" is standard output; a regular file (or a new
// name) is written under a temporary name beside it and renamed over path
// only once all of it is written, so that a failure or an end half-way
// leaves no partial output and an existing file as it was; anything else
// (a device, a pipe) is written directly. False, with a one-line reason in
// error, when it cannot be written.
bool WriteOutputFile(const std::string& path, const std::string& text,
                     std::string& error);
