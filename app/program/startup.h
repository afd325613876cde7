// The start-up sequence of ruvbase, run once the terminal is taken over.
#pragma once

// Starts the modules in their order (video detection, engine, printer),
// builds PromptArrow, decides between colour and monochrome, reads the
// argument ("d" or "D" turns on DiagnosticMode), loads the parameter file or
// writes one with the defaults, marks no data base open, clears the screen,
// sets CurRecNo to 1 and paints the standard frame.
void StartUp(int argc, const char* const* argv);
