/*
 * Runs the rebuild on data bases whose indexes or free list no longer fit the data file, and
 * judges it by its messages, its report and a later export or check. The fixture makes the damage
 * with the files closed again afterwards, and Rebuild then opens the data file alone, runs the
 * rebuild and closes everything, so that each test looks at finished files.
 */
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "customer/state/customer_file.h"
#include "customer/state/customer_record.h"
#include "customer/state/database_files.h"
#include "customer/state/database_state.h"
#include "platform/tests/temp_dir.h"
#include "storage/engine.h"
#include "tool/maintenance/check.h"
#include "tool/maintenance/rebuild.h"
#include "tool/tests/tool_fixture.h"

namespace tool_test {
namespace {

class RebuildTest : public ToolTest {
 protected:
  // Gives record 3 the code of record 1 but in lower case and frees records
  // 4 and 5, through the engine alone (no index changes), as a damaged or
  // old file may hold.
  void MakeDuplicate() {
    ImportCounts counts;
    bool whole = false;
    Import(
        "CustCode,LastName\r\nAB1,One\r\nAB2,Two\r\nAB3,Three\r\n"
        "AB4,Four\r\nAB5,Five\r\n",
        counts, whole);
    DataBasePath db;
    std::string error;
    ASSERT_TRUE(ParseDataBasePath(DataBase(), db, error));
    ASSERT_EQ(OpenToolDataBase(db, false), OpenOutcome::kOpened);
    GetCustRec(CustomerFile, 3);
    // The code key is made in upper case, so ab1 collides with the AB1 of record 1 although the
    // fields differ.
    CustRec.CustCode = "ab1";
    PutCustRec(CustomerFile, 3);
    // Records 4 and 5 freed in that order: the free list starts at 5, which
    // a rebuild that remakes it changes.
    DeleteRec(CustomerFile, 4);
    DeleteRec(CustomerFile, 5);
    CloseToolDataBase();
  }

  RebuildReport Rebuild(bool delete_duplicates, std::string& out) {
    DataBasePath db;
    std::string error;
    EXPECT_TRUE(ParseDataBasePath(DataBase(), db, error));
    NameDataBaseFiles(db);
    // Only the data file is opened, which lets the rebuild run when index files are missing. The
    // steps of a full open are done by hand: the names first, then the file, then the flag that
    // marks the data base as open for the close below.
    OpenFile(CustomerFile, DataFileName, CustRecLen);
    EXPECT_TRUE(EngineOk);
    DataBaseOpen = true;
    std::ostringstream messages;
    const RebuildReport report =
        RebuildFromDataFile(delete_duplicates, messages);
    CloseToolDataBase();
    // The messages are handed over after the close, so the caller may read or compare the files at
    // once.
    out = messages.str();
    return report;
  }
};

TEST_F(RebuildTest, DuplicatesStopTheRebuildUnlessTheyMayBeDeleted) {
  MakeDuplicate();
  // Joins the bytes of the data file and two indexes, so that one comparison shows whether a
  // stopped rebuild touched them.
  const auto files = [this] {
    std::string bytes;
    for (const char* name : {"CASES.DAT", "CASES.IXC", "CASES.IXN"}) {
      bytes += platform::testing::ReadHostFile(dir_ / name);
    }
    return bytes;
  };
  const std::string before = files();
  std::string out;
  RebuildReport report = Rebuild(false, out);
  EXPECT_EQ(out, "record 3: code \"AB1\" is the code of record 1 too\n");
  EXPECT_EQ(report.duplicates, 1);
  EXPECT_FALSE(report.rebuilt);
  EXPECT_EQ(files(), before);

  // The refused run left the duplicate in place, so this one finds and lists it again before
  // deleting it.
  report = Rebuild(true, out);
  EXPECT_EQ(out,
            "record 3: code \"AB1\" is the code of record 1 too\n"
            "record 3 deleted\n");
  EXPECT_TRUE(report.rebuilt);
  // Of five imported records, 4 and 5 were freed beforehand and 3 is deleted as the duplicate,
  // which leaves 1 and 2.
  EXPECT_EQ(report.keyed, 2);
  EXPECT_EQ(Export(ExportOrder::kCode),
            std::string(kExportHeader) +
                "AB1,,One,,,,,,,,,N\r\nAB2,,Two,,,,,,,,,N\r\n");
}

TEST_F(RebuildTest, MakesLostIndexFilesAnew) {
  ImportCounts counts;
  bool whole = false;
  Import("CustCode,LastName,Zip\r\nZ1,Last,99\r\nZ2,First,11\r\n", counts,
         whole);
  // Zip order puts Z2 (11) before Z1 (99), the reverse of the record order, so the comparison
  // below needs a zip index that really sorts.
  const std::string exported = Export(ExportOrder::kZip);
  std::remove((dir_ / "CASES.IXN").c_str());
  std::remove((dir_ / "CASES.IXZ").c_str());
  std::string out;
  const RebuildReport report = Rebuild(false, out);
  EXPECT_TRUE(report.rebuilt);
  EXPECT_EQ(out, "");
  EXPECT_EQ(Export(ExportOrder::kZip), exported);
}

TEST_F(RebuildTest, MakesTheFreeListAnewFromTheSlots) {
  ImportCounts counts;
  bool whole = false;
  Import("CustCode\r\nF1\r\nF2\r\nF3\r\n", counts, whole);
  {
    // A clean header whose free list names live record 2.
    std::fstream f(dir_ / "CASES.DAT",
                   std::ios::binary | std::ios::in | std::ios::out);
    // The first four bytes are the head of the free list, record 2, and the next four its count,
    // 1. The block ends here so that the stream is closed before the check reads the file.
    f.write("\x02\0\0\0\x01\0\0\0", 8);
  }
  DataBasePath db;
  std::string error;
  ASSERT_TRUE(ParseDataBasePath(DataBase(), db, error));
  std::ostringstream before;
  // Shows that the damage took hold; without it the clean check after the rebuild would prove
  // nothing.
  EXPECT_GT(CheckDataBase(db, before).faults, 0);
  std::string out;
  EXPECT_TRUE(Rebuild(false, out).rebuilt);
  std::ostringstream after;
  EXPECT_EQ(CheckDataBase(db, after).faults, 0) << after.str();
  // The next add appends, as a sound free list has it.
  Import("CustCode\r\nF4\r\n", counts, whole);
  EXPECT_TRUE(whole);
  // Had record 2 stayed on the free list, the add could have taken its slot; F2 beside F4 shows
  // that it did not.
  EXPECT_EQ(Export(ExportOrder::kCode),
            std::string(kExportHeader) +
                "F1,,,,,,,,,,,N\r\nF2,,,,,,,,,,,N\r\n"
                "F3,,,,,,,,,,,N\r\nF4,,,,,,,,,,,N\r\n");
}

}  // namespace
}  // namespace tool_test
