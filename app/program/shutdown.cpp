/*
 * Closes the customer files while the terminal is still up, then restores the terminal before
 * exiting.
 */
#include "app/program/shutdown.h"

#include <cstdlib>

#include "customer/state/customer_store.h"
#include "platform/terminal.h"

void Shutdown() {
  Customers().Close();
  platform::SetTextAttr(7);
  platform::ClearScreen();
  platform::EndTerminal();
  std::exit(0);
}
