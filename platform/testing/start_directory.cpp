/*
 * Passes a test's directory straight on to SetStartDirectory, unchanged.
 */
#include "platform/files.h"
#include "platform/testing.h"

namespace platform {

void SetStartDirectoryForTest(std::string_view path) {
  SetStartDirectory(path);
}

}  // namespace platform
