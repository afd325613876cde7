// Fuzz target: a document payload of arbitrary bytes, read back and, when
// sound, shown in the viewer and paged, scrolled and jumped through.
#include <cstdint>
#include <vector>

#include "platform/keyboard.h"
#include "platform/testing/platform_testing.h"
#include "viewer/payload.h"
#include "viewer/viewer.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  platform::testing::UseHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  viewer::Document doc;
  if (!viewer::ParsePayload(data, size, doc)) return 0;
  namespace scan = platform::scan;
  viewer::ViewerStart(doc, "FUZZ");
  const platform::Key keys[] = {
      {0, scan::kPgDn},  {0, scan::kPgDn}, {0, scan::kEnd},    {0, scan::kUp},
      {0, scan::kPgUp},  {0, scan::kHome}, {0, scan::kDown},   {0, scan::kDown},
      {0, scan::kRight}, {0, scan::kLeft}, {0, scan::kCtrlEnd}};
  for (const platform::Key& key : keys) viewer::ViewerHandleKey(key);
  return 0;
}
