/*
 * Runs the label printing against a scripted keyboard and compares the printer's output byte for
 * byte. Most tests store a few customers, set the print options, answer the alignment legend
 * through RunLabels and then look at the printout, the message area and whether the printer was
 * closed. The cases cover the layouts, rows of several labels, cuts, Esc, a damaged index, printer
 * faults and the single label. Expected texts are built from the indent and spacing in force, so a
 * change to the fixture's defaults changes many of them.
 */
#include "output/panels/labels.h"
#include "customer/state/database_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "output/state/label_text.h"
#include "output/tests/output_fixture.h"
#include "screen/services/screen.h"

namespace output_test {
namespace {

const std::string kStars(20, '*');
const std::string kAlignmentLegend =
    "\"A\"-Alignment Labels   \"ENTER\"-Begin Print   \"Esc\"-Leave";
const std::string kPrinted = "*** Data Base Labels Successfully Printed ***";

// Takes the first name before the last, as it reads on a label; Customer wants them the other way
// round.
CustomerRecord Person(const std::string& code, const std::string& first,
                      const std::string& last, const std::string& company,
                      const std::string& street, const std::string& city,
                      const std::string& zip, const std::string& attn) {
  CustomerRecord r = Customer(code, last, first, company, zip);
  r.Street = street;
  r.CityState = city;
  r.Attn = attn;
  return r;
}

// The three layouts: a company, ATTN with no first name, no company.
const CustomerRecord kAnn =
    Person("A1", "Ann", "Apple", "Acme", "1 Elm St", "Troy, NY", "12180", "N");
const CustomerRecord kBaker =
    Person("A2", "", "Baker", "Bolt Co", "2 Oak Av", "Rome, GA", "30161", "Y");
const CustomerRecord kCole =
    Person("A3", "Cy", "Cole", "", "3 Pine Rd", "Erie, PA", "16501", "N");

// Two alignment labels of five lines and one blank, n across with the
// default indent and spacing.
std::string Alignment(int across) {
  // The default indent is 2 and the default spacing 34, which leaves 14 blanks after 20 stars.
  std::string line = "  " + kStars;
  for (int p = 1; p < across; ++p) line += std::string(14, ' ') + kStars;
  const std::string label = CrLf({line, line, line, line, line}) + Blanks(1);
  return label + label;
}

TEST(LabelLinesTest, TheThreeLayoutsCutAtForty) {
  struct Case {
    CustomerRecord record;
    LabelText lines;
  };
  // Baker's empty first name still leaves its joining blank, hence two blanks after "ATTN:". In
  // the fourth case 30 + 1 + 10 = 41 characters lose the final 0 of the zip.
  const Case cases[] = {
      {kAnn, {"Ann Apple", "Acme", "1 Elm St", "Troy, NY 12180", ""}},
      {kBaker, {"Bolt Co", "2 Oak Av", "Rome, GA 30161", "", "ATTN:  Baker"}},
      {kCole, {"", "Cy Cole", "3 Pine Rd", "Erie, PA 16501", ""}},
      // "Y" only in upper case is ATTN; a 41-character city line is cut.
      {Person("X", "Jo", "Lee", "", "St", std::string(30, 'c'), "1234567890",
              "y"),
       {"", "Jo Lee", "St", std::string(30, 'c') + " 123456789", ""}},
      // An empty first name leaves the leading blank of the name line.
      {Person("X", "", "Lee", "Big Co", "St", "Town", "1", "N"),
       {" Lee", "Big Co", "St", "Town 1", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.LastName + "/" + c.record.Attn);
    EXPECT_EQ(LabelLines(c.record), c.lines);
  }
}

class LabelsTest : public OutputFixture {
 protected:
  // The codes rise in the order of storing, so the walk by code meets Ann, Baker and Cole as
  // records 1, 2 and 3.
  void StoreThree() {
    StoreRecord(kAnn);
    StoreRecord(kBaker);
    StoreRecord(kCole);
  }

  // Runs the labels, answering the alignment legend with the keys.
  void RunLabels(std::vector<Key> answer) {
    // The legend is checked when the run waits there, before the answer is given; AllStagesRan
    // then proves that the run got that far.
    Script({}, {{[] { EXPECT_TRUE(RowHas(21, kAlignmentLegend)); },
                 std::move(answer)}});
    PrintLabels();
    EXPECT_TRUE(AllStagesRan());
  }
};

TEST_F(LabelsTest, OneToFourAcross) {
  StoreThree();
  // A label is padded to the spacing of 34 unless it stands in the last column, and a place
  // without a customer adds nothing. Two across, Bolt Co therefore ends its line unpadded while
  // Cole, alone in the first column, is padded to 2 + 34 = 36. Four across, all three labels are
  // padded, to 2 + 3 * 34 = 104.
  const std::vector<std::string> want[] = {
      {"  Ann Apple", "  Acme", "  1 Elm St", "  Troy, NY 12180", "  ", " ",
       "  Bolt Co", "  2 Oak Av", "  Rome, GA 30161", "  ", "  ATTN:  Baker",
       " ", "  ", "  Cy Cole", "  3 Pine Rd", "  Erie, PA 16501", "  ", " "},
      {"  Ann Apple                         Bolt Co",
       "  Acme                              2 Oak Av",
       "  1 Elm St                          Rome, GA 30161",
       "  Troy, NY 12180                    ",
       "                                    ATTN:  Baker", " ",
       "                                    ",
       "  Cy Cole                           ",
       "  3 Pine Rd                         ",
       "  Erie, PA 16501                    ",
       "                                    ", " "},
      {"  Ann Apple                         Bolt Co                           ",
       "  Acme                              2 Oak Av                          "
       "Cy Cole",
       "  1 Elm St                          Rome, GA 30161                    "
       "3 Pine Rd",
       "  Troy, NY 12180                                                      "
       "Erie, PA 16501",
       "                                    ATTN:  Baker                      ",
       " "},
      {"  Ann Apple                         Bolt Co                           "
       "                                  ",
       "  Acme                              2 Oak Av                          "
       "Cy Cole                           ",
       "  1 Elm St                          Rome, GA 30161                    "
       "3 Pine Rd                         ",
       "  Troy, NY 12180                                                      "
       "Erie, PA 16501                    ",
       "                                    ATTN:  Baker                      "
       "                                  ",
       " "},
  };
  for (uint16_t across = 1; across <= 4; ++across) {
    SCOPED_TRACE(across);
    // Jobs add to the same printer file, so the output of the pass before must go or Printout
    // would return both. Removing a file that does not exist is no error here.
    std::filesystem::remove(HostFile("LPT1.PRN"));
    LabelsAcross = across;
    RunLabels({Enter()});
    EXPECT_EQ(Printout(), Alignment(across) + CrLf(want[across - 1]));
    EXPECT_EQ(Message(), kPrinted);
    EXPECT_TRUE(IoOk);
    EXPECT_FALSE(platform::PrinterIsOpen());
  }
}

TEST_F(LabelsTest, SevenRecordsThreeAcrossEndWithARowOfOne) {
  // Codes and last names rise together, so the customers fall into rows of 3, 3 and 1.
  for (int n = 1; n <= 7; ++n) {
    StoreRecord(Person("C" + std::to_string(n), "F", "L" + std::to_string(n),
                       "", "S", "T", "", "N"));
  }
  LabelsAcross = 3;
  LabelLinesDown = 7;
  RunLabels({Enter()});
  // The empty zip leaves the blank after the city, so "  T " is already 4 characters and needs 32
  // more to reach 36.
  const std::string pad(32, ' ');
  // An empty line of a full row: the indent and two padded labels, with the third adding nothing
  // because it is in the last column.
  const std::string empty_row = std::string(2 + 34 + 34, ' ');
  // The lone label fills only its own place, 2 + 34 = 36 columns, and the five text lines are
  // followed by 7 - 5 = 2 blank ones.
  const std::string last_row =
      CrLf({std::string(36, ' '), "  F L7" + std::string(30, ' '),
            "  S" + std::string(33, ' '), "  T " + pad, std::string(36, ' ')}) +
      Blanks(2);
  const std::string out = Printout();
  // Two alignment labels of 7 lines, three rows of 7 lines.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 14 + 21);
  // This has to stop the test: with a shorter printout the unsigned subtraction below would wrap
  // and substr would throw.
  ASSERT_GE(out.size(), last_row.size());
  EXPECT_EQ(out.substr(out.size() - last_row.size()), last_row);
  EXPECT_NE(out.find(CrLf({"  F L4" + std::string(30, ' ') + "F L5" +
                           std::string(30, ' ') + "F L6"})),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(CrLf({empty_row})), std::string::npos);
}

TEST_F(LabelsTest, NarrowSpacingAndTheCutAt140) {
  StoreRecord(
      Person("A", "Al", "Ash", std::string(35, 'k'), "S", "T", "Z", "N"));
  StoreRecord(Person("B", "Bo", "Bay", "Co", "S", "T", "Z", "N"));
  LabelsAcross = 2;
  LabelSpacesAcross = 30;
  RunLabels({Enter()});
  // The 35-character company: 29 characters and a blank, and the next
  // label still 30 columns on.
  EXPECT_NE(Printout().find(CrLf({"  " + std::string(29, 'k') + " Co"})),
            std::string::npos)
      << Printout();

  // Indent 40, four across 99 apart: every row and alignment line is cut
  // at 140.
  std::filesystem::remove(HostFile("LPT1.PRN"));
  LabelIndent = std::string(40, ' ');
  LabelsAcross = 4;
  LabelSpacesAcross = 99;
  RunLabels({Enter()});
  // The second label starts at 40 + 99 = 139, so 79 blanks follow the first 20 stars and just one
  // star of the second label fits within 140.
  const std::string align = std::string(40, ' ') + kStars +
                            std::string(79, ' ') + kStars.substr(0, 1);
  // Guards the expected text itself; the 142 characters compared below are these 140 and CR LF.
  ASSERT_EQ(align.size(), 140u);
  const std::string out = Printout();
  EXPECT_EQ(out.substr(0, 142), align + "\r\n");
  // "Al Ash" and 93 blanks make up the 99 columns of the first label, leaving a single column for
  // the B of "Bo Bay".
  const std::string names =
      std::string(40, ' ') + "Al Ash" + std::string(93, ' ') + "B";
  EXPECT_NE(out.find("\r\n" + names + "\r\n"), std::string::npos) << out;
}

TEST_F(LabelsTest, AlignmentRepeatsWithALeavesWithEsc) {
  StoreThree();
  LabelLinesDown = 8;
  const std::string align_line = "  " + kStars;
  // Eight lines down: the five lines of stars and three blank ones.
  const std::string one =
      CrLf({align_line, align_line, align_line, align_line, align_line}) +
      Blanks(3);
  // One pair is printed before the legend first appears. The x is refused and prints nothing, a
  // and A print one pair each, and Esc leaves, which makes the three pairs expected below. Row 12
  // must still be empty at the legend because the progress text belongs to the label run proper.
  Script({}, {{[] {
                 EXPECT_TRUE(RowHas(21, kAlignmentLegend));
                 EXPECT_EQ(Row(12), std::string(80, ' '));
               },
               {Char('x')}},
              {[] { EXPECT_EQ(Message(), " Invalid Key .. Please Re-Enter"); },
               {Char('a')}},
              {nullptr, {Char('A')}},
              {nullptr, {Esc()}}});
  PrintLabels();
  EXPECT_TRUE(AllStagesRan());
  // Three pairs of alignment labels, each pair a job of its own, and
  // nothing else: no labels, no message.
  EXPECT_EQ(Printout(), one + one + one + one + one + one);
  EXPECT_EQ(Message(), "");
  EXPECT_FALSE(platform::PrinterIsOpen());
}

TEST_F(LabelsTest, EscWhilePrintingDropsTheWaitingLabels) {
  StoreThree();
  LabelsAcross = 2;
  // Both keys are queued at once: Enter starts the run and Esc is already waiting when the run
  // looks for it. No row of labels goes out, so only the alignment pair is in the file.
  RunLabels({Enter(), Esc()});
  EXPECT_EQ(Printout(), Alignment(2));
  EXPECT_EQ(Message(), "");
  EXPECT_TRUE(RowHas(12, "Data Base BANKCUST Is Being Printed To Labels"));
  EXPECT_FALSE(platform::PrinterIsOpen());
}

// A damaged index stops the run with its message and drops its job: a
// printer file keeps the labels it already has, a printer command gets the
// alignment labels (a job of their own) and nothing of the run.
TEST_F(LabelsTest, ADamagedIndexStopsTheRunAndDropsItsJob) {
  StoreThree();
  // With one across, Ann's label is a complete row and is printed before the walk reaches Baker's
  // entry; with more across it could still be waiting for its neighbours.
  LabelsAcross = 1;
  // Baker deleted with its keys left in: the entry leads to no customer.
  DeleteRec(CustomerFile, 2);
  const std::string ann = CrLf(
      {"  Ann Apple", "  Acme", "  1 Elm St", "  Troy, NY 12180", "  ", " "});
  struct Case {
    const char* target;
    const char* output;
    // What the output must hold after the run was stopped.
    std::string kept;
  };
  const Case cases[] = {
      {"", "LPT1.PRN", Alignment(1) + ann},
      {"|cat >> out.txt", "out.txt", Alignment(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The printer is set up again after each change of the variable so that the new target is the
    // one used.
    setenv("RUVBASE_LPT1", c.target, 1);
    platform::PrinterSetUp();
    RunLabels({Enter()});
    EXPECT_EQ(HostText(c.output), c.kept);
    EXPECT_EQ(Message(), "** Index Damaged ** Use UTILITY Rebuild Index Files");
    EXPECT_FALSE(platform::PrinterIsOpen());
  }
  // The environment belongs to the whole process, so the command target would otherwise carry over
  // into the tests that run after this one.
  unsetenv("RUVBASE_LPT1");
  platform::PrinterSetUp();
}

TEST_F(LabelsTest, AbortEndsTheRunInTheAlignmentStage) {
  StoreThree();
  // A single fault is enough: it meets the first write, which is an alignment line, and the abort
  // must end the run before the legend is shown.
  platform::InjectHostError(platform::FileOperation::kWrite, "LPT1",
                            platform::HostError::kInputOutput, 1);
  Script({}, {{[] { EXPECT_TRUE(RowHas(13, "Problem is Write fault")); },
               {Char('a')}}});
  PrintLabels();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_FALSE(IoOk);
  EXPECT_EQ(Printout(), "");
  EXPECT_FALSE(RowHas(21, kAlignmentLegend));
  EXPECT_EQ(Message(), "");
}

TEST_F(LabelsTest, SingleLabel) {
  LabelIndent = "    ";
  LabelLinesDown = 7;
  CustRec = kBaker;
  PrintSingleLabel();
  EXPECT_TRUE(IoOk);
  EXPECT_FALSE(platform::PrinterIsOpen());
  // The single label comes from CustRec directly, with no alignment labels before it. Its empty
  // fourth line goes out as one blank without the indent, whereas the label run keeps the indent
  // on empty lines. Two blank lines bring the five up to 7.
  EXPECT_EQ(Printout(),
            CrLf({"    Bolt Co", "    2 Oak Av", "    Rome, GA 30161", " ",
                  "    ATTN:  Baker", " ", " "}));

  // Lines are cut at 80 only: a 41-character city line stays whole, and a
  // long indent cuts the line at 80.
  std::filesystem::remove(HostFile("LPT1.PRN"));
  // An indent of 50 leaves 30 of the 80 columns, which the 30 c's fill exactly, so the blank and
  // the zip are cut away.
  LabelIndent = std::string(50, ' ');
  LabelLinesDown = 6;
  CustRec = Person("X", "Jo", "Lee", "", "St", std::string(30, 'c'),
                   "1234567890", "N");
  PrintSingleLabel();
  EXPECT_EQ(
      Printout(),
      CrLf({" ", std::string(50, ' ') + "Jo Lee", std::string(50, ' ') + "St",
            std::string(50, ' ') + std::string(30, 'c'), " ", " "}));

  // Aborted: IoOk false, nothing after the failed line.
  std::filesystem::remove(HostFile("LPT1.PRN"));
  LabelIndent = "  ";
  CustRec = kAnn;
  // The fault is set for two writes, so the retry answered with R fails as well and the box comes
  // up a second time for the abort.
  platform::InjectHostError(platform::FileOperation::kWrite, "LPT1",
                            platform::HostError::kBrokenPipe, 2);
  Script({}, {{[] {
                 EXPECT_TRUE(
                     RowHas(11, "Printer is not ready.  Check device LPT1"));
               },
               {Char('R')}},
              {nullptr, {Char('A')}}});
  PrintSingleLabel();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_FALSE(IoOk);
  EXPECT_EQ(LastIoResult, 152);
  EXPECT_EQ(Printout(), "");
  EXPECT_FALSE(platform::PrinterIsOpen());
}

}  // namespace
}  // namespace output_test
