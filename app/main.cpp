// The program entry of ruvbase: start-up, the MAIN menu, the orderly end.
#include <cstdio>

#include "app/menus.h"
#include "app/shutdown.h"
#include "app/startup.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  if (!platform::StartTerminal()) {
    std::fputs("ruvbase: standard input and output must be a terminal\n",
               stderr);
    return 1;
  }
  StartUp(argc, argv);
  MainMenu();
  Shutdown();
}
