// Fuzz target: a parameter file of arbitrary bytes, loaded into the working
// settings and saved again.
#include "config/state/parameter_file.h"
#include "config/state/settings.h"
#include "platform/io_status.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz::SetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PutFile(kParameterFileName, data, size);
  SetDefaultSettings(size % 2 == 0);
  if (ParameterFileExists()) {
    IoOk = true;
    LoadParameters();
    SaveParameters(ParameterGroups::kAll);
  }
  return 0;
}
