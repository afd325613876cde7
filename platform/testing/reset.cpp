/*
 * Puts the platform back to its starting state between tests: the headless driver first, then
 * faults, handlers and I/O status.
 */
#include "platform/device_fault.h"
#include "platform/io_status.h"
#include "platform/keyboard.h"
#include "platform/testing/fault_injection.h"
#include "platform/testing/platform_testing.h"

void ResetIoStatus() {
  IoOk = true;
  LastIoResult = 0;
}

namespace platform::testing {

void ResetPlatform() {
  UseHeadless();
  ClearInjectedErrors();
  SetHangupHandler(nullptr);
  SetDeviceFaultHandler(nullptr);
  ResetIoStatus();
}

}  // namespace platform::testing
