// What the tests read of the platform's state.
#include <string>

#include "platform/driver.h"
#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/testing/platform_testing.h"

namespace platform {

Cell CellAt(int column, int row) {
  // Both coordinates are checked, not just the index: column 80 of row 0 would otherwise read the
  // first cell of row 1.
  if (row < 0 || row >= kScreenRows || column < 0 || column >= kScreenCols) {
    return Cell{};
  }
  return internal::GridCells()[row * kScreenCols + column];
}

bool DriveExists(char letter) {
  std::string root;
  // The root that DriveRoot fills in is dropped; its return value is the answer.
  return internal::DriveRoot(internal::UpperAscii(letter), root);
}

bool PrinterIsOpen() { return FileIsOpen(internal::print_run); }

}  // namespace platform
