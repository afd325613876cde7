// Child processes: the user's command interpreter, run while the program
// waits, and the terminal's normal screen around it.
//
// The caller gives the terminal to the child first (SuspendTerminal), and
// takes it back (ResumeTerminal) once the user has seen what the child left
// on the normal screen.
#pragma once

#include <string_view>

namespace platform {

// Runs the interpreter with "-c" and the command, or the interpreter alone
// (for interactive use until the user leaves it) when the command is empty,
// and waits for it to end. The interpreter is a path, or a name looked up in
// PATH. The command is in code page 437, as it was typed; the interpreter
// gets it in UTF-8 (ASCII unchanged). The child starts in the start directory
// (drive C) with the program's environment, every signal at its default action
// and none blocked, and with no file open but standard input, output and error.
// While it runs the program ignores the interrupt, quit and suspend keys (they
// reach the child); a child stopped by the suspend key is continued at once,
// since nothing else would. When it has ended the program's process group has
// the terminal again.
//
// Returns the result of the start, in the DOS form: 0 when the interpreter
// started (whatever became of the command, whatever its exit status); 2 for
// an empty interpreter name or one that does not exist (also a directory on
// its path missing); 8 when memory ran out; 11 for a file that cannot be run
// as a program (no program format, no execute permission, a directory);
// otherwise the host's error number.
[[nodiscard]] int RunCommandInterpreter(std::string_view interpreter,
                                        std::string_view command);

// While the terminal is given to a child: clears the terminal's normal
// screen and puts its cursor at the top left, so that the child's output
// starts there. Does nothing otherwise (no real terminal, or not suspended).
void ClearNormalScreen();

// While the terminal is given to a child, after the child has ended: writes
// the grid's row (0-based; its characters in their attributes, blanks at its
// end left out) on the normal screen below what the child left there, so that
// the child's output stays readable above it. The row goes on the same row
// of the terminal when the child's output ended higher up, else on the line
// below that output (scrolling the screen when needed). The terminal cursor
// then stands where the grid's cursor is relative to that row. Keys typed
// before are discarded. Does nothing otherwise.
void ShowRowOnNormalScreen(int row);

}  // namespace platform
