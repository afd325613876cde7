// The program entry of ruvbase: start-up, the MAIN menu, the orderly end.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program/menus.h"
#include "app/program/shutdown.h"
#include "app/program/startup.h"
#include "app/state/app_state.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

#ifndef RUVBASE_VERSION
#define RUVBASE_VERSION "0"
#endif

namespace {

constexpr char kHelp[] =
    "usage: ruvbase [d]\n"
    "\n"
    "The customer data base and mailing-label program, full screen in a\n"
    "terminal of at least 80 x 25. The argument d (or D) shows the\n"
    "diagnostic line of the browse list. The parameter file RUVBASE1.PRM\n"
    "is read from and written to the current directory; drive C is the\n"
    "current directory, drives A to Y are mapped by RUVBASE_DRIVE_<letter>,\n"
    "the printer LPT1 by RUVBASE_LPT1. ruvbase(1) tells more;\n"
    "ruvbase-tool(1) imports, exports and checks from the command line.\n";

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer without the terminal and write no file;
  // any other argument but "d" is ignored, as it always was.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("ruvbase " RUVBASE_VERSION);
      return 0;
    }
  }
  if (!platform::StartTerminal()) {
    std::fprintf(stderr, "ruvbase: %s\n", platform::TerminalRefusal().c_str());
    return 1;
  }
  // A closed terminal or a termination signal while a menu or a panel
  // waits for a key ends the program as Esc in the MAIN menu does.
  platform::SetHangupHandler(Shutdown);
  SetShutdownHandler(Shutdown);
  StartUp(argc, argv);
  MainMenu();
  Shutdown();
}
