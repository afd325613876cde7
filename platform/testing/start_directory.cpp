/*
 * Hands a test's own directory straight on to SetStartDirectory.
 */
#include "platform/files.h"
#include "platform/testing/platform_testing.h"

namespace platform {

void SetStartDirectoryForTest(std::string_view path) {
  SetStartDirectory(path);
}

}  // namespace platform
