#include "output/panels/print_list.h"
#include "customer/state/database_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/tests/output_fixture.h"
#include "screen/services/screen.h"

namespace output_test {
namespace {

const std::string kPageOne = std::string(70, ' ') + "Page    1";
// The column heading, padded with blanks to 80.
const std::string kColumns =
    "    Customer Code     Customer Name               Company Name" +
    std::string(18, ' ');
const std::string kByCode =
    "         Data Base BANKCUST as of March 05,1990 02:07pm by Customer Code";

// The six header lines of page n, sorted by code.
std::string Header(int page, const std::string& title = kByCode) {
  char number[8];
  std::snprintf(number, sizeof number, "%4d", page);
  return CrLf({std::string(70, ' ') + "Page " + number, " ", title, " ",
               kColumns, " "});
}

// Customer n of the generated ones: code Cnnn, name Lastnnn, Fn.
CustomerRecord Generated(int n) {
  char tag[8];
  std::snprintf(tag, sizeof tag, "%03d", n);
  return Customer(std::string("C") + tag, std::string("Last") + tag, "Fn",
                  std::string("Co") + tag);
}
std::string GeneratedLine(int n) {
  char line[80];
  std::snprintf(line, sizeof line,
                "    C%03d            Last%03d, Fn                 Co%03d", n,
                n, n);
  return std::string(line) + "\r\n";
}

class PrintListTest : public OutputFixture {
 protected:
  void StoreGenerated(int first, int last) {
    for (int n = first; n <= last; ++n) StoreRecord(Generated(n));
  }
};

TEST_F(PrintListTest, TwoPagesOfSixtySixLines) {
  // Three customers that show the columns: a plain one, the longest code,
  // name and company (the company cut to 32), one without a first name or
  // company; then 57 more, 60 in all.
  StoreRecord(Customer("ABC", "Smith", "John", "Acme Inc"));
  StoreRecord(Customer("ABCDEFGHIJKLMNO", "Abcdefghijklmno", "Firstnamex",
                       "Forty Character Company Name Is Cut Here"));
  StoreRecord(Customer("B2", "O'Hara", "", ""));
  StoreGenerated(1, 57);
  LinesPerPage = 66;

  PrintList();

  std::string want = Header(1);
  want += CrLf({"    ABC             Smith, John                 Acme Inc",
                "    ABCDEFGHIJKLMNO Abcdefghijklmno, Firstnamex Forty "
                "Character Company Name Is ",
                "    B2              O'Hara                      "});
  for (int n = 1; n <= 51; ++n) want += GeneratedLine(n);
  want += Blanks(6);
  want += Header(2);
  for (int n = 52; n <= 57; ++n) want += GeneratedLine(n);
  want += Blanks(54);
  EXPECT_EQ(Printout(), want);
  EXPECT_TRUE(IoOk);
  EXPECT_EQ(PrintPageNumber, 3);
  EXPECT_FALSE(platform::PrinterIsOpen());
  // A complete list leaves the work area cleared.
  for (int row = 4; row <= 21; ++row) EXPECT_EQ(Row(row), std::string(80, ' '));
}

TEST_F(PrintListTest, LastRecordFillingAPageLeavesAPageWithOnlyItsHeader) {
  StoreGenerated(1, 54);
  LinesPerPage = 66;
  PrintList();
  std::string want = Header(1);
  for (int n = 1; n <= 54; ++n) want += GeneratedLine(n);
  want += Blanks(6) + Header(2) + Blanks(60);
  EXPECT_EQ(Printout(), want);
}

TEST_F(PrintListTest, ShortPagesHoldOneRecordEach) {
  StoreGenerated(1, 2);
  for (uint16_t lines = 9; lines <= 12; ++lines) {
    SCOPED_TRACE(lines);
    std::filesystem::remove(HostFile("LPT1.PRN"));
    LinesPerPage = lines;
    PrintList();
    const std::string want = Header(1) + GeneratedLine(1) + Blanks(6) +
                             Header(2) + GeneratedLine(2) + Blanks(6) +
                             Header(3) + Blanks(lines + 2 - 8);
    EXPECT_EQ(Printout(), want);
  }
}

TEST_F(PrintListTest, ZipAndNameOrderWithTheirCaptions) {
  StoreRecord(Customer("A1", "Young", "Al", "", "90210"));
  StoreRecord(Customer("B1", "Adams", "Bo", "", "10001"));
  LinesPerPage = 20;
  const std::string a1 = "    A1              Young, Al                   \r\n";
  const std::string b1 = "    B1              Adams, Bo                   \r\n";

  SortKey = 'Z';
  PrintList();
  const std::string by_zip =
      "           Data Base BANKCUST as of March 05,1990 02:07pm by Zip Code";
  std::string want = Header(1, by_zip) + b1 + a1 + Blanks(20 + 2 - 10);
  EXPECT_EQ(Printout(), want);

  std::filesystem::remove(HostFile("LPT1.PRN"));
  SortKey = 'N';
  PrintList();
  const std::string by_name =
      "         Data Base BANKCUST as of March 05,1990 02:07pm by Customer "
      "Name";
  want = Header(1, by_name) + b1 + a1 + Blanks(20 + 2 - 10);
  EXPECT_EQ(Printout(), want);
}

TEST_F(PrintListTest, EscStopsBeforeTheNextRecordOtherKeysDoNot) {
  StoreGenerated(1, 3);
  LinesPerPage = 20;

  // A function key typed during the list: both its codes are read, and
  // the list goes on to the end.
  t::PushTypeahead(Ext(scan::kF1));
  PrintList();
  const std::string complete = Header(1) + GeneratedLine(1) + GeneratedLine(2) +
                               GeneratedLine(3) + Blanks(20 + 2 - 11);
  EXPECT_EQ(Printout(), complete);
  EXPECT_EQ(t::PendingKeys(), 0u);

  // Esc: the header only, no fill; the progress panel stays on the screen.
  t::PushTypeahead(Esc());
  PrintList();
  EXPECT_EQ(Printout(), complete + Header(1));
  EXPECT_TRUE(IoOk);
  EXPECT_FALSE(platform::PrinterIsOpen());
  EXPECT_TRUE(
      RowHas(12, "Data Base BANKCUST Is Being Printed By Customer Code"));
  EXPECT_TRUE(RowHas(21, "\"Esc\" To ABORT"));

  // A key and Esc typed together: the key is ignored, the Esc stops the
  // list before the next record.
  t::PushTypeahead(Char('x'));
  t::PushTypeahead(Esc());
  PrintList();
  EXPECT_EQ(Printout(), complete + Header(1) + Header(1) + GeneratedLine(1));
  EXPECT_EQ(t::PendingKeys(), 0u);
}

// Through a printer command the list is one job, handed over at its end:
// a command that fails is retried with the whole job (the flag file makes
// it willing), and after an abort the list stops as after an aborted line,
// with the command's reason in the message area.
TEST_F(PrintListTest, CommandThatFailsGetsTheWholeListAgainOrIsAborted) {
  StoreGenerated(1, 3);
  LinesPerPage = 20;
  const std::string complete = Header(1) + GeneratedLine(1) + GeneratedLine(2) +
                               GeneratedLine(3) + Blanks(20 + 2 - 11);
  const std::string flag = HostFile("ok").string();
  setenv("RUVBASE_LPT1",
         "|if [ -e ok ]; then cat > out.txt; else cat >/dev/null; "
         "echo 'lp: The printer is not responding.' >&2; exit 1; fi",
         1);
  platform::PrinterSetUp();
  const std::string box = "Printer is not ready.  Check device LPT1";
  Script({}, {{[&] {
                 EXPECT_TRUE(RowHas(11, box)) << t::ScreenDump();
                 std::ofstream{flag};
               },
               {Char('R')}}});
  PrintList();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(IoOk);
  EXPECT_EQ(HostText("out.txt"), complete);
  EXPECT_TRUE(RowHas(12, std::string(78, ' ')));  // rows cleared

  std::filesystem::remove(flag);
  Script({}, {{[&] { EXPECT_TRUE(RowHas(11, box)); }, {Char('A')}}});
  PrintList();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_FALSE(IoOk);
  EXPECT_EQ(LastIoResult, 152);
  EXPECT_EQ(Message(), "lp: The printer is not responding.");
  EXPECT_TRUE(RowHas(12, "Is Being Printed By"));  // not cleared

  // Esc: the command gets the job as far as it went.
  std::ofstream{flag};
  std::filesystem::remove(HostFile("out.txt"));
  t::PushTypeahead(Esc());
  PrintList();
  EXPECT_TRUE(IoOk);
  EXPECT_EQ(HostText("out.txt"), Header(1));
  unsetenv("RUVBASE_LPT1");
  platform::PrinterSetUp();
}

// The run is dropped: a printer file keeps the lines it already has, a
// printer command gets nothing.
TEST_F(PrintListTest, ADamagedIndexStopsTheListWithItsMessage) {
  StoreGenerated(1, 3);
  LinesPerPage = 20;
  // Record 2 deleted with its keys left in: the entry leads to no customer.
  DeleteRec(CustomerFile, 2);
  struct Case {
    const char* target;
    const char* output;
    std::string kept;
  };
  const Case cases[] = {
      {"", "LPT1.PRN", Header(1) + GeneratedLine(1)},
      {"|cat >> out.txt", "out.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    setenv("RUVBASE_LPT1", c.target, 1);
    platform::PrinterSetUp();
    const int beeps = t::BeepCount();
    ClearMessage();
    PrintList();
    EXPECT_EQ(HostText(c.output), c.kept);
    EXPECT_EQ(Message(), "** Index Damaged ** Use UTILITY Rebuild Index Files");
    EXPECT_EQ(t::BeepCount(), beeps + 1);
    EXPECT_FALSE(platform::PrinterIsOpen());
  }
  unsetenv("RUVBASE_LPT1");
  platform::PrinterSetUp();
}

TEST_F(PrintListTest, PrinterFaultRetriedThenAborted) {
  StoreGenerated(1, 3);
  LinesPerPage = 20;
  const std::string box = "Problem is Write fault";

  // Retried: the line goes out and the list is complete.
  platform::InjectHostError(platform::FileOperation::kWrite, "LPT1",
                            platform::HostError::kInputOutput, 1);
  Script({}, {{[&] { EXPECT_TRUE(RowHas(13, box)) << t::ScreenDump(); },
               {Char('R')}}});
  PrintList();
  EXPECT_TRUE(IoOk);
  EXPECT_TRUE(AllStagesRan());
  const std::string complete = Header(1) + GeneratedLine(1) + GeneratedLine(2) +
                               GeneratedLine(3) + Blanks(20 + 2 - 11);
  EXPECT_EQ(Printout(), complete);

  // Aborted at the run's one write, at its end: nothing of it is printed.
  platform::InjectHostError(platform::FileOperation::kWrite, "LPT1",
                            platform::HostError::kInputOutput, 1);
  Script({}, {{[&] { EXPECT_TRUE(RowHas(13, box)); }, {Char('A')}}});
  PrintList();
  EXPECT_FALSE(IoOk);
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(Printout(), complete);
  EXPECT_EQ(LastIoResult, 160);
  EXPECT_FALSE(platform::PrinterIsOpen());
}

}  // namespace
}  // namespace output_test
