// The PC form of the keyboard over the active driver's whole keys.
#include "platform/keyboard.h"

#include <cstdlib>

#include "platform/driver.h"
#include "platform/files_internal.h"
#include "platform/terminal.h"

namespace platform {
namespace {

bool second_pending = false;  // the scan code of an extended key is next
uint8_t second_code = 0;
uint64_t polled_generation = ~uint64_t{0};  // the grid at the last poll

int ends_at_once = 0;         // HangupEndsAtOnce scopes alive
int at_once_exit_status = 0;  // given to one of them

void DefaultHangup() {
  EndTerminal();
  std::exit(ends_at_once > 0 ? at_once_exit_status : 0);
}

HangupHandler hangup_handler = DefaultHangup;

}  // namespace

namespace internal {
void RunHangupHandler() {
  if (ends_at_once > 0) DefaultHangup();
  // The handler's own work (closing files) may wait for a key of a fault
  // box: a second hangup there must not close again.
  const HangupEndsAtOnce no_second_close;
  hangup_handler();
}
}  // namespace internal

HangupEndsAtOnce::HangupEndsAtOnce() : HangupEndsAtOnce(at_once_exit_status) {}
HangupEndsAtOnce::HangupEndsAtOnce(int exit_status)
    : outer_exit_status_(at_once_exit_status) {
  ++ends_at_once;
  at_once_exit_status = exit_status;
}
HangupEndsAtOnce::~HangupEndsAtOnce() {
  --ends_at_once;
  at_once_exit_status = outer_exit_status_;
}

void SetHangupHandler(HangupHandler handler) {
  hangup_handler = handler != nullptr ? handler : DefaultHangup;
}

bool KeyWaiting() {
  if (second_pending) return true;
  const internal::Driver* d = internal::ActiveDriver();
  if (d == nullptr) return false;
  // A poll in the middle of work shows the grid at most once a frame; a
  // poll with nothing drawn since the last one (a loop that waits) shows
  // it at once.
  const bool idle = internal::GridGeneration() == polled_generation;
  if (idle) {
    Present();
  } else {
    internal::PresentPaced();
  }
  polled_generation = internal::GridGeneration();
  return d->key_waiting(idle ? internal::Poll::kIdle : internal::Poll::kAtOnce);
}

bool KeyWaitingDuringWork() {
  if (second_pending) return true;
  const internal::Driver* d = internal::ActiveDriver();
  if (d == nullptr) return false;
  internal::PresentPaced();
  polled_generation = internal::GridGeneration();
  return d->key_waiting(internal::Poll::kDuringWork);
}

Key ReadKey() {
  second_pending = false;
  const internal::Driver* d = internal::ActiveDriver();
  if (d == nullptr) {
    internal::RunHangupHandler();
    return Key{27, scan::kEsc};
  }
  internal::FlushPrinterBeforeWait();
  Present();
  return d->read_key();
}

uint8_t ReadKeyCode() {
  if (second_pending) {
    second_pending = false;
    return second_code;
  }
  const Key key = ReadKey();
  if (key.ch == 0) {
    second_pending = true;
    second_code = key.scan;
  }
  return key.ch;
}

void DiscardKeys() {
  second_pending = false;
  const internal::Driver* d = internal::ActiveDriver();
  if (d != nullptr) d->discard_keys();
}

}  // namespace platform
