/*
 * Damages data bases in known ways and compares the check's report with the expected text. The
 * usual path is an import through the fixture, then damage by raw bytes written into a closed file
 * or by engine calls that change one file and leave the others behind, then a check of the files
 * by path. Raw writes can leave a stored checksum stale, so a checksum line comes with some of
 * those faults; changes made through the engine and closed normally bring none. The last tests
 * cover a file left open by its writer and one locked by another holder.
 */
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "customer/state/customer_file.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "platform/files.h"
#include "storage/engine.h"
#include "tool/maintenance/check.h"
#include "tool/tests/tool_fixture.h"

namespace tool_test {
namespace {

// The checksum lines of a file changed behind the program's back.
constexpr char kDataSealFault[] =
    "the checksum of its last clean close does not agree with its header: "
    "the header was changed since\n";
constexpr char kIndexSealFault[] =
    "the checksum of its last clean close does not agree: the file was "
    "changed since, or closed beside another data file (or the data file "
    "was changed behind its back); 'ruvbase-tool rebuild' makes it anew\n";

class CheckTest : public ToolTest {
 protected:
  // A data base of n customers C001, C002, ... (zip 1000 + i), imported
  // in code order.
  void MakeCustomers(int n) {
    // Customer i becomes record i with zip 1000 + i, and the expected texts rely on that. The 03
    // is only a least width: customer 1000 gets the code C1000.
    std::string csv = "CustCode,LastName,Zip\r\n";
    for (int i = 1; i <= n; ++i) {
      char row[64];
      std::snprintf(row, sizeof row, "C%03d,Name%03d,%d\r\n", i, i, 1000 + i);
      csv += row;
    }
    ImportCounts counts;
    bool whole = false;
    Import(csv, counts, whole);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(counts.added, n);
  }

  std::string Check(int64_t& faults) {
    DataBasePath db;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // must return a string.
    EXPECT_TRUE(ParseDataBasePath(DataBase(), db, error));
    std::ostringstream out;
    faults = CheckDataBase(db, out).faults;
    return out.str();
  }

