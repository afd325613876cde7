#include "platform/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_fault.h"
#include "platform/files.h"
#include "platform/testing/fault_injection.h"
#include "platform/testing/platform_testing.h"
#include "platform/tests/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadHostFile;
using testing::TempDir;

std::vector<std::pair<int, std::string>> faults;
int retries_left = 0;
std::string make_on_fault;

bool RecordingHandler(int code, std::string_view device) {
  faults.emplace_back(code, std::string(device));
  if (!make_on_fault.empty()) fs::create_directories(make_on_fault);
  if (retries_left == 0) return false;
  --retries_left;
  return true;
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStartDirectoryForTest(dir_.path());
    unsetenv("RUVBASE_LPT1");
    unsetenv("RUVBASE_LPT2");
    SetDeviceFaultHandler(RecordingHandler);
    faults.clear();
    retries_left = 0;
    make_on_fault.clear();
  }
  void TearDown() override {
    (void)PrinterClose();
    SetDeviceFaultHandler(nullptr);
  }

  // Sets RUVBASE_LPT1 and settles the printers again, as at start-up.
  void SetLpt1(const std::string& target) {
    setenv("RUVBASE_LPT1", target.c_str(), 1);
    PrinterSetUp();
  }

  TempDir dir_;
};

TEST_F(PrinterTest, DefaultPrinterFileIsAppendedToRunAfterRun) {
  PrinterSetUp();
  EXPECT_FALSE(PrinterIsOpen());
  ASSERT_EQ(PrinterWriteLine("FIRST RUN"), dos::kOk);  // opens the printer
  EXPECT_TRUE(PrinterIsOpen());
  ASSERT_EQ(PrinterWriteLine(std::string("\x01\xff\x0c\n", 4)), dos::kOk);
  ASSERT_EQ(PrinterClose(), dos::kOk);
  EXPECT_FALSE(PrinterIsOpen());
  ASSERT_EQ(PrinterOpen(), dos::kOk);
  ASSERT_EQ(PrinterWriteLine(""), dos::kOk);
  ASSERT_EQ(PrinterWriteLine("SECOND"), dos::kOk);
  ASSERT_EQ(PrinterClose(), dos::kOk);
  EXPECT_EQ(ReadHostFile(dir_ / "LPT1.PRN"),
            std::string("FIRST RUN\r\n\x01\xff\x0c\n\r\n\r\nSECOND\r\n", 27));

  // The viewer's copy: the device by name, the bytes in one write, and LPT2
  // on its own file.
  File file;
  ASSERT_EQ(FileCreate(file, "lpt1"), dos::kOk);
  EXPECT_EQ(file.device, "LPT1");
  EXPECT_EQ(FileWrite(file, "DOC\r\n"), dos::kOk);
  EXPECT_EQ(FileClose(file), dos::kOk);
  ASSERT_EQ(FileCreate(file, "C:\\ANY\\LPT2.TXT"), dos::kOk);
  EXPECT_EQ(FileWrite(file, "TWO"), dos::kOk);
  EXPECT_EQ(FileClose(file), dos::kOk);
  EXPECT_EQ(ReadHostFile(dir_ / "LPT1.PRN").substr(27), "DOC\r\n");
  EXPECT_EQ(ReadHostFile(dir_ / "LPT2.PRN"), "TWO");
  EXPECT_TRUE(faults.empty());
}

TEST_F(PrinterTest, PathTargetIsCreatedAndAppendedTo) {
  SetLpt1("out/printer.txt");  // relative to the start directory
  // The directory is missing: not ready until the user makes it.
  make_on_fault = dir_ / "out";
  retries_left = 1;
  ASSERT_EQ(PrinterWriteLine("LINE"), dos::kOk);
  ASSERT_EQ(PrinterClose(), dos::kOk);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], std::make_pair(fault::kNotReady, std::string("LPT1")));
  ASSERT_EQ(PrinterWriteLine("MORE"), dos::kOk);
  ASSERT_EQ(PrinterClose(), dos::kOk);
  EXPECT_EQ(ReadHostFile(dir_ / "out/printer.txt"), "LINE\r\nMORE\r\n");
}

TEST_F(PrinterTest, MissingDeviceIsNotReadyAndNeverCreated) {
  SetLpt1("/dev/ruvbase-no-such-printer");
  retries_left = 1;
  EXPECT_EQ(PrinterWriteLine("LINE"), 152);
  EXPECT_FALSE(PrinterIsOpen());
  EXPECT_EQ(faults.size(), 2u);  // retried once, then failed
  EXPECT_FALSE(fs::exists("/dev/ruvbase-no-such-printer"));
  EXPECT_EQ(PrinterClose(), dos::kOk);
}

