#include "output/panels/export_file.h"
#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/state/parameter_file.h"
#include "output/tests/output_fixture.h"
#include "screen/ui/field_editor.h"

namespace output_test {
namespace {

const std::string kDone = "\"Any Key\" To CONTINUE";

CustomerRecord Full(const std::string& code, const std::string& last,
                    const std::string& first) {
  CustomerRecord r = Customer(code, last, first, "Co " + code, "0" + code);
  r.Date = "01/02/1990";
  r.Street = "1 Main St.";
  r.CityState = "Springfield, IL";
  r.BusPhone = "(217) 555-0100";
  r.HomePhone = "555-0199";
  r.Comments = "  spaced  \"quoted\"  ";
  r.Attn = "Y";
  return r;
}

std::string Lines(const CustomerRecord& r) {
  return CrLf({r.CustCode, r.Date, r.LastName, r.FirstName, r.Company, r.Street,
               r.CityState, r.Zip, r.BusPhone, r.HomePhone, r.Comments,
               r.Attn});
}

// The three customers of the fixture by name.
std::string AllThree() {
  return Lines(Full("A", "Adams", "")) + Lines(Full("B", "Brown", "Bob")) +
         Lines(Full("C", "Clark", "Cy"));
}

class ExportTest : public OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    StoreRecord(Full("B", "Brown", "Bob"));
    StoreRecord(Full("A", "Adams", ""));
    StoreRecord(Full("C", "Clark", "Cy"));
    SortKey = 'N';
  }

  // The success panel, then any key.
  static Stage Succeeded(const std::string& file) {
    return {[file] {
              EXPECT_TRUE(RowHas(10, "NU-FORMS File:")) << t::ScreenDump();
              EXPECT_TRUE(RowHas(12, file));
              EXPECT_TRUE(RowHas(14, "Successfully Created"));
              EXPECT_TRUE(RowHas(21, kDone));
            },
            {Char(' ')}};
  }
};

TEST_F(ExportTest, ThreeCustomersAreThirtySixLines) {
  ExportName = "OLDNAME";
  Script({}, {{[] {
                 EXPECT_TRUE(RowHas(4, " NU-FORMS File Entry Panel "));
                 EXPECT_EQ(At(2, 8, 20), "Drive For File      ");
                 EXPECT_EQ(At(2, 10, 20), "Directory For File  ");
                 EXPECT_EQ(At(2, 12, 20), "Name of Data Base   ");
                 EXPECT_EQ(At(64, 10, 15), "(Ex: \\CUSTDAT\\)");
                 EXPECT_EQ(At(27, 12, 8), "OLDNAME ");
                 EXPECT_TRUE(
                     RowHas(14,
                            "NOTE: An extension of \".NUF\" will automatically "
                            "be added"));
                 EXPECT_TRUE(RowHas(21, "\"F10\"-ENTER   \"Esc\"-ABORT"));
                 // The cursor starts behind the name.
                 EXPECT_EQ(Cursor().column, 34);
                 EXPECT_EQ(Cursor().row, 12);
               },
               Keys(Replace("list"), F10())},
              Succeeded("C:\\LIST.NUF")});
  ExportList();
  EXPECT_TRUE(AllStagesRan());
  // By name: Adams (no first name), Brown, Clark; nothing after the last
  // line.
  const std::string want = AllThree();
  EXPECT_EQ(HostText("LIST.NUF"), want);
  EXPECT_EQ(std::count(want.begin(), want.end(), '\n'), 36);
  EXPECT_EQ(ExportFileName, "C:\\LIST.NUF");
  EXPECT_EQ(ExportName, "LIST");
  EXPECT_TRUE(RowHas(25, "Current Record # :       3"));
  for (int row = 4; row <= 21; ++row) EXPECT_EQ(Row(row), std::string(80, ' '));
}

// Lines go to the file in blocks of 64 KB: a file of several blocks holds
// every customer's lines in order, whole across the block ends.
TEST_F(ExportTest, AnExportOfManyBlocksHoldsEveryLine) {
  std::string want = AllThree();
  for (int i = 0; i < 2000; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "M%04d", i);
    const CustomerRecord r = Full(code, std::string("Many") + code, "");
    StoreRecord(r);
    want += Lines(r);
  }
  ASSERT_GT(want.size(), 3u * 64 * 1024);
  Script(Keys(Replace("MANY"), F10()), {Succeeded("C:\\MANY.NUF")});
  ExportList();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(HostText("MANY.NUF"), want);
}

