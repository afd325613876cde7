// Data files: header, free list, limits, reopening, and damaged headers and
// free lists.

#include <cstring>

#include "base/little_endian.h"
#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

// Drives data files through their record calls and checks the outcome in three places: the fields
// of the DataFile, the raw bytes of the host file and the engine's transfer counts. Record 0 is
// the header, so the first record added is number 1. Failures that end the process run as a table
// of cases, each in a child process, and the parent then reads the report the child left. Damaged
// files are made by overwriting the host file with a hand-built header and links.
constexpr uint16_t kSize = 20;

struct Record {
  uint8_t bytes[kSize] = {};
  explicit Record(int tag = 0) {
    // A live record begins with four zero bytes, where a deleted one holds its link. Record(7) is
    // four zeros and sixteen times 'h'; tags 26 apart give equal records.
    StoreI32(bytes, 0);
    std::memset(bytes + 4, 'a' + tag % 26, kSize - 4);
  }
};

class DataFileTest : public EngineTest {
 protected:
  int32_t Add(int tag) {
    Record r(tag);
    int32_t n = 0;
    AddRec(file_, n, r.bytes);
    return n;
  }
  // The bytes of record n of the file on disk.
  std::string DiskRecord(const std::string& name, int n, int size = kSize) {
    // Record n starts at byte n * size, so record 3 is bytes 60 to 79. substr throws if that start
    // lies beyond the end of the file.
    return HostBytes(name).substr(static_cast<size_t>(n) * size, size);
  }

  DataFile file_;
};

TEST_F(DataFileTest, NewFileHasHeaderOnly) {
  MakeFile(file_, "NEW.DAT", kSize);
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(RecSlots(file_), 1);
  EXPECT_EQ(LiveRecs(file_), 0);
  // While open the header carries the open mark; closed, only zeros.
  std::string want("\xFF\xFF\xFF\xFF\0\0\0\0\0\0\0\0\x14\0OPEN", 18);
  // The literal needs its explicit length because of the zeros inside it: free head -1, free count
  // 0, four more zeros, record size 20 in two bytes, then the mark.
  want.append(kSize - 18, '\0');
  EXPECT_EQ(HostBytes("NEW.DAT"), want);
  CloseFile(file_);
  want.replace(14, 4, 4, '\0');
  EXPECT_EQ(HostBytes("NEW.DAT"), want);
}

TEST_F(DataFileTest, FreeListIsAStack) {
  MakeFile(file_, "STACK.DAT", kSize);
  for (int i = 1; i <= 6; ++i) ASSERT_EQ(Add(i), i);
  // Deleting 3 stores the old head -1 in it and makes 3 the head; deleting 5 stores 3 and makes 5
  // the head. The adds below therefore take 5 first, then 3.
  DeleteRec(file_, 3);
  DeleteRec(file_, 5);
  EXPECT_EQ(file_.FreeCount, 2);
  EXPECT_EQ(file_.FreeHead, 5);
  // The link in a deleted record: the previous head, never 0.
  EXPECT_EQ(LoadI32(reinterpret_cast<const uint8_t*>(
                DiskRecord("STACK.DAT", 3).data())),
            -1);
  EXPECT_EQ(LoadI32(reinterpret_cast<const uint8_t*>(
                DiskRecord("STACK.DAT", 5).data())),
            3);
  EXPECT_EQ(Add(7), 5);
  EXPECT_EQ(file_.FreeCount, 1);
  EXPECT_EQ(Add(8), 3);
  EXPECT_EQ(file_.FreeCount, 0);
  EXPECT_EQ(file_.FreeHead, -1);
  EXPECT_EQ(Add(9), 7);  // the list is empty: append
  Record back;
  GetRec(file_, 5, back.bytes);
  EXPECT_EQ(std::memcmp(back.bytes, Record(7).bytes, kSize), 0);
  CloseFile(file_);
}

TEST_F(DataFileTest, CountsAndReopen) {
  MakeFile(file_, "COUNT.DAT", kSize);
  for (int i = 1; i <= 10; ++i) Add(i);
  for (int n : {2, 4, 6, 8}) DeleteRec(file_, n);
  // 11 slots less the header and the four free records: 11 - 1 - 4 = 6.
  EXPECT_EQ(LiveRecs(file_), 6);
  EXPECT_EQ(RecSlots(file_), 11);
  Record changed(20);
  PutRec(file_, 9, changed.bytes);
  CloseFile(file_);

  DataFile again;
  OpenFile(again, "count.dat", kSize);  // names match without regard to case
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(again.FreeHead, 8);
  EXPECT_EQ(again.FreeCount, 4);
  EXPECT_EQ(again.RecordSize, kSize);
  EXPECT_EQ(again.SlotCount, 11);
  EXPECT_EQ(LiveRecs(again), 6);
  Record back;
  GetRec(again, 9, back.bytes);
  EXPECT_EQ(std::memcmp(back.bytes, changed.bytes, kSize), 0);
  int32_t n = 0;
  AddRec(again, n, changed.bytes);
  EXPECT_EQ(n, 8);
  CloseFile(again);
}

