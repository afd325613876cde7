// The program-wide switches set at start-up and shared by the menus and the
// operations behind them.
#pragma once

#include <cstdint>
#include <string>

// The arrow entry panels draw in front of each field: three double lines
// (205), a right-pointing triangle (16) and a blank. Built by
// BuildPromptArrow at start-up.
extern std::string PromptArrow;
void BuildPromptArrow();

extern bool ColorScreen;     // the screen is a colour screen
extern bool DiagnosticMode;  // the first argument was exactly "d" or "D"
extern bool ParamsLoaded;    // the parameter file was found and read

// The key last read by a menu; operations that read single keys with
// ReadMenuKey leave theirs here for the menu to see.
extern char MenuKey;

// Set by F9 in a sub-menu or panel: every sub-menu returns while it is set,
// and the MAIN menu clears it.
extern bool ReturnToMain;

// Where the OUTPUT menu sends the list, by the letters of its items.
enum class OutputTo : char {
  kNone = ' ',  // until the OUTPUT menu has set it
  kExportFile = 'F',
  kLabelRun = 'L',
  kPrintedList = 'P',
  kBrowseList = 'S',
};
extern OutputTo OutputKind;
extern char SortKey;  // 'C' customer code, 'N' name, 'Z' zip code

// SortKey until the SORT menu has set it.
constexpr char kNoSortKey = ' ';

// True when the argument turns on the diagnostic mode: exactly "d" or "D".
bool IsDiagnosticArgument(const char* argument);

// The orderly end of the program (app/program/shutdown.h), installed by the
// program's entry so that panels below it can end the program too.
using ShutdownHandler = void (*)();
void SetShutdownHandler(ShutdownHandler handler);

// Runs the installed handler; without one (or should it return) the
// program ends with exit code 0.
[[noreturn]] void EndProgram();
