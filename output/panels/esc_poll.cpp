#include "output/panels/esc_poll.h"

#include <cstdint>

#include "output/state/output_run.h"
#include "platform/keyboard.h"
#include "screen/ui/frame.h"

namespace {

constexpr uint8_t kEscCode = 27;

}  // namespace

bool EscPressed() {
  ShowClock();
  if (!platform::KeyWaitingDuringWork()) return false;
  const uint8_t code = platform::ReadKeyCode();
  if (code == kEscCode) return true;
  // Only the 0 of an extended key has a second code behind it: any other
  // key stands alone, and an Esc typed after it is read at the next poll.
  if (code == 0 && platform::KeyWaiting()) platform::ReadKeyCode();
  return false;
}

RunStep NextRunStep() {
  if (EscPressed()) return RunStep::kStopped;
  if (NextSortedRecord()) return RunStep::kRecord;
  return WalkFoundDamage() ? RunStep::kStopped : RunStep::kEnd;
}