TEST_F(ExportTest, ADamagedIndexStopsTheFileWithItsMessage) {
  // Brown's record (1) gets another last name behind the index's back: its
  // name entry leads to a record of another key. The file keeps the
  // customers written before.
  GetCustRec(CustomerFile, 1);
  CustRec.LastName = "Zed";
  PutCustRec(CustomerFile, 1);
  Script(Keys(Replace("list"), F10()));
  ExportList();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(HostText("LIST.NUF"), Lines(Full("A", "Adams", "")));
  EXPECT_EQ(Message(), "** Index Damaged ** Use UTILITY Rebuild Index Files");
  EXPECT_EQ(t::BeepCount(), 1);
}

TEST_F(ExportTest, TheLocationIsRememberedInTheParameterFile) {
  SaveParameters(ParameterGroups::kAll);
  ASSERT_TRUE(IoOk);
  std::filesystem::create_directories(HostFile("nuf"));
  Script(Keys(Replace("DUMP"), Up(), Replace("\\NUF"), F10()),
         {Succeeded("C:\\NUF\\DUMP.NUF")});
  ExportList();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(HostText("nuf/DUMP.NUF"), AllThree());
  ExportDir = "\\";
  ExportName = "X";
  LoadParameters();
  EXPECT_EQ(ExportDir, "\\NUF\\");
  EXPECT_EQ(ExportName, "DUMP");
}

TEST_F(ExportTest, PanelChecks) {
  struct Case {
    std::vector<Key> keys;
    std::string message;
  };
  const Case cases[] = {
      {Keys(Replace("LIST.TXT"), F10()),
       "Invalid Character Found In File Name..Pos  5"},
      {Keys(Replace("A\\B"), F10()),
       "Invalid Character Found In File Name..Pos  2"},
      {Keys(Up(), Replace("DATA\\"), Enter()), "Dir Must Begin With \"\\\""},
      {Keys(Up(), Replace("\\A\\\\B\\"), Enter()),
       "Invalid Character Found In Directory..Pos  4"},
      {Keys(Up(), Replace("\\A.B"), Enter()),
       "Invalid Character Found In Directory..Pos  3"},
      {Keys(Tab(), Text("1"), Enter()),
       "Invalid Drive Specified .. Please Respecify"},
      {Keys(Up(), Replace("\\" + std::string(34, 'D')), Enter()),
       "Directory Too Long .. No Room For The Final \\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Script(c.keys, {{[&c] {
                       EXPECT_EQ(Message(), c.message);
                       // Edited again from its first character.
                       EXPECT_EQ(Cursor().column, 27);
                     },
                     {Esc()}}});
    ExportList();
    EXPECT_TRUE(AllStagesRan());
    EXPECT_EQ(FieldKey, kFieldKeyEsc);
  }

  // An empty name is the data base's; with none, a name is required. A
  // directory without its closing backslash gets one.
  std::filesystem::create_directories(HostFile("DATA"));
  DataBaseName.clear();
  Script(Keys(Ext(scan::kHome), Ext(scan::kF6), F10()),
         {{[] { EXPECT_EQ(Message(), "File Must be Specified"); },
           Keys(Text("X"), Up(), Replace("\\data"), F10())},
          Succeeded("C:\\DATA\\X.NUF")});
  ExportList();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(ExportDir, "\\DATA\\");
  EXPECT_TRUE(std::filesystem::exists(HostFile("DATA/X.NUF")));

  DataBaseName = "BANKCUST";
  Script(Keys(Ext(scan::kHome), Ext(scan::kF6), F10()),
         {Succeeded("C:\\DATA\\BANKCUST.NUF")});
  ExportList();
  EXPECT_TRUE(AllStagesRan());
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyAfterEnter) {
  {
    std::ofstream old(HostFile("LIST.NUF"), std::ios::binary);
    old << "old contents";
  }
  const auto prompt = [] {
    EXPECT_TRUE(RowHas(12, "Selected File Already Exists"));
    EXPECT_TRUE(RowHas(21, "\"ENTER\"-REPLACE FILE   \"Esc\"-RESPECIFY"));
  };
  Script(Keys(Replace("LIST"), F10()),
         {{prompt, {Esc()}},
          {[this] {
             // Back on the panel with the values just entered; the file
             // is as it was.
             EXPECT_TRUE(RowHas(4, " NU-FORMS File Entry Panel "));
             EXPECT_EQ(At(27, 12, 8), "LIST    ");
             EXPECT_EQ(HostText("LIST.NUF"), "old contents");
           },
           {F10()}},
          {prompt, {Char('x')}},
          {[] { EXPECT_EQ(Message(), " Invalid Key .. Please Re-Enter"); },
           {Enter()}},
          Succeeded("C:\\LIST.NUF")});
  ExportList();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(HostText("LIST.NUF"), AllThree());
}