// The spool file of a command's job: in $TMPDIR, mode 0600, without a name
// from the start; open while the run writes, gone after it.
struct SpoolSeen {
  bool found = false;
  mode_t mode = 0;
  off_t size = 0;
  std::string link;
};
SpoolSeen FindSpool(const std::string& tmpdir) {
  SpoolSeen seen;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string link = fs::read_symlink(entry.path(), ec).string();
    if (ec || link.rfind(tmpdir + "/", 0) != 0) continue;
    struct stat st {};
    if (stat(entry.path().c_str(), &st) != 0) continue;
    seen = {true, st.st_mode & 0777, st.st_size, link};
  }
  return seen;
}

TEST_F(PrinterTest, CommandGetsTheWholeRunFromASpoolFileAtClose) {
  const std::string tmpdir = dir_ / "tmp";
  fs::create_directories(tmpdir);
  setenv("TMPDIR", tmpdir.c_str(), 1);
  SetLpt1("|cat > piped.txt");
  ASSERT_EQ(PrinterOpen(), dos::kOk);
  std::string expected;
  for (int i = 0; i < 20000; ++i) {  // far more than a pipe holds
    const std::string line = "LINE " + std::to_string(i);
    ASSERT_EQ(PrinterWriteLine(line), dos::kOk);
    expected += line + "\r\n";
  }
  // The run is on disk but for its last 64 KB, and not yet with the
  // command.
  const SpoolSeen spool = FindSpool(tmpdir);
  ASSERT_TRUE(spool.found);
  EXPECT_EQ(spool.mode, 0600u);
  EXPECT_LE(spool.size, static_cast<off_t>(expected.size()));
  EXPECT_GT(spool.size, static_cast<off_t>(expected.size() - 64 * 1024));
  EXPECT_NE(spool.link.find("(deleted)"), std::string::npos) << spool.link;
  EXPECT_TRUE(fs::is_empty(tmpdir));
  EXPECT_FALSE(fs::exists(dir_ / "piped.txt"));

  ASSERT_EQ(PrinterClose(), dos::kOk);  // hands it over, waits for the end
  EXPECT_EQ(ReadHostFile(dir_ / "piped.txt"), expected);
  EXPECT_FALSE(FindSpool(tmpdir).found);
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(PrinterFaultReason(), "");
  unsetenv("TMPDIR");
}

// A discarded run: a command never sees it (it is not even started) and its
// spool file goes; a file keeps the lines it was given. The next run is a
// job of its own.
TEST_F(PrinterTest, DiscardedRunNeverReachesACommandAndAFileKeepsItsLines) {
  const std::string tmpdir = dir_ / "tmp";
  fs::create_directories(tmpdir);
  setenv("TMPDIR", tmpdir.c_str(), 1);
  struct Case {
    const char* target;
    const char* output;  // the file the printer writes
    const char* kept;    // what it holds once the run is discarded
  };
  const Case cases[] = {
      {"", "LPT1.PRN", "DROPPED\r\n"},
      {"printer.txt", "printer.txt", "DROPPED\r\n"},
      {"|echo started >> RAN; cat >> out.txt", "out.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    SetLpt1(c.target);
    ASSERT_EQ(PrinterWriteLine("DROPPED"), dos::kOk);
    PrinterDiscard();
    EXPECT_FALSE(PrinterIsOpen());
    EXPECT_FALSE(FindSpool(tmpdir).found);
    EXPECT_EQ(ReadHostFile(dir_ / c.output), c.kept);
    PrinterDiscard();  // a closed printer: nothing happens

    ASSERT_EQ(PrinterWriteLine("NEXT"), dos::kOk);
    ASSERT_EQ(PrinterClose(), dos::kOk);
    EXPECT_EQ(ReadHostFile(dir_ / c.output), std::string(c.kept) + "NEXT\r\n");
  }
  // The command ran for the second run only.
  EXPECT_EQ(ReadHostFile(dir_ / "RAN"), "started\n");
  EXPECT_TRUE(faults.empty());
  unsetenv("TMPDIR");
}

// A command that does not take the whole job: it fails, exits with a
// status other than 0, or ends before reading everything. Each is "not
// ready"; retry runs it again with the job from its first byte, abort
// gives 152.
TEST_F(PrinterTest, CommandThatDoesNotTakeTheJobIsNotReadyAndRetryResendsAll) {
  struct Case {
    const char* command;
    int lines;
  };
  const Case cases[] = {
      {"|if [ -e ok ]; then cat > out.txt; else exit 3; fi", 3},
      {"|if [ -e ok ]; then cat > out.txt; else true; fi", 3},
      {"|if [ -e ok ]; then cat > out.txt; else head -n 1 >/dev/null; fi",
       20000},
      {"|if [ -e ok ]; then cat > out.txt; else read x; exit 0; fi", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    fs::remove(dir_ / "ok");
    fs::remove(dir_ / "out.txt");
    SetLpt1(c.command);
    std::string expected;
    for (int i = 0; i < c.lines; ++i) {
      ASSERT_EQ(PrinterWriteLine("L" + std::to_string(i)), dos::kOk);
      expected += "L" + std::to_string(i) + "\r\n";
    }
    // First abort: the job is lost, as an aborted write would lose it.
    faults.clear();
    retries_left = 0;
    EXPECT_EQ(PrinterClose(), 152);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], std::make_pair(fault::kNotReady, std::string("LPT1")));
    // Then retry, once the command is willing: the whole job, once.
    for (int i = 0; i < c.lines; ++i) {
      ASSERT_EQ(PrinterWriteLine("L" + std::to_string(i)), dos::kOk);
    }
    faults.clear();
    retries_left = 1;
    make_on_fault = dir_ / "ok";
    EXPECT_EQ(PrinterClose(), dos::kOk);
    make_on_fault.clear();
    EXPECT_EQ(faults.size(), 1u);
    EXPECT_EQ(ReadHostFile(dir_ / "out.txt"), expected);
  }
}

