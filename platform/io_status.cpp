/*
 * Latches failure across a run of I/O steps.
 */
#include "platform/io_status.h"

bool IoOk = true;
int LastIoResult = 0;

bool IoStep(int result) {
  LastIoResult = result;
  // A later 0 leaves IoOk false.
  if (result != 0) IoOk = false;
  return IoOk;
}