TEST_F(ExportTest, FileThatCannotBeCreated) {
  const auto error_panel = [] {
    EXPECT_TRUE(RowHas(10, "Error Creating File:"));
    EXPECT_TRUE(RowHas(12, "B:\\LIST.NUF"));
    EXPECT_TRUE(RowHas(14, "Check Drive, Directory, and Available Space"));
    EXPECT_TRUE(RowHas(21, "\"Enter\" To RESPECIFY or \"ESC\" To ABORT"));
  };
  // Drive B is not mapped: Enter respecifies, Esc on the panel leaves.
  Script(Keys(Replace("LIST"), Tab(), Text("B"), F10()),
         {{error_panel, {Enter()}},
          {[] { EXPECT_EQ(At(27, 8, 1), "B"); }, {Esc()}}});
  ExportList();
  EXPECT_TRUE(AllStagesRan());

  // Esc on the error panel leaves at once.
  Script(Keys(F10()), {{error_panel, {Esc()}}});
  ExportList();
  EXPECT_TRUE(AllStagesRan());

  // A drive that is not ready, answered with abort: the same panel.
  platform::InjectHostError(platform::FileOperation::kOpen, "LIST.NUF",
                            platform::HostError::kNoMedium, 1);
  Script(
      Keys(Tab(), Text("C"), F10()),
      {{[] { EXPECT_TRUE(RowHas(11, "Drive C: is not ready.")); }, {Char('A')}},
       {[] {
          EXPECT_TRUE(RowHas(10, "Error Creating File:"));
          EXPECT_TRUE(RowHas(12, "C:\\LIST.NUF"));
        },
        {Esc()}}});
  ExportList();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(LastIoResult, 152);
  EXPECT_FALSE(HostFileExists("LIST.NUF"));
}

TEST_F(ExportTest, EarlyEndsKeepWhatWasWritten) {
  // Esc during the walk: closed, empty, no message, the progress panel
  // left on the screen.
  Script(Keys(Replace("LIST"), F10(), Esc()));
  ExportList();
  EXPECT_EQ(HostText("LIST.NUF"), "");
  EXPECT_TRUE(RowHas(10, "Data Base BANKCUST Is Being Written To File:"));
  EXPECT_TRUE(RowHas(12, "C:\\LIST.NUF"));
  EXPECT_TRUE(RowHas(14, "Sorted By  Customer Name"));
  EXPECT_EQ(Message(), "");

  // A write fault answered with abort: the export ends at once, the file
  // is closed with what it had, nothing is said.
  std::filesystem::remove(HostFile("LIST.NUF"));
  platform::InjectHostError(platform::FileOperation::kWrite, "OTHER.NUF",
                            platform::HostError::kInputOutput, 1);
  Script(Keys(Replace("OTHER"), F10()),
         {{[] { EXPECT_TRUE(RowHas(13, "Problem is Write fault")); },
           {Char('A')}}});
  ExportList();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_FALSE(IoOk);
  EXPECT_EQ(HostText("OTHER.NUF"), "");
  EXPECT_TRUE(RowHas(10, "Is Being Written To File:"));
}

TEST_F(ExportTest, WriteThatFailsWithoutTheBoxShowsTheClosingError) {
  platform::InjectHostError(platform::FileOperation::kWrite, "FULL.NUF",
                            platform::HostError::kNoSpace, 1);
  Script(Keys(Replace("FULL"), F10()),
         {{[] {
             EXPECT_TRUE(RowHas(10, "Error Closing File:"));
             EXPECT_TRUE(RowHas(12, "C:\\FULL.NUF"));
             EXPECT_TRUE(RowHas(21, kDone));
           },
           {Char(' ')}}});
  ExportList();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(LastIoResult, 101);
}

}  // namespace
}  // namespace output_test
