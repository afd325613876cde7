// The orderly end of the program.
#pragma once

// Closes the open data base and backup file, clears the screen in light
// grey, gives the terminal back and ends the program with exit code 0.
[[noreturn]] void Shutdown();
