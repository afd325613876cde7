#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"
#include "platform/tests/temp_dir.h"

namespace platform {
namespace {

using testing::ReadHostFile;
using testing::TempDir;
using testing::WriteHostFile;

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { SetStartDirectoryForTest(dir_.path()); }

  // Runs the command through /bin/sh and returns what it wrote to the file
  // "out" of the start directory.
  std::string Output(const std::string& command) {
    unlink((dir_ / "out").c_str());
    EXPECT_EQ(RunCommandInterpreter("/bin/sh", command + " > out"), 0);
    return ReadHostFile(dir_ / "out");
  }

  TempDir dir_;
};

TEST_F(ProcessTest, StartResults) {
  WriteHostFile(dir_ / "text.txt", "just some words\n");
  chmod((dir_ / "text.txt").c_str(), 0644);
  WriteHostFile(dir_ / "noformat", "\x01\x02\x03 not a program\n");
  chmod((dir_ / "noformat").c_str(), 0755);
  struct Case {
    std::string interpreter;
    int result;
  };
  const Case cases[] = {
      {"", 2},                              // no SHELL
      {dir_ / "missing", 2},                // no such file
      {dir_ / "nodir/sh", 2},               // no such directory
      {"no-such-interpreter-anywhere", 2},  // not found in PATH
      {dir_ / "text.txt", 11},              // not executable
      {dir_.path(), 11},                    // a directory
      {dir_ / "noformat", 11},              // no program format
      {"/bin/sh", 0},                       // a path
      {"sh", 0},                            // a name found in PATH
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunCommandInterpreter(c.interpreter, "exit 0"), c.result)
        << c.interpreter;
  }
}

TEST_F(ProcessTest, TheResultIsThatOfTheStartNotTheExitStatus) {
  EXPECT_EQ(RunCommandInterpreter("/bin/sh", "exit 127"), 0);
  EXPECT_EQ(RunCommandInterpreter("/bin/sh", "exit 3"), 0);
  EXPECT_EQ(
      RunCommandInterpreter("/bin/sh", "no-such-command-here 2>/dev/null"), 0);
  EXPECT_EQ(RunCommandInterpreter("/bin/sh", "kill -TERM $$"), 0);
}

TEST_F(ProcessTest, WaitsForTheCommandInTheStartDirectory) {
  // The child's output is complete when the call returns.
  EXPECT_EQ(Output("sleep 0.2; pwd"), dir_.path() + "\n");
  // Its own change of directory ends with it.
  EXPECT_EQ(RunCommandInterpreter("/bin/sh", "cd / && pwd >\"$OLDPWD/there\""),
            0);
  EXPECT_EQ(ReadHostFile(dir_ / "there"), "/\n");
  EXPECT_EQ(Output("pwd"), dir_.path() + "\n");
}

TEST_F(ProcessTest, TheCommandReachesTheInterpreterInUtf8) {
  // e acute, the box line and the full block of code page 437.
  EXPECT_EQ(Output("printf %s caf\x82-\xCD\xDB"), "caf\u00e9-\u2550\u2588");
}

volatile std::sig_atomic_t continued = 0;

TEST_F(ProcessTest, AStoppedChildGoesOnAlone) {
  // This test is in the child's process group, as are the test runner's
  // other tests: none of them gets the child's continue signal.
  struct sigaction count {};
  count.sa_handler = [](int) { continued = 1; };
  sigemptyset(&count.sa_mask);
  struct sigaction old_cont {};
  sigaction(SIGCONT, &count, &old_cont);
  continued = 0;
  EXPECT_EQ(Output("kill -STOP $$; echo after"), "after\n");
  sigaction(SIGCONT, &old_cont, nullptr);
  EXPECT_EQ(continued, 0);
}

TEST_F(ProcessTest, AnEmptyCommandRunsTheInterpreterAlone) {
  // Without "-c" the interpreter reads its commands from standard input.
  const int saved_in = dup(STDIN_FILENO);
  WriteHostFile(dir_ / "script", "echo alone > out\n");
  const int script = open((dir_ / "script").c_str(), O_RDONLY);
  ASSERT_GE(script, 0);
  dup2(script, STDIN_FILENO);
  close(script);
  const int result = RunCommandInterpreter("/bin/sh", "");
  dup2(saved_in, STDIN_FILENO);
  close(saved_in);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadHostFile(dir_ / "out"), "alone\n");
}

TEST_F(ProcessTest, TheChildGetsNoOpenFilesAndDefaultSignals) {
  // A file the program holds open without close-on-exec, an ignored
  // SIGPIPE (as the printer code has it) and a blocked signal.
  const int held = open((dir_ / "held").c_str(), O_CREAT | O_RDWR, 0644);
  ASSERT_GE(held, 3);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_pipe {};
  sigaction(SIGPIPE, &ignore, &old_pipe);
  struct sigaction old_rt {};
  sigaction(SIGRTMIN + 1, &ignore, &old_rt);
  sigset_t usr1;
  sigset_t old_mask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, &old_mask);

  const std::string fds = Output("ls /proc/self/fd");
  const std::string sigs = Output("grep -E '^Sig(Blk|Ign)' /proc/self/status");

  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGPIPE, &old_pipe, nullptr);
  sigaction(SIGRTMIN + 1, &old_rt, nullptr);
  close(held);

  // ls itself holds the directory it reads as 3.
  EXPECT_EQ(fds, "0\n1\n2\n3\n");
  // Signals 32 and 33 are the C library's own: it keeps them from programs
  // (and leaves them ignored in a spawned child).
  unsigned long long blocked = ~0ULL;
  unsigned long long ignored = ~0ULL;
  ASSERT_EQ(std::sscanf(sigs.c_str(), "SigBlk:\t%llx\nSigIgn:\t%llx", &blocked,
                        &ignored),
            2)
      << sigs;
  constexpr unsigned long long kLibrarySignals = 0x180000000ULL;
  EXPECT_EQ(blocked & ~kLibrarySignals, 0U) << sigs;
  EXPECT_EQ(ignored & ~kLibrarySignals, 0U) << sigs;
}

TEST_F(ProcessTest, TheProgramKeepsItsInterruptHandling) {
  struct sigaction mine {};
  mine.sa_handler = [](int) { ADD_FAILURE() << "interrupted"; };
  sigemptyset(&mine.sa_mask);
  struct sigaction old_int {};
  sigaction(SIGINT, &mine, &old_int);
  // While the child runs, the interrupt key's signal does not reach us.
  EXPECT_EQ(RunCommandInterpreter("/bin/sh", "kill -INT $PPID"), 0);
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  sigaction(SIGINT, &old_int, nullptr);
  EXPECT_EQ(now.sa_handler, mine.sa_handler);
}

TEST_F(ProcessTest, NormalScreenWritesNeedASuspendedTerminal) {
  // Without the real terminal driver nothing is written (the test's own
  // output stays clean) and the grid is untouched.
  testing::UseHeadless();
  PutTextAt(0, 24, "below", 7);
  ClearNormalScreen();
  ShowRowOnNormalScreen(24);
  EXPECT_EQ(CellAt(0, 24).ch, 'b');
}

}  // namespace
}  // namespace platform
