// The program-wide switches set at start-up and shared by the menus and the
// operations behind them.
#pragma once

#include <cstdint>
#include <string>

extern std::string PromptArrow;  // three double lines, a triangle, a blank
extern bool ColorScreen;
extern bool DiagnosticMode;
extern bool ParamsLoaded;
extern char MenuKey;
extern bool ReturnToMain;
extern char OutputKind;  // 'F', 'L', 'P', 'S'
extern char SortKey;     // 'C', 'N', 'Z'