// The command's reason: the first line it wrote on standard error, kept
// for the screen, and every line with the date in LPT1.LOG.
TEST_F(PrinterTest, CommandReasonIsKeptAndLogged) {
  KeepPrinterLog(true);
  SetLpt1(
      "|cat >/dev/null; echo 'lp: printer \xc3\xa9 on fire' >&2; "
      "echo 'second line' >&2; exit 1");
  ASSERT_EQ(PrinterWriteLine("LINE"), dos::kOk);
  EXPECT_EQ(PrinterClose(), 152);
  EXPECT_EQ(PrinterFaultReason(), "lp: printer ? on fire");
  const std::string log = ReadHostFile(dir_ / "LPT1.LOG");
  EXPECT_NE(log.find(" LPT1: lp: printer \xc3\xa9 on fire\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" LPT1: second line\n"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
  // A job that succeeds forgets the reason.
  SetLpt1("|cat >/dev/null");
  ASSERT_EQ(PrinterWriteLine("LINE"), dos::kOk);
  EXPECT_EQ(PrinterClose(), dos::kOk);
  EXPECT_EQ(PrinterFaultReason(), "");
  KeepPrinterLog(false);
}

// A clock that runs five seconds ahead at every look, once the file
// clock_starter names exists (always when it is empty): the printer's waits
// time out at once.
int64_t fast_ms = 0;
std::string clock_starter;
int64_t FastClock() {
  if (!clock_starter.empty() && !fs::exists(clock_starter)) return fast_ms;
  return fast_ms += 5000;
}

bool ProcessGone(pid_t pid) {
  // Gone, or a zombie that is not ours to reap.
  const std::string stat =
      ReadHostFile("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return true;
  const size_t paren = stat.rfind(')');
  return paren != std::string::npos && stat.size() > paren + 2 &&
         stat[paren + 2] == 'Z';
}

// True when a process of the group lives (zombies do not count).
bool GroupAlive(pid_t group) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadHostFile(entry.path().string() + "/stat");
    const size_t paren = stat.rfind(')');
    if (paren == std::string::npos) continue;
    char state = ' ';
    int parent = 0;
    int pgrp = 0;
    if (std::sscanf(stat.c_str() + paren + 1, " %c %d %d", &state, &parent,
                    &pgrp) == 3 &&
        pgrp == group && state != 'Z') {
      return true;
    }
  }
  return false;
}

pid_t ReadPid(const std::string& path) {
  for (int i = 0; i < 1000; ++i) {
    const std::string text = ReadHostFile(path);
    if (!text.empty() && text.back() == '\n') return std::stoi(text);
    usleep(1000);
  }
  return -1;
}

// A command that takes nothing and does not end, or does not end once it
// has read everything: "not ready" after the wait; retry waits again, abort
// ends its whole process group (the grandchild too).
TEST_F(PrinterTest, CommandThatHangsIsNotReadyAndAbortEndsItsGroup) {
  testing::SetMonotonicClock(FastClock);
  const char* const commands[] = {
      "|sleep 1000 & echo $! > child.txt; echo $$ > shell.txt; wait",
      "|cat >/dev/null; sleep 1000 & echo $! > child.txt; echo $$ > "
      "shell.txt; wait",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    fs::remove(dir_ / "child.txt");
    fs::remove(dir_ / "shell.txt");
    clock_starter = dir_ / "shell.txt";  // the command is ready
    SetLpt1(command);
    ASSERT_EQ(PrinterWriteLine("LINE"), dos::kOk);
    faults.clear();
    retries_left = 1;  // waits once more, then gives up
    EXPECT_EQ(PrinterClose(), 152);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[1], std::make_pair(fault::kNotReady, std::string("LPT1")));
    const pid_t shell = ReadPid(dir_ / "shell.txt");
    const pid_t child = ReadPid(dir_ / "child.txt");
    ASSERT_GT(shell, 0);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(ProcessGone(shell));
    // The killed grandchild dies as soon as it runs again.
    for (int i = 0; i < 10000 && GroupAlive(shell); ++i) usleep(1000);
    EXPECT_FALSE(GroupAlive(shell)) << "a process of the group is left";
    EXPECT_TRUE(ProcessGone(child));
  }
  clock_starter.clear();
  testing::SetMonotonicClock(nullptr);
}

