/*
 * Runs the program's start in-process and checks the global state, the parameter file and the
 * painted screen it leaves. Each test sets globals or a file in dir_ first, calls Start, then
 * reads the results back. Because the globals outlive a call, a test that starts twice also shows
 * what the second start overwrites.
 */
#include "app/program/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program/shutdown.h"
#include "app/state/app_state.h"
#include "config/state/parameter_file.h"
#include "config/state/settings.h"
#include "customer/state/database_state.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
namespace pt = platform::testing;

class StartUpTest : public ProgramTest {
 protected:
  static void Start(std::initializer_list<const char*> args) {
    // Takes the program name's place at argv[0], so the first of args lands in argv[1].
    std::vector<const char*> argv = {"ruvbase"};
    argv.insert(argv.end(), args.begin(), args.end());
    StartUp(static_cast<int>(argv.size()), argv.data());
  }
};

TEST_F(StartUpTest, TheDiagnosticArgumentIsExactlyDOrLowerCaseD) {
  const struct {
    std::initializer_list<const char*> args;
    bool diagnostic;
  } cases[] = {
      {{"D"}, true}, {{"d"}, true},       {{"dd"}, false}, {{"Debug"}, false},
      {{}, false},   {{"x", "d"}, false}, {{""}, false},
  };
  // One process runs all the cases, so "dd" right after "d" passes only if StartUp also clears the
  // flag.
  for (const auto& c : cases) {
    Start(c.args);
    EXPECT_EQ(DiagnosticMode, c.diagnostic) << c.args.size();
  }
}

TEST_F(StartUpTest, WithoutAParameterFileTheDefaultsAreWritten) {
  pt::SetColorTerminal(false);
  // Values a start must undo; without them the checks below could pass on state left untouched.
  DataBaseOpen = true;
  BackupSelected = true;
  CurRecNo = 77;
  Start({});
  EXPECT_FALSE(ColorScreen);
  EXPECT_FALSE(ParamsLoaded);
  EXPECT_EQ(fs::file_size(dir_ / kParameterFileName), 229u);
  EXPECT_EQ(BoxOutlineAttr, 15);  // monochrome defaults
  EXPECT_EQ(HeaderAttr, 0x70);
  EXPECT_FALSE(DataBaseOpen);
  EXPECT_FALSE(BackupSelected);
  EXPECT_EQ(CurRecNo, 1);
  EXPECT_EQ(PromptArrow, "\xCD\xCD\xCD\x10 ");
  // The frame is painted.
  EXPECT_EQ(pt::ScreenTextAt(34, 1, 8), "RUV-BASE");
  EXPECT_EQ(pt::ScreenTextAt(48, 24, 26), "Current Record # :       1");
}

TEST_F(StartUpTest, AnExistingParameterFileIsLoaded) {
  Start({});  // writes the defaults
  ASSERT_FALSE(ParamsLoaded);
  LinesPerPage = 42;
  DataBaseName = "BANKCUST";
  SaveParameters(ParameterGroups::kAll);
  // Wipes the 42 and the name from memory, so the second start can only get them from the file.
  SetDefaultSettings(true);
  Start({});
  EXPECT_TRUE(ParamsLoaded);
  EXPECT_TRUE(ColorScreen);
  EXPECT_EQ(LinesPerPage, 42);
  EXPECT_EQ(DataBaseName, "BANKCUST");
}

TEST_F(StartUpTest, AShortParameterFileIsReplacedByTheDefaults) {
  {
    // The inner block closes the stream, putting its 9 bytes on disk before Start looks at the
    // file.
    std::ofstream out(dir_ / kParameterFileName, std::ios::binary);
    out << "too short";
  }
  LinesPerPage = 42;
  Start({});
  EXPECT_FALSE(ParamsLoaded);
  EXPECT_EQ(LinesPerPage, 66);
  EXPECT_EQ(fs::file_size(dir_ / kParameterFileName), 229u);
}

TEST_F(StartUpTest, ShutdownEndsWithExitCodeZero) {
  Start({});
  // EXPECT_EXIT runs Shutdown in a child process, so its exit does not end the test run.
  EXPECT_EXIT(Shutdown(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
