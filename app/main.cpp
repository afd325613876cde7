// The program entry of ruvbase: start-up, the MAIN menu, the orderly end.
#include <cstdio>

#include "app/app_state.h"
#include "app/menus.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  if (!platform::StartTerminal()) {
    std::fputs("ruvbase: standard input and output must be a terminal\n",
               stderr);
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
