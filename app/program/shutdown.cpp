#include "app/program/shutdown.h"

#include <cstdlib>

#include "customer/state/database_state.h"
#include "platform/terminal.h"

void Shutdown() {
  CloseDataBase();
  platform::SetTextAttr(7);
  platform::ClearScreen();
  platform::EndTerminal();
  std::exit(0);
}
