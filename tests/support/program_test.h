// The base of the fixtures of the program's unit tests (the screen and
// every layer above it): before each test every module that keeps state is
// as at the program's start, and the test has a start directory (drive C)
// of its own, removed after it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/state/database_state.h"
#include "platform/testing.h"
#include "screen/services/screen.h"
#include "screen/ui/critical_error.h"
#include "screen/ui/frame.h"
#include "storage/engine.h"
#include "storage/engine_testing.h"

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ruvbase-test.XXXXXX")
            .string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    platform::SetStartDirectoryForTest(dir_.string());
    RemoveCriticalErrorHandler();
    platform::testing::ResetPlatform();
    SetFatalErrorHandler(nullptr);
    SetEngineAllocationFailsForTest(false);
    SetEngineWritesLeftForTest(-1);
    InitEngine();
    ResetEngineIoCountsForTest();
    ResetDataBaseState();
    ResetAppState();
    SetDefaultSettings(true);
    DetectVideo();
    MessageShown = false;
  }

  void TearDown() override {
    ResetDataBaseState();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // The test's start directory (drive C).
  std::filesystem::path dir_;
};
