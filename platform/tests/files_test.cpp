/*
 * Checks the file layer against a real temporary directory, where a subdirectory stands for drive
 * C and environment variables map further drives. The tests build host files, links and FIFOs,
 * pass DOS-style names to the calls under test, then compare result codes and look at the host
 * files directly. Device faults travel the other way: the layer calls a handler defined here,
 * which logs each fault and answers retry or fail from a few globals. Those globals, the handler
 * and the environment belong to the whole process, so the fixture resets them before each test.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_fault.h"
#include "platform/testing/platform_testing.h"
#include "platform/tests/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadHostFile;
using testing::TempDir;
using testing::WriteHostFile;

// The faults the handler saw, and what it does about them.
std::vector<std::pair<int, std::string>> faults;
// How many more faults get the answer retry. The fault that finds it at 0 is answered with fail,
// so 2 gives three recorded faults: two retried and one failed.
int retries_left = 0;
std::string make_on_fault;  // a directory the handler creates, if not empty

// Returning true asks the layer to try the operation again, false makes it fail.
bool RecordingHandler(int code, std::string_view device) {
  // Logged before the answer is chosen, so a fault that ends in failure counts too. The nested
  // report for A: below does not come back here, or it would add entries and upset the counts the
  // tests compare.
  faults.emplace_back(code, std::string(device));
  // A fault inside the handler is not shown again: it fails at once.
  EXPECT_FALSE(ReportDeviceFault(fault::kWriteFault, "A:"));
  // Done before the answer, so that a retry already finds the directory.
  if (!make_on_fault.empty()) fs::create_directories(make_on_fault);
  if (retries_left == 0) return false;
  --retries_left;
  return true;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drive C is a subdirectory, not the temporary directory itself, so tests can place files
    // beside it that exist on the host but lie outside the drive.
    fs::create_directory(dir_ / "c");
    SetStartDirectoryForTest(dir_ / "c");
    // A mapping set by an earlier test or inherited from the shell would otherwise survive here
    // and make a drive exist that a test expects to be absent.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      unsetenv((std::string("RUVBASE_DRIVE_") + letter).c_str());
    }
    SetDeviceFaultHandler(nullptr);
    faults.clear();
    retries_left = 0;
    make_on_fault.clear();
  }
  void TearDown() override { SetDeviceFaultHandler(nullptr); }

  // Host path of a name on drive C. The name is appended as plain text, so its spelling is kept
  // exactly and the file need not exist.
  std::string C(const std::string& relative) { return dir_ / "c/" + relative; }

  TempDir dir_;
};

TEST_F(FilesTest, NamesResolveCaseInsensitivelyWithinTheirDrive) {
  fs::create_directories(C("custdat/Old"));
  WriteHostFile(C("custdat/BankCust.dat"), "x");
  WriteHostFile(C("DATA.TXT"), "x");
  // Differs from the file above only in case, so the host file system must be case-sensitive;
  // otherwise both writes would land in one file.
  WriteHostFile(C("Data.txt"), "x");
  fs::create_directories(dir_ / "b/one/Two");
  setenv("RUVBASE_DRIVE_B", (dir_ / "b").c_str(), 1);
  fs::create_directories(C("stick"));
  setenv("RUVBASE_DRIVE_E", "stick", 1);  // relative to the start directory

  struct Case {
    std::string name;
    std::string host;  // relative to the temporary directory
  };
  // Parts that match nothing keep their typed spelling if they come last, as NewFile.Dat does.
  // BANKCUST.DAT without a directory is looked up in the root only, so the file in custdat is not
  // found. For data.txt neither file matches exactly, and DATA.TXT wins because 'A' (0x41) sorts
  // before 'a' (0x61).
  const Case cases[] = {
      {"\\CUSTDAT\\BANKCUST.DAT", "c/custdat/BankCust.dat"},
      {"C:\\custdat\\bankcust.DAT", "c/custdat/BankCust.dat"},
      {"c:custdat/BankCust.dat", "c/custdat/BankCust.dat"},
      {"BANKCUST.DAT", "c/BANKCUST.DAT"},
      {"\\CUSTDAT\\NewFile.Dat", "c/custdat/NewFile.Dat"},
      {"\\CUSTDAT\\OLD\\", "c/custdat/Old"},
      {"C:\\", "c"},
      {"DATA.TXT", "c/DATA.TXT"},  // the exact match wins
      {"Data.txt", "c/Data.txt"},
      {"data.txt", "c/DATA.TXT"},  // else the first in byte order
      {"b:\\ONE\\TWO\\THREE.TXT", "b/one/Two/THREE.TXT"},
      {"E:\\X.DAT", "c/stick/X.DAT"},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(ResolveName(c.name, host), dos::kOk) << c.name;
    // Compared as normalized text, since some of these files do not exist and extra separators do
    // not matter.
    EXPECT_EQ(fs::path(host).lexically_normal(),
              fs::path(dir_ / c.host).lexically_normal())
        << c.name;
  }

  // A missing last part is accepted, but a missing directory before it is not, nor is a file used
  // as a directory. Dot parts, empty parts and unmapped drives are refused as well. The last name
  // needs its explicit length of 6: built from the literal alone it would end at the NUL and
  // become the valid name X.
  const std::string refused[] = {
      "\\..\\X.DAT",
      "\\CUSTDAT\\..\\..\\X.DAT",
      "..\\X.DAT",
      "\\.\\X.DAT",
      "\\CUSTDAT\\\\X.DAT",
      "D:\\X.DAT",
      "1:\\X.DAT",
      "\\NODIR\\X.DAT",
      "\\NODIR\\SUB\\X.DAT",
      "\\CUSTDAT\\BANKCUST.DAT\\X",
      std::string("X\0.DAT", 6),
  };
  for (const std::string& name : refused) {
    std::string host;
    EXPECT_EQ(ResolveName(name, host), dos::kPathNotFound) << name;
  }
  EXPECT_TRUE(faults.empty());
}

TEST_F(FilesTest, LinksAreFollowedOnlyInsideTheirDrive) {
  fs::create_directories(C("data"));
  WriteHostFile(C("data/real.dat"), "live");
  WriteHostFile(dir_ / "outside.dat", "other");
  // A relative target counts from the directory holding the link, so this one stays inside drive
  // C.
  fs::create_symlink("data/real.dat", C("LINKED.DAT"));
  fs::create_symlink(dir_ / "outside.dat", C("OUT.DAT"));
  fs::create_symlink("data/nothing.dat", C("NOTYET.DAT"));
  fs::create_symlink(dir_ / "nothing.dat", C("DANGLING.DAT"));
  // Points at the parent of drive C's root, so a path through it leaves the drive even though each
  // part exists.
  fs::create_symlink(dir_.path(), C("up"));
  // A drive whose mapping is itself a link: its directory is resolved first.
  fs::create_directories(dir_ / "stick");
  // LINK.DAT leads to a file under stick, not under mount. Measured against the unresolved
  // mapping, it would look as if it left the drive.
  fs::create_symlink(dir_ / "stick", dir_ / "mount");
  fs::create_symlink("inner.dat", dir_ / "stick/LINK.DAT");
  WriteHostFile(dir_ / "stick/inner.dat", "b");
  setenv("RUVBASE_DRIVE_B", (dir_ / "mount").c_str(), 1);

  File f;
  ASSERT_EQ(FileOpen(f, "LINKED.DAT", OpenMode::kReadOnly), dos::kOk);
  EXPECT_EQ(FileClose(f), dos::kOk);
  ASSERT_EQ(FileOpen(f, "B:\\LINK.DAT", OpenMode::kReadOnly), dos::kOk);
  EXPECT_EQ(FileClose(f), dos::kOk);
  // A followed link comes back as a full name with an upper-case drive letter and the target's
  // host spelling.
  EXPECT_EQ(LinkTargetName("C:\\LINKED.DAT"), "C:\\data\\real.dat");
  EXPECT_EQ(LinkTargetName("b:\\link.dat"), "B:\\inner.dat");
  // Without a link the name comes back as typed, not respelled as real.dat.
  EXPECT_EQ(LinkTargetName("C:\\data\\REAL.DAT"), "C:\\data\\REAL.DAT");
  EXPECT_EQ(LinkTargetName("C:\\NEW.DAT"), "C:\\NEW.DAT");
  // A link to a file still to be made inside the drive: made there.
  EXPECT_EQ(LinkTargetName("NOTYET.DAT"), "C:\\data\\nothing.dat");
  ASSERT_EQ(FileCreate(f, "NOTYET.DAT"), dos::kOk);
  EXPECT_EQ(FileClose(f), dos::kOk);
  EXPECT_TRUE(fs::exists(C("data/nothing.dat")));

  // Out of the drive (to a file there or one still to be made), or through
  // a linked folder out of it: refused like a ".." path, a create too.
  for (const char* name :
       {"OUT.DAT", "DANGLING.DAT", "\\UP\\outside.dat", "\\UP\\NEW.DAT"}) {
    std::string host;
    EXPECT_EQ(ResolveName(name, host), dos::kPathNotFound) << name;
    EXPECT_EQ(FileCreate(f, name), dos::kPathNotFound) << name;
    EXPECT_EQ(LinkTargetName(name), name);
  }
  // The creates above would have emptied this file or made nothing.dat had they followed the
  // links, so the refusal must come before the host is touched.
  EXPECT_EQ(ReadHostFile(dir_ / "outside.dat"), "other");
  EXPECT_FALSE(fs::exists(dir_ / "nothing.dat"));
}

TEST_F(FilesTest, ADataBaseFileMustBeARegularFile) {
  // A FIFO without a writer: no open waits for one.
  ASSERT_EQ(mkfifo(C("PIPE.DAT").c_str(), 0600), 0);
  fs::create_directories(C("DIR.DAT"));
  File f;
  // A plain blocking open of a FIFO for reading waits for a writer, so a mistake here can show up
  // as a hang instead of a failed check.
  EXPECT_EQ(FileOpenLocked(f, "PIPE.DAT", OpenMode::kReadWrite),
            dos::kAccessDenied);
  EXPECT_EQ(FileOpenLocked(f, "PIPE.DAT", OpenMode::kReadOnly),
            dos::kAccessDenied);
  EXPECT_EQ(FileCreateLocked(f, "PIPE.DAT"), dos::kAccessDenied);
  EXPECT_EQ(FileCreateLocked(f, "DIR.DAT"), dos::kAccessDenied);
  EXPECT_FALSE(FileIsOpen(f));
  // Another file may be a FIFO (an export read by another program).
  ASSERT_EQ(FileOpen(f, "PIPE.DAT", OpenMode::kReadOnly), dos::kOk);
  EXPECT_EQ(FileClose(f), dos::kOk);
  EXPECT_EQ(KindOfFile("PIPE.DAT"), FileKind::kFifo);
  EXPECT_EQ(KindOfFile("DIR.DAT"), FileKind::kDirectory);
  EXPECT_EQ(KindOfFile("NONE.DAT"), FileKind::kMissing);
  // Decided from the name: no file called LPT1 exists in the directory.
  EXPECT_EQ(KindOfFile("LPT1"), FileKind::kDevice);
  WriteHostFile(C("PLAIN.DAT"), "x");
  EXPECT_EQ(KindOfFile("plain.dat"), FileKind::kRegular);
}

TEST_F(FilesTest, DeviceNamesAndDrives) {
  struct Case {
    const char* name;
    const char* host;
  };
  // Directory and extension are ignored, so the missing \ANY does no harm. The result is the bare
  // device name in upper case, not a host path.
  const Case cases[] = {
      {"LPT1", "LPT1"}, {"lpt2", "LPT2"},  {"C:\\ANY\\Lpt1.txt", "LPT1"},
      {"prn", "LPT1"},  {"LPT1:", "LPT1"}, {"LPT2.", "LPT2"},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(ResolveName(c.name, host), dos::kOk) << c.name;
    EXPECT_EQ(host, c.host) << c.name;
  }
  // Near misses are ordinary file names and keep their typed spelling.
  for (const char* name : {"LPT3", "LPT1X", "XLPT1"}) {
    std::string host;
    EXPECT_EQ(ResolveName(name, host), dos::kOk);
    EXPECT_EQ(host, C(name)) << name;
  }

  EXPECT_TRUE(DriveExists('C'));
  EXPECT_TRUE(DriveExists('c'));
  EXPECT_FALSE(DriveExists('B'));
  EXPECT_FALSE(DriveExists('Z'));
  setenv("RUVBASE_DRIVE_B", (dir_ / "missing").c_str(), 1);
  EXPECT_TRUE(DriveExists('b'));  // mapped, though not ready
  // The start directory is the root of drive C, whatever its host path is.
  EXPECT_EQ(CurrentDosDirectory(), "C:\\");
}

TEST_F(FilesTest, ResultCodesOfOpenCreateAndDelete) {
  fs::create_directories(C("dir"));
  File file;
  // With the directory present, a missing file gives kFileNotFound; a missing directory or
  // unmapped drive gives kPathNotFound.
  EXPECT_EQ(FileOpen(file, "\\MISSING.DAT", OpenMode::kReadWrite),
            dos::kFileNotFound);
  EXPECT_EQ(FileOpen(file, "\\NODIR\\X.DAT", OpenMode::kReadOnly),
            dos::kPathNotFound);
  EXPECT_EQ(FileCreate(file, "\\NODIR\\X.DAT"), dos::kPathNotFound);
  EXPECT_EQ(FileCreate(file, "F:\\X.DAT"), dos::kPathNotFound);
  EXPECT_EQ(FileOpen(file, "\\DIR", OpenMode::kReadOnly), dos::kAccessDenied);
  EXPECT_EQ(FileCreate(file, "\\DIR"), dos::kAccessDenied);
  EXPECT_FALSE(FileIsOpen(file));
  EXPECT_EQ(FileDelete("\\MISSING.DAT"), dos::kFileNotFound);
  EXPECT_EQ(FileDelete("\\NODIR\\X.DAT"), dos::kPathNotFound);
  EXPECT_EQ(FileDelete("\\DIR"), dos::kAccessDenied);
  EXPECT_FALSE(FileExists("\\DIR"));
  EXPECT_FALSE(FileExists("\\MISSING.DAT"));

  char byte = 0;
  // Starts nonzero to show that a failed read sets the count to 0 itself.
  size_t moved = 9;
  EXPECT_EQ(FileReadAt(file, 0, &byte, 1, moved), dos::kFileNotOpen);
  EXPECT_EQ(moved, 0u);
  EXPECT_EQ(FileWrite(file, "x"), dos::kFileNotOpen);
  EXPECT_EQ(FileClose(file), dos::kInvalidHandle);
  EXPECT_TRUE(faults.empty());
}

TEST_F(FilesTest, CreateWriteReadAndReopen) {
  fs::create_directories(C("custdat"));
  File file;
  ASSERT_EQ(FileCreate(file, "\\CUSTDAT\\MyBase.Dat"), dos::kOk);
  EXPECT_EQ(file.device, "C:");
  EXPECT_EQ(file.name, "\\CUSTDAT\\MyBase.Dat");
  // No child process inherits it.
  EXPECT_NE(fcntl(file.fd, F_GETFD) & FD_CLOEXEC, 0);
  size_t moved = 0;
  // Starts at offset 10 of an empty file. With the next write covering 0 to 4, the length is 20
  // and bytes 5 to 9 are a gap that reads as zeros.
  EXPECT_EQ(FileWriteAt(file, 10, "0123456789", 10, moved), dos::kOk);
  EXPECT_EQ(moved, 10u);
  EXPECT_EQ(FileWriteAt(file, 0, "ABCDE", 5, moved), dos::kOk);
  uint64_t length = 0;
  EXPECT_EQ(FileLength(file, length), dos::kOk);
  EXPECT_EQ(length, 20u);

  char buffer[8] = {};
  EXPECT_EQ(FileReadAt(file, 1, buffer, 4, moved), dos::kOk);
  EXPECT_EQ(std::string(buffer, 4), "BCDE");
  // A read that reaches past the end transfers what there is.
  EXPECT_EQ(FileReadAt(file, 16, buffer, 8, moved), dos::kDiskReadError);
  // From offset 16 of 20 only 4 of the 8 bytes exist; they are delivered along with the error
  // code.
  EXPECT_EQ(moved, 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(FileReadAt(file, 20, buffer, 8, moved), dos::kDiskReadError);
  EXPECT_EQ(moved, 0u);
  EXPECT_EQ(FileSync(file), dos::kOk);
  EXPECT_EQ(FileClose(file), dos::kOk);
  EXPECT_FALSE(FileIsOpen(file));
  EXPECT_EQ(FileClose(file), dos::kInvalidHandle);
  // The literal is split because a hex escape swallows all hex digits after it, so the text's
  // leading digits would join the last zero. The length 20 keeps the embedded zeros.
  EXPECT_EQ(ReadHostFile(C("custdat/MyBase.Dat")),
            std::string("ABCDE\0\0\0\0\x00"
                        "0123456789",
                        20));

  // The name as typed in another case finds the same file; create empties
  // it, append writes at its end, read-only refuses writes.
  EXPECT_TRUE(FileExists("custdat\\mybase.dat"));
  ASSERT_EQ(FileCreate(file, "CUSTDAT\\MYBASE.DAT"), dos::kOk);
  EXPECT_EQ(FileWrite(file, "one,"), dos::kOk);
  EXPECT_EQ(FileWrite(file, "two"), dos::kOk);
  EXPECT_EQ(FileClose(file), dos::kOk);
  ASSERT_EQ(FileOpen(file, "\\custdat\\MYBASE.dat", OpenMode::kAppend),
            dos::kOk);
  EXPECT_EQ(FileWrite(file, ",three"), dos::kOk);
  EXPECT_EQ(FileClose(file), dos::kOk);
  ASSERT_EQ(FileOpen(file, "\\CUSTDAT\\MYBASE.DAT", OpenMode::kReadOnly),
            dos::kOk);
  EXPECT_EQ(FileWriteAt(file, 0, "x", 1, moved), dos::kInvalidHandle);
  EXPECT_EQ(FileClose(file), dos::kOk);
  EXPECT_EQ(ReadHostFile(C("custdat/MyBase.Dat")), "one,two,three");
  // The host name keeps the spelling of the first create, although the second one was typed in
  // capitals.
  EXPECT_EQ(fs::directory_iterator(C("custdat"))->path().filename(),
            "MyBase.Dat");

  EXPECT_EQ(FileDelete("\\CustDat\\mybase.DAT"), dos::kOk);
  EXPECT_FALSE(fs::exists(C("custdat/MyBase.Dat")));
}

// A mapped drive whose directory is missing raises a fault and gives 152, unlike an unmapped
// drive, which is a plain kPathNotFound.
TEST_F(FilesTest, MissingDirectoryOfAMappedDriveIsNotReady) {
  std::string stick = dir_ / "stick";
  setenv("RUVBASE_DRIVE_B", stick.c_str(), 1);
  File file;

  // Without a handler the fault fails at once.
  EXPECT_EQ(FileCreate(file, "B:\\BACKUP.BAK"), 152);
  EXPECT_FALSE(FileIsOpen(file));

  // The handler answers fail: reported once, on drive B.
  SetDeviceFaultHandler(RecordingHandler);
  EXPECT_EQ(FileOpen(file, "b:\\BACKUP.BAK", OpenMode::kReadWrite), 152);
  EXPECT_FALSE(FileExists("B:\\BACKUP.BAK"));
  EXPECT_EQ(FileDelete("B:\\BACKUP.BAK"), 152);
  // One fault for each of the three calls: FileExists reports one too, though its result is just
  // false.
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0], std::make_pair(fault::kNotReady, std::string("B:")));

  // Retried while the handler says so, then failed.
  faults.clear();
  retries_left = 2;
  EXPECT_EQ(FileCreate(file, "B:\\BACKUP.BAK"), 152);
  EXPECT_EQ(faults.size(), 3u);

  // The user plugs the stick in and retries: the create goes on.
  faults.clear();
  retries_left = 1;
  make_on_fault = stick;
  // The retry happens inside this one call, so the caller sees only success and a single recorded
  // fault.
  ASSERT_EQ(FileCreate(file, "B:\\Backup.Bak"), dos::kOk);
  EXPECT_EQ(faults.size(), 1u);
  EXPECT_EQ(file.device, "B:");
  EXPECT_EQ(FileWrite(file, "saved"), dos::kOk);
  EXPECT_EQ(FileClose(file), dos::kOk);
  EXPECT_EQ(ReadHostFile(stick + "/Backup.Bak"), "saved");
}

}  // namespace
}  // namespace platform
