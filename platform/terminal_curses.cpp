// The terminal driver on ncursesw.
#include "platform/driver.h"
#include "platform/terminal.h"

namespace platform {

bool StartTerminal() { return false; }

}  // namespace platform