TEST_F(DataFileTest, OneTransferPerRecord) {
  MakeFile(file_, "IO.DAT", kSize);
  ResetEngineIoCountsForTest();
  Add(1);
  Add(2);
  EXPECT_EQ(EngineIoCountsForTest().writes, 2);
  EXPECT_EQ(EngineIoCountsForTest().reads, 0);
  // Writes the link into record 1 and nothing else; the header waits for CloseFile, which makes
  // the fifth write.
  DeleteRec(file_, 1);
  Add(3);  // reads the link, writes the record
  EXPECT_EQ(EngineIoCountsForTest().writes, 4);
  EXPECT_EQ(EngineIoCountsForTest().reads, 1);
  CloseFile(file_);
  EXPECT_EQ(EngineIoCountsForTest().writes, 5);
}

TEST_F(DataFileTest, OpenMissingFileIsNotFatal) {
  OpenFile(file_, "NONE.DAT", kSize);
  EXPECT_FALSE(EngineOk);
  // Unlike MakeIndex, which ends the process for a missing directory, MakeFile reports these
  // failures through EngineOk.
  MakeFile(file_, "X:\\NODRIVE.DAT", kSize);  // a drive that does not exist
  EXPECT_FALSE(EngineOk);
  MakeFile(file_, "\\NODIR\\NEW.DAT", kSize);
  EXPECT_FALSE(EngineOk);
}

TEST_F(DataFileTest, RecordSizeLimitsAccepted) {
  for (uint16_t size : {MinDataRecSize, MaxDataRecSize}) {
    // The second pass makes the same name anew with the other size, and the open below succeeds
    // only if the old header was replaced.
    MakeFile(file_, "LIMIT.DAT", size);
    ASSERT_TRUE(EngineOk);
    CloseFile(file_);
    OpenFile(file_, "LIMIT.DAT", size);
    ASSERT_TRUE(EngineOk);
    EXPECT_EQ(file_.RecordSize, size);
    CloseFile(file_);
  }
}

struct FatalCase {
  const char* what;
  void (*run)(DataFile&);
  const char* line3;
  const char* procedure;
  const char* caller;  // "" when there is no line 9
  int32_t record;
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.what; }

class DataFileFatalTest : public DataFileTest,
                          public ::testing::WithParamInterface<FatalCase> {};

TEST_P(DataFileFatalTest, ReportsTheFailure) {
  const FatalCase& c = GetParam();
  // The case runs in a child, so file_ in this process stays as it was; what the child put on disk
  // is what can be checked.
  EXPECT_FATAL(c.run(file_));
  const std::vector<std::string> lines = ReportLines();
  ASSERT_GE(lines.size(), 8u) << c.what;
  EXPECT_EQ(lines[2], c.line3) << c.what;
  EXPECT_EQ(lines[4], "File: F.DAT") << c.what;
  EXPECT_EQ(lines[5], "Record: " + std::to_string(c.record)) << c.what;
  EXPECT_EQ(lines[7],
            std::string("Error occured in procedure/function ") + c.procedure)
      << c.what;
  if (*c.caller == '\0') {
    EXPECT_EQ(lines.size(), 8u) << c.what;
  } else {
    ASSERT_EQ(lines.size(), 9u) << c.what;
    EXPECT_EQ(lines[8], std::string("As a result from a call to ") + c.caller)
        << c.what;
  }
}

void MakeAndClose(uint16_t size) {
  DataFile f;
  MakeFile(f, "F.DAT", size);
  CloseFile(f);
}

