// What every fuzz target shares: a start directory of its own (drive C),
// the headless terminal, and an engine whose fatal error path throws
// instead of ending the process, so that a file the engine refuses as
// damaged ends one input, not the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/testing/platform_testing.h"
#include "platform/tests/temp_dir.h"
#include "storage/engine.h"

namespace fuzz {

// Thrown by the fatal error path: the engine refused the bytes.
struct EngineStopped {};

inline platform::testing::TempDir& Directory() {
  static platform::testing::TempDir dir;
  return dir;
}

inline void SetUp() {
  platform::SetStartDirectoryForTest(Directory().path());
  platform::testing::UseHeadless();
  InitEngine();
  SetFatalErrorHandler([](const EngineFailure&) { throw EngineStopped{}; });
}

// Writes the input as the file of that name on drive C.
inline void PutFile(const std::string& name, const uint8_t* data, size_t size) {
  platform::testing::WriteHostFile(
      Directory() / name,
      std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace fuzz
