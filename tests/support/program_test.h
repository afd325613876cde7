// The base of the fixtures of the program's unit tests (the screen and
// every layer above it): before each test every module that keeps state is
// as at the program's start, and the test has a start directory (drive C)
// of its own, removed after it. The resets of the modules above the engine
// are here, over what those modules offer the program.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/state/app_state.h"
#include "config/state/settings.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "customer/state/database_state_internal.h"
#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"
#include "screen/services/screen.h"
#include "screen/ui/critical_error.h"
#include "screen/ui/frame.h"
#include "storage/engine.h"
#include "storage/testing/engine_testing.h"

// Every switch of app/state/app_state.h back at its start value, no
// shutdown handler.
inline void ResetAppState() {
  PromptArrow.clear();
  ColorScreen = true;
  DiagnosticMode = false;
  ParamsLoaded = false;
  MenuKey = ' ';
  ReturnToMain = false;
  OutputKind = OutputTo::kNone;
  SortKey = kNoSortKey;
  SetShutdownHandler(nullptr);
}

// The open data base (customer/state/database_state.h) as at the start:
// whatever handle is open given up unwritten (ReleaseFile, ReleaseIndex),
// the five handles and their names forgotten, the flags false (also the
// seals held at the last open), OpenDataBaseName, damaged_index_name and
// damaged_backup_name empty, CurRecNo 1, CustRec blank.
inline void ResetDataBaseState() {
  IndexFile* const indexes[] = {&CodeIndex, &NameIndex, &ZipIndex};
  ReleaseFile(CustomerFile);
  ReleaseFile(BackupFile);
  for (IndexFile* index : indexes) ReleaseIndex(*index);
  DataBaseOpen = IndexesOpen = BackupOpen = false;
  internal::seals_held = false;
  OpenDataBaseName.clear();
  damaged_index_name.clear();
  damaged_backup_name.clear();
  CustomerFile = DataFile{};
  for (IndexFile* index : indexes) *index = IndexFile{};
  BackupFile = DataFile{};
  for (std::string* name : {&DataFileName, &CodeIndexName, &NameIndexName,
                            &ZipIndexName, &BackupFileName}) {
    name->clear();
  }
  BackupSelected = false;
  CurRecNo = 1;
  CustRec = CustomerRecord{};
}

// Takes the critical-error handler (screen/ui/critical_error.h) out again
// when it is installed: its end routine, the only one the program sets,
// runs now as at the program's end, so that the previous device fault
// handler and the cursor shape come back.
inline void RemoveCriticalErrorHandler() {
  if (platform::EndRoutine routine = platform::SetEndRoutine(nullptr)) {
    routine();
  }
}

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