// A device (here a pipe whose reader never reads) that takes nothing for
// the wait is "not ready"; retry waits again, abort fails the write.
TEST_F(PrinterTest, DeviceThatTakesNothingIsNotReady) {
  const std::string fifo = dir_ / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  SetLpt1(fifo);
  EXPECT_EQ(PrinterOpen(), 152) << "no reader: not ready";
  EXPECT_EQ(faults.size(), 1u);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  testing::SetMonotonicClock(FastClock);
  faults.clear();
  retries_left = 1;
  int result = dos::kOk;
  for (int i = 0; i < 100000 && result == dos::kOk; ++i) {
    result = PrinterWriteLine(std::string(100, 'x'));
  }
  EXPECT_EQ(result, 152);
  EXPECT_EQ(faults.size(), 2u);
  testing::SetMonotonicClock(nullptr);
  EXPECT_EQ(PrinterClose(), dos::kOk);
  close(reader);
}

// A printer file gets a run's lines 64 KB at a time: nothing reaches it
// until 64 KB are gathered, then all of them in one write (a fault injected
// into the next write comes there, once, and retry writes them), and the
// rest at the end of the run.
TEST_F(PrinterTest, PrinterFileGetsTheRunInOneWritePer64KB) {
  SetLpt1("printer.txt");
  const std::string line(98, 'x');  // 100 bytes with CR LF
  constexpr size_t kLines = 1500;   // two flushes and a rest
  std::string written;
  std::string gathered;
  size_t writes = 0;
  retries_left = 1000;
  for (size_t i = 0; i < kLines; ++i) {
    InjectHostError(FileOperation::kWrite, "LPT1", HostError::kInputOutput);
    ASSERT_EQ(PrinterWriteLine(line), dos::kOk);
    gathered += line + "\r\n";
    if (gathered.size() >= 64 * 1024) {
      written += gathered;
      gathered.clear();
      ++writes;
    }
    ASSERT_EQ(faults.size(), writes) << i;
    ASSERT_EQ(fs::file_size(dir_ / "printer.txt"), written.size()) << i;
    ClearInjectedErrors();
  }
  EXPECT_EQ(writes, 2u);
  ASSERT_EQ(PrinterClose(), dos::kOk);
  EXPECT_EQ(ReadHostFile(dir_ / "printer.txt"), written + gathered);
}

// A device (here a FIFO) gets each line in the line's own write.
TEST_F(PrinterTest, DevicePrinterGetsEachLineAsItComes) {
  const std::string fifo = dir_ / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  SetLpt1(fifo);
  for (const char* text : {"FIRST", "", "THIRD LINE"}) {
    ASSERT_EQ(PrinterWriteLine(text), dos::kOk);
    char buffer[64];
    const ssize_t n = read(reader, buffer, sizeof buffer);
    ASSERT_GE(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)),
              std::string(text) + "\r\n");
  }
  EXPECT_EQ(PrinterClose(), dos::kOk);
  EXPECT_TRUE(faults.empty());
  close(reader);
}

