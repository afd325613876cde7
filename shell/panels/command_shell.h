// The DOS command shell: the DOS COMMAND ENTRY PANEL of the MAIN menu, on
// which the user runs operating-system commands and other programs without
// leaving, with every file of the current data base closed around them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The panel. Closes the data base when it opens; each command typed (Enter
// or F10) runs through the user's command interpreter, and its output stays
// on the screen until a key is pressed. Esc leaves: the data file and the
// three indexes are opened again and the backup file is checked (and created
// empty when missing). IoOk is false afterwards when the data base could not
// be opened again; the message stands and no file of the data base is left
// open, so that the caller runs the data base selection.
void DosCommandShell();

// Runs the command through the command interpreter named by the SHELL
// environment variable ("-c" and the command; the interpreter alone for an
// empty command) and waits for it. Returns the result of the start: 0 once
// the interpreter has run (the command's own exit status is not looked at),
// 2 without SHELL or when it names no file, 8 out of memory, 11 for a file
// that is no program, another positive code for another failure to start.
int16_t ExecuteCommand(std::string_view command);

// The text that reports a start result on the panel, empty for 0.
std::string StartResultText(int16_t result);

// The value of the environment variable: the name is upper-cased and a
// trailing "=" dropped; empty when there is no such variable.
void GetEnvValue(std::string_view name, std::string& value);

// Makes the drive (letter in either case) current. The program's current
// drive is C for the whole run (the other letters are reached through their
// mapping, and a child process changes only its own location), so this
// succeeds for C and leaves C current for any other letter. Returns whether
// the drive is current afterwards.
bool SelectDrive(char letter);
