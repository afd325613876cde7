// The installed device fault handler.
#include "platform/device_fault.h"

#include <string_view>

#include "platform/files_internal.h"

namespace platform {
namespace {

DeviceFaultHandler installed_handler = nullptr;

}  // namespace

DeviceFaultHandler SetDeviceFaultHandler(DeviceFaultHandler handler) {
  DeviceFaultHandler previous = installed_handler;
  installed_handler = handler;
  return previous;
}

bool DeviceFaultHandlerInstalled() { return installed_handler != nullptr; }

bool ReportDeviceFault(int code, std::string_view device) {
  DeviceFaultHandler handler = installed_handler;
  if (handler == nullptr) return false;
  // What a print run has gathered is out before the user is asked.
  internal::FlushPrinterBeforeWait();
  // While the handler runs a fault of its own fails at once.
  installed_handler = nullptr;
  bool retry = handler(code, device);
  if (installed_handler == nullptr) installed_handler = handler;
  return retry;
}

}  // namespace platform
