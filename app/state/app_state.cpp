/*
 * Holds the start values of the shared switches and the handler through which panels end the
 * program; PromptArrow stays empty until BuildPromptArrow runs.
 */
#include "app/state/app_state.h"

#include <cstdlib>
#include <cstring>

std::string PromptArrow;
bool ColorScreen = true;
bool DiagnosticMode = false;
bool ParamsLoaded = false;
char MenuKey = ' ';
bool ReturnToMain = false;
OutputTo OutputKind = OutputTo::kNone;
char SortKey = kNoSortKey;

namespace {

ShutdownHandler shutdown_handler = nullptr;

}  // namespace

void BuildPromptArrow() { PromptArrow = "\xCD\xCD\xCD\x10 "; }

bool IsDiagnosticArgument(const char* argument) {
  // The null test comes first, so strcmp is not reached without a string.
  return argument != nullptr &&
         (std::strcmp(argument, "d") == 0 || std::strcmp(argument, "D") == 0);
}

void SetShutdownHandler(ShutdownHandler handler) { shutdown_handler = handler; }

void EndProgram() {
  if (shutdown_handler != nullptr) shutdown_handler();
  std::exit(0);
}