// Writes a file of whole records of kSize bytes with the header fields given.
void WriteFile(int32_t free_head, int32_t free_count, int records,
               const std::vector<std::pair<int, int32_t>>& links = {}) {
  std::string bytes(static_cast<size_t>(records) * kSize, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  StoreI32(p, free_head);
  StoreI32(p + 4, free_count);
  StoreU16(p + 12, kSize);
  for (const auto& [record, link] : links) StoreI32(p + record * kSize, link);
  DataFile f;
  MakeFile(f, "F.DAT", kSize);  // creates the file under the test's drive C
  CloseFile(f);
  // Replaces the whole file, header included, so it has to come after CloseFile, which writes the
  // header itself.
  WriteHostFile(platform::StartDirectory() + "/F.DAT", bytes);
}

void OpenAndAdd(DataFile& f) {
  OpenFile(f, "F.DAT", kSize);
  Record r;
  int32_t n = 0;
  // A bad link comes to light when its record is reused, so the list has to be used up; five adds
  // are more than the one or two free records the callers set up.
  for (int i = 0; i < 5; ++i) AddRec(f, n, r.bytes);
}

const FatalCase kDataFileCases[] = {
    {"size 285 at MakeFile", [](DataFile& f) { MakeFile(f, "F.DAT", 285); },
     "Error 1000: Record size is greater than MaxDataRecSize", "MakeFile", "",
     0},
    {"size 13 at MakeFile", [](DataFile& f) { MakeFile(f, "F.DAT", 13); },
     "Error 1001: Record size is too small", "MakeFile", "", 0},
    {"size 285 at OpenFile",
     [](DataFile& f) {
       MakeAndClose(kSize);
       OpenFile(f, "F.DAT", 285);
     },
     "Error 1000: Record size is greater than MaxDataRecSize", "OpenFile", "",
     0},
    {"other record size",
     [](DataFile& f) {
       MakeAndClose(146);
       // The file's 146 bytes suffice to read a 100-byte header, so the sizes get compared.
       OpenFile(f, "F.DAT", 100);
     },
     "Error 1003: Data File created with different record size", "OpenFile", "",
     0},
    {"header shorter than the record size",
     [](DataFile& f) {
       MakeAndClose(146);
       // Here 146 bytes are too few for a 282-byte record 0, and the read fails before any sizes
       // are compared.
       OpenFile(f, "F.DAT", 282);
     },
     "Error 100: Disk read error", "GetRec", "OpenFile", 0},
    {"read one past the end",
     [](DataFile& f) {
       MakeFile(f, "F.DAT", kSize);
       Record r;
       GetRec(f, 1, r.bytes);
     },
     "Error 100: Disk read error", "GetRec", "", 1},
    {"disk full in AddRec",
     [](DataFile& f) {
       MakeFile(f, "F.DAT", kSize);
       SetEngineWritesLeftForTest(0);
       Record r;
       int32_t n = 0;
       AddRec(f, n, r.bytes);
     },
     "Error 101: Disk write error", "PutRec", "AddRec", 1},
    {"closed twice",
     [](DataFile& f) {
       MakeFile(f, "F.DAT", kSize);
       CloseFile(f);
       // Closing writes the header, hence PutRec and record 0 in the report.
       CloseFile(f);
     },
     "Error 103: File not open", "PutRec", "CloseFile", 0},
    // Damaged headers and free lists.
    {"free count beyond the file",
     [](DataFile& f) {
       WriteFile(2, 5, 3);
       OpenFile(f, "F.DAT", kSize);
     },
     "Error 1015", "OpenFile", "", 0},
    {"free head without count",
     [](DataFile& f) {
       // The head -1 means an empty list, but the count says 2.
       WriteFile(-1, 2, 3);
       OpenFile(f, "F.DAT", kSize);
     },
     "Error 1015", "OpenFile", "", 0},
    {"free head outside the file",
     [](DataFile& f) {
       WriteFile(9, 1, 3);
       OpenFile(f, "F.DAT", kSize);
     },
     "Error 1015", "OpenFile", "", 0},
    {"free link to the header",
     [](DataFile& f) {
       WriteFile(2, 2, 4, {{2, 0}});
       OpenAndAdd(f);
     },
     "Error 1015", "AddRec", "", 2},
    {"free link outside the file",
     [](DataFile& f) {
       WriteFile(2, 2, 4, {{2, 70}});
       OpenAndAdd(f);
     },
     "Error 1015", "AddRec", "", 2},
    {"free list in a circle",
     [](DataFile& f) {
       // The count 2 is possible for this file, but the links run 2, 3, 2 and never reach -1.
       WriteFile(2, 2, 4, {{2, 3}, {3, 2}});
       OpenAndAdd(f);
     },
     "Error 1015", "AddRec", "", 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataFileFatalTest,
                         ::testing::ValuesIn(kDataFileCases),
                         [](const auto& test) {
                           // Turns "size 285 at MakeFile" into Size285AtMakeFile; two descriptions
                           // that gave the same name would clash.
                           return CaseName(test.param.what);
                         });

TEST_F(DataFileTest, RejectedSizeLeavesAnEmptyFile) {
  // The file is created before the size is checked, and no header is written.
  EXPECT_FATAL(MakeFile(file_, "BIG.DAT", 285));
  EXPECT_TRUE(platform::FileExists("BIG.DAT"));
  EXPECT_EQ(HostBytes("BIG.DAT"), "");
}

TEST_F(DataFileTest, FreeListNeverHandsOutTheHeader) {
  // A stale header after a crash: record 2 was freed, then reused for a live
  // record whose first 4 bytes are 0.
  WriteFile(2, 1, 3);
  EXPECT_FATAL(OpenAndAdd(file_));
  EXPECT_EQ(ReportLines()[2], "Error 1015");
  // Had link 0 been accepted as the new head, the next add would have overwritten the header; its
  // record size is still 20.
  EXPECT_EQ(HostBytes("F.DAT").substr(12, 2), std::string("\x14\0", 2));
}

}  // namespace
}  // namespace engine_test
