/*
 * Gives the shared switches their start values, builds the prompt arrow and accepts only a lone d
 * or D as the diagnostic argument.
 */
#include "app/app_state.h"

#include <cstring>

std::string PromptArrow;
bool ColorScreen = true;
bool DiagnosticMode = false;
bool ParamsLoaded = false;
char MenuKey = ' ';
bool ReturnToMain = false;
char OutputKind = ' ';
char SortKey = ' ';

void BuildPromptArrow() { PromptArrow = "\xCD\xCD\xCD\x10 "; }

bool IsDiagnosticArgument(const char* argument) {
  return argument != nullptr &&
         (std::strcmp(argument, "d") == 0 || std::strcmp(argument, "D") == 0);
}
