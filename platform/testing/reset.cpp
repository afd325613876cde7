/*
 * Puts the platform back to its start state between tests: headless driver, injected errors, fault
 * handlers and I/O status.
 */
#include "platform/device_fault.h"
#include "platform/fault_injection.h"
#include "platform/io_status.h"
#include "platform/keyboard.h"
#include "platform/testing.h"

namespace platform::testing {

void ResetPlatform() {
  UseHeadless();
  ClearInjectedErrors();
  SetHangupHandler(nullptr);
  SetDeviceFaultHandler(nullptr);
  ResetIoStatus();
}

}  // namespace platform::testing
