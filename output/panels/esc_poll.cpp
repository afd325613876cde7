#include "output/esc_poll.h"

#include <cstdint>

#include "platform/keyboard.h"
#include "screen/frame.h"

namespace {

constexpr uint8_t kEscCode = 27;

}  // namespace

bool EscPressed() {
  ShowClock();
  if (!platform::KeyWaiting()) return false;
  if (platform::ReadKeyCode() == kEscCode) return true;
  if (platform::KeyWaiting()) platform::ReadKeyCode();
  return false;
}