  // Overwrites bytes of one of the data base's files.
  void Poke(const std::string& file, uint64_t offset,
            const std::string& bytes) {
    // in together with out opens the existing file without emptying it, as out alone would. The
    // stream closes on return, so the bytes are in the file before a check reads it.
    std::fstream f(dir_ / file,
                   std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Gives the four bytes lowest first, as the files store their numbers: 1000 becomes E8 03 00 00.
  static std::string Le32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  }

  // Runs body on the open data base through the engine, then closes it.
  template <typename Body>
  void WithOpenDataBase(Body body) {
    DataBasePath db;
    std::string error;
    ASSERT_TRUE(ParseDataBasePath(DataBase(), db, error));
    ASSERT_EQ(OpenToolDataBase(db, false), OpenOutcome::kOpened);
    // An ASSERT that fails inside a lambda passed as body leaves only the lambda, so the close
    // below still runs.
    body();
    CloseToolDataBase();
  }
};

TEST_F(CheckTest, AFreshImportIsSound) {
  MakeCustomers(100);
  // Starts at -1 so that the 0 expected below can only come from the check.
  int64_t faults = -1;
  EXPECT_EQ(Check(faults), "CASES: sound, 100 customers\n");
  EXPECT_EQ(faults, 0);
}

TEST_F(CheckTest, OneCustomerIsCountedInTheSingular) {
  MakeCustomers(1);
  int64_t faults = -1;
  EXPECT_EQ(Check(faults), "CASES: sound, 1 customer\n");
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(CustomerCount(0), "0 customers");
}

TEST_F(CheckTest, ALiveSlotOnTheFreeList) {
  MakeCustomers(3);
  // Record 2 stays live, and the link read from it is 0, the header's slot, so following the list
  // gives a fault of its own. With the stale checksum and the live record on the list that makes
  // three.
  Poke("CASES.DAT", 0, Le32(2) + Le32(1));  // FreeHead 2, FreeCount 1
  int64_t faults = 0;
  EXPECT_EQ(Check(faults),
            std::string("CASES.DAT: the free list leads from free record 2 "
                        "to record 0, the header\n"
                        "CASES.DAT: ") +
                kDataSealFault +
                "CASES.DAT: record 2 (code \"C002\") is live but on the free "
                "list\n"
                "CASES: 3 faults\n");
}

TEST_F(CheckTest, ADeletedSlotOffTheListAndAListLongerThanCounted) {
  MakeCustomers(4);
  // DeleteRec frees the slots in the data file only; the index entries of both records stay
  // behind.
  WithOpenDataBase([] {
    DeleteRec(CustomerFile, 2);
    DeleteRec(CustomerFile, 4);
  });
  Poke("CASES.DAT", 4, Le32(1));  // FreeCount 1 where 2 are listed
  int64_t faults = 0;
  const std::string report = Check(faults);
  EXPECT_NE(report.find("CASES.DAT: the free list holds 2 records where the "
                        "header counts 1\n"),
            std::string::npos)
      << report;
  // The keys of the deleted records point at deleted slots.
  EXPECT_NE(report.find("CASES.IXC: the key \"C002\" of record 2 points at a "
                        "deleted slot\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("CASES.IXZ: the key \"1004\" of record 4 points at a "
                        "deleted slot\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(std::string("CASES.DAT: ") + kDataSealFault),
            std::string::npos)
      << report;
  // One fault for the count, one for the checksum, and six for the three keys of each of the two
  // deleted records.
  EXPECT_EQ(faults, 8);
}

TEST_F(CheckTest, AMissingKeyAndAKeyAtADeletedSlot) {
  MakeCustomers(5);
  WithOpenDataBase([] {
    int32_t record = 3;
    // The key must be spelled as the index holds it: in upper case, with the name filled up to 15
    // characters by blanks.
    KeyString name = "NAME003        ";
    DeleteKey(NameIndex, record, name);
    ASSERT_TRUE(EngineOk);
    DeleteRec(CustomerFile, 5);  // its three keys stay
  });
  int64_t faults = 0;
  EXPECT_EQ(Check(faults),
            "CASES.IXC: the key \"C005\" of record 5 points at a deleted "
            "slot\n"
            "CASES.IXN: the key \"NAME005        \" of record 5 points at a "
            "deleted slot\n"
            "CASES.IXN: record 3 (name key \"NAME003        \") is missing "
            "from the index\n"
            "CASES.IXZ: the key \"1005\" of record 5 points at a deleted "
            "slot\n"
            "CASES: 4 faults\n");
  // Export believes no index that disagrees with the data file.
  expect_damage_ = true;
  // The code index still holds C005 for the deleted record 5, so an export in code order yields no
  // text and the damage is laid to that index.
  EXPECT_EQ(Export(ExportOrder::kCode), "");
  EXPECT_EQ(IndexDamagedText(),
            "index CASES.IXC is damaged: run 'ruvbase-tool rebuild'");
}

TEST_F(CheckTest, RecordsChangedBehindTheIndexesOfALargeDataBase) {
  // More entries than a pass holds at once; sixty records past the first
  // batch given another zip: each one's entry under the old zip and the
  // record missing under its own, the first fifty faults shown in the
  // order of the index, the rest counted.
  MakeCustomers(20000);
  // PutCustRec writes the record and no index: record 17001 now has the zip Z17001 while its index
  // entry still says 18001.
  WithOpenDataBase([] {
    for (int32_t n = 17001; n <= 17060; ++n) {
      GetCustRec(CustomerFile, n);
      CustRec.Zip = "Z" + std::to_string(n);
      PutCustRec(CustomerFile, n);
    }
  });
  std::string want;
  for (int32_t n = 17001; n <= 17050; ++n) {
    want += "CASES.IXZ: the key \"" + std::to_string(1000 + n) +
            "\" of record " + std::to_string(n) +
            " does not match the record's zip key \"Z" + std::to_string(n) +
            "\"\n";
  }
  // Sixty stale entries and sixty missing records make 120 faults; with fifty shown, 70 are left
  // to count.
  want += "CASES.IXZ: ... and 70 more like these\nCASES: 120 faults\n";
  int64_t faults = 0;
  EXPECT_EQ(Check(faults), want);
  EXPECT_EQ(faults, 120);
}

TEST_F(CheckTest, APageWithTooFewItems) {
  // 61 codes in ascending order: page 1 keeps C001..C030, page 2 takes
  // C032..C061, the root (page 3) holds C031.
  MakeCustomers(61);
  // A page is 5 bytes and then room for 60 items of 9 bytes plus the key. 5 + 60 * 9 gives the
  // 545, and a code key of 15 brings the page to 1445 bytes.
  const uint64_t page_size = 545 + 60 * 15;
  // Page 0 is the header, so page 2 starts at byte 2890, and its first byte is the item count.
  // Lowering it from 30 to 29 hides the last item, which is why C061 is reported missing as well.
  Poke("CASES.IXC", 2 * page_size, std::string(1, '\x1D'));  // 29 items
  int64_t faults = 0;
  EXPECT_EQ(Check(faults),
            std::string("CASES.IXC: page 2 holds 29 items; every page but "
                        "the root needs 30 to 60\n"
                        "CASES.IXC: ") +
                kIndexSealFault +
                "CASES.IXC: record 61 (code key \"C061\") is missing from the "
                "index\n"
                "CASES: 3 faults\n");
}

TEST_F(CheckTest, APageReachedTwice) {
  MakeCustomers(61);
  const uint64_t page_size = 545 + 60 * 10;
  // The zip index's root (page 3) sends both of its children to page 1.
  Poke("CASES.IXZ", 3 * page_size + 5 + 4, Le32(1));
  int64_t faults = 0;
  const std::string report = Check(faults);
  EXPECT_NE(report.find("CASES.IXZ: page 1 is reached twice in the tree\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("CASES.IXZ: 1 page is neither in the tree nor on the "
                        "free list\n"),
            std::string::npos)
      << report;
  // The 30 keys of page 2 are lost to the index.
  EXPECT_NE(report.find("CASES.IXZ: record 32 (zip key \"1032\") is missing "
                        "from the index\n"),
            std::string::npos)
      << report;
}

TEST_F(CheckTest, KeysOutOfOrder) {
  MakeCustomers(3);
  // The zip index's only page: the keys of items 1 and 2 swapped.
  const uint64_t page_size = 545 + 60 * 10;
  // A zip item takes 19 bytes, 9 before the key and 10 for the key. Only the key's four characters
  // are overwritten, so the record numbers stay and item 1 now claims 1002 for record 1.
  Poke("CASES.IXZ", page_size + 5 + 9, "1002");
  Poke("CASES.IXZ", page_size + 5 + 19 + 9, "1001");
  int64_t faults = 0;
  // Each swapped key counts twice, as an entry that does not match its record and as a record
  // without its own key. With the order and the checksum that makes six.
  EXPECT_EQ(Check(faults),
            std::string("CASES.IXZ: page 1: key \"1001\" is out of order "
                        "after \"1002\"\n"
                        "CASES.IXZ: ") +
                kIndexSealFault +
                "CASES.IXZ: the key \"1002\" of record 1 does not match the "
                "record's zip key \"1001\"\n"
                "CASES.IXZ: the key \"1001\" of record 2 does not match the "
                "record's zip key \"1002\"\n"
                "CASES.IXZ: record 1 (zip key \"1001\") is missing from the "
                "index\n"
                "CASES.IXZ: record 2 (zip key \"1002\") is missing from the "
                "index\n"
                "CASES: 6 faults\n");
}

TEST_F(CheckTest, AFileLengthThatIsNoWholeNumberOfRecords) {
  MakeCustomers(2);
  // The header slot and two records of 282 bytes make 846, and three more bytes give 849. The
  // header itself is untouched, so no checksum line is expected.
  std::ofstream(dir_ / "CASES.DAT", std::ios::binary | std::ios::app) << "xyz";
  int64_t faults = 0;
  EXPECT_EQ(Check(faults),
            "CASES.DAT: the file length 849 is not a whole number of 282-byte "
            "records (3 bytes left over)\n"
            "CASES: 1 fault\n");
}

TEST_F(CheckTest, AnIndexMadeWithAnotherKeyLength) {
  MakeCustomers(2);
  // Bytes 12 and 13 of the header hold the record size, low byte first, so 00 01 reads as 256. The
  // length 2 is passed because the text begins with a zero byte and would otherwise end there. The
  // expected 2045 is 545 + 60 * 25.
  Poke("CASES.IXN", 12, std::string("\x00\x01", 2));
  int64_t faults = 0;
  const std::string report = Check(faults);
  EXPECT_NE(report.find("CASES.IXN: the header gives a record size of 256, "
                        "not 2045 as its key length needs\n"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace tool_test

namespace tool_test {
namespace {

TEST_F(CheckTest, AFileNotClosedCleanly) {
  MakeCustomers(3);
  WithOpenDataBase([] {
    // The program ends without closing the data file it wrote to: its
    // mark stays.
    GetCustRec(CustomerFile, 1);
    // The record goes back unchanged; the write alone is enough to leave the open mark in the
    // header.
    PutCustRec(CustomerFile, 1);
    ReleaseFile(CustomerFile);
    // WithOpenDataBase still calls CloseToolDataBase after this body, and a normal close would
    // take the mark off again, so the data base is declared closed here.
    DataBaseOpen = false;
  });
  int64_t faults = 0;
  EXPECT_EQ(Check(faults),
            "CASES.DAT: was not closed cleanly (its header still carries the "
            "open mark): its free list may be stale\n"
            "CASES: 1 fault\n");
}

TEST_F(CheckTest, ADataBaseAnotherProgramHoldsIsRefusedUnchanged) {
  MakeCustomers(2);
  const std::string before =
      platform::testing::ReadHostFile(dir_ / "CASES.DAT");
  DataBasePath db;
  std::string error;
  ASSERT_TRUE(ParseDataBasePath(DataBase(), db, error));
  // Sets DataFileName, which the lock below is taken on.
  NameDataBaseFiles(db);
  platform::File holder;
  ASSERT_EQ(platform::FileOpenLocked(holder, DataFileName,
                                     platform::OpenMode::kReadWrite),
            0);
  // Both ways of opening must be refused while holder keeps its lock.
  EXPECT_EQ(OpenToolDataBase(db, true), OpenOutcome::kInUse);
  EXPECT_EQ(OpenToolDataFile(db), OpenOutcome::kInUse);
  EXPECT_EQ(OpenFailureText(OpenOutcome::kInUse, db),
            dir_ / "CASES.DAT" +
                ": in use by another program (a running ruvbase); nothing "
                "changed");
  (void)platform::FileClose(holder);
  EXPECT_EQ(platform::testing::ReadHostFile(dir_ / "CASES.DAT"), before);
}

}  // namespace
}  // namespace tool_test