// Before the user is asked about a fault (here one on a disk), the lines a
// printer file has gathered are written.
TEST_F(PrinterTest, GatheredLinesAreWrittenBeforeAFaultBox) {
  SetLpt1("printer.txt");
  ASSERT_EQ(PrinterWriteLine("GATHERED"), dos::kOk);
  EXPECT_EQ(fs::file_size(dir_ / "printer.txt"), 0u);
  EXPECT_FALSE(ReportDeviceFault(fault::kNotReady, "A:"));
  EXPECT_EQ(ReadHostFile(dir_ / "printer.txt"), "GATHERED\r\n");
  ASSERT_EQ(PrinterWriteLine("MORE"), dos::kOk);
  ASSERT_EQ(PrinterClose(), dos::kOk);
  EXPECT_EQ(ReadHostFile(dir_ / "printer.txt"), "GATHERED\r\nMORE\r\n");
}

// --- Output files written in place ------------------------------------

// A FIFO or a character device that an output file names is opened for
// writing in place and stays what it was; a regular file (or none) is
// created empty as ever.
TEST_F(PrinterTest, AnOutputFifoIsWrittenInPlace) {
  const std::string fifo = dir_ / "PIPE.NUF";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  File out;
  ASSERT_EQ(FileCreateOutput(out, "C:\\pipe.nuf"), dos::kOk);
  ASSERT_EQ(FileWrite(out, "LINE\r\n"), dos::kOk);
  ASSERT_EQ(FileWrite(out, "MORE\r\n"), dos::kOk);
  char buffer[64];
  const ssize_t n = read(reader, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max<ssize_t>(n, 0))),
            "LINE\r\nMORE\r\n");
  EXPECT_EQ(FileClose(out), dos::kOk);
  close(reader);
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(faults.empty());

  testing::WriteHostFile(dir_ / "OLD.NUF", "old contents");
  for (const char* name : {"OLD.NUF", "NEW.NUF"}) {
    ASSERT_EQ(FileCreateOutput(out, name), dos::kOk) << name;
    ASSERT_EQ(FileWrite(out, "X\r\n"), dos::kOk);
    EXPECT_EQ(FileClose(out), dos::kOk);
    EXPECT_EQ(ReadHostFile(dir_ / name), "X\r\n") << name;
  }
}

// A character device (made here as the null device, so root only) is
// written in place: it is still that device afterwards.
TEST_F(PrinterTest, AnOutputDeviceStaysADevice) {
  if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  const std::string node = dir_ / "DEV.NUF";
  ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  File out;
  ASSERT_EQ(FileCreateOutput(out, "DEV.NUF"), dos::kOk);
  ASSERT_EQ(FileWrite(out, std::string(200000, 'x')), dos::kOk);
  EXPECT_EQ(FileClose(out), dos::kOk);
  struct stat st {};
  ASSERT_EQ(lstat(node.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, makedev(1, 3));
}

// A FIFO that takes nothing, at the open (no reader) or at a write (a
// reader that never reads), is "not ready" on the device of its name after
// the wait; retry waits again, abort fails the open or the write.
TEST_F(PrinterTest, AnOutputFifoThatTakesNothingIsNotReady) {
  const std::string fifo = dir_ / "PIPE.NUF";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  testing::SetMonotonicClock(FastClock);
  const std::vector<std::pair<int, std::string>> twice = {
      {fault::kNotReady, "PIPE"}, {fault::kNotReady, "PIPE"}};
  File out;
  retries_left = 1;
  EXPECT_EQ(FileCreateOutput(out, "PIPE.NUF"), 152);
  EXPECT_FALSE(FileIsOpen(out));
  EXPECT_EQ(faults, twice);

  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  faults.clear();
  ASSERT_EQ(FileCreateOutput(out, "PIPE.NUF"), dos::kOk);
  EXPECT_TRUE(faults.empty());
  retries_left = 1;
  EXPECT_EQ(FileWrite(out, std::string(1 << 20, 'x')), 152);
  EXPECT_EQ(faults, twice);
  testing::SetMonotonicClock(nullptr);
  (void)FileClose(out);
  close(reader);
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A socket or a directory is refused before anything is opened or written.
TEST_F(PrinterTest, AnOutputSocketOrDirectoryIsRefused) {
  const std::string socket_path = dir_ / "SOCK.NUF";
  const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address),
            0);
  fs::create_directory(dir_ / "DIR.NUF");
  for (const char* name : {"SOCK.NUF", "DIR.NUF"}) {
    File out;
    EXPECT_EQ(FileCreateOutput(out, name), dos::kAccessDenied) << name;
    EXPECT_FALSE(FileIsOpen(out));
  }
  EXPECT_TRUE(faults.empty());
  EXPECT_TRUE(fs::is_socket(socket_path));
  EXPECT_TRUE(fs::is_empty(dir_ / "DIR.NUF"));
  close(sock);
}

}  // namespace
}  // namespace platform
