/*
 * Checks the measures of the built-in sheets, the search for sheets and papers by name, and the
 * reading of sheet files, good and faulty. Lengths come out in points, 72 to the inch, whatever
 * unit the text used. Values that are whole points are compared exactly, while those from
 * millimetres or fractions that binary cannot hold get a small tolerance.
 */
#include "tool/sheets/sheets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Every built-in sheet keeps its labels on the page, apart from each
// other, and centred (the makers' sheets have equal margins left and
// right, top and bottom): a slip in a figure shows as a lopsided sheet.
TEST(SheetsTest, BuiltInSheetsAreCentredAndDoNotOverlap) {
  EXPECT_GE(BuiltInSheets().size(), 12U);
  for (const Sheet& s : BuiltInSheets()) {
    SCOPED_TRACE(s.name);
    EXPECT_GE(s.pitch_x, s.label_width);
    EXPECT_GE(s.pitch_y, s.label_height);
    // What is left beyond the last column: there is one pitch fewer than there are columns, and
    // the last label adds its own width. For L7160 in millimetres: 210 - 7.21 - 2 * 66.04 - 63.5 =
    // 7.21, the same as its left margin.
    const double right =
        s.page_width - s.left - (s.across - 1) * s.pitch_x - s.label_width;
    const double bottom =
        s.page_height - s.top - (s.down - 1) * s.pitch_y - s.label_height;
    // Half a point, about 0.18 mm, leaves room for rounded figures.
    EXPECT_NEAR(right, s.left, 0.5);
    EXPECT_NEAR(bottom, s.top, 0.5);
    Sheet found;
    EXPECT_TRUE(FindSheet(s.name, found));
  }
  // Written in lower case on purpose: a sheet is found whatever the case of its name.
  Sheet sheet;
  ASSERT_TRUE(FindSheet("l7160", sheet));
  EXPECT_EQ(SheetPositions(sheet), 21);
  EXPECT_NEAR(sheet.label_width, 63.5 * kPointsPerMm, 1e-9);
  double x = 0;
  double y = 0;
  // Positions count from 0 along the rows. With three labels across, 4 is one row down and one
  // column in, so each corner value is the margin plus one pitch.
  PositionCorner(sheet, 4, x, y);  // row 2, column 2
  EXPECT_NEAR(x, (7.21 + 66.04) * kPointsPerMm, 1e-9);
  EXPECT_NEAR(y, (15.15 + 38.1) * kPointsPerMm, 1e-9);
  EXPECT_FALSE(FindSheet("9999", sheet));
}

TEST(SheetsTest, SheetFileWithEveryKeyword) {
  Sheet s;
  std::string error;
  ASSERT_TRUE(
      ParseSheetFile("# our own labels\n"
                     "name   SHOP\n"
                     "page   letter\n"
                     "label  4in 1.5in   # width, height\n"
                     "grid   2 6\n"
                     "margins 0.25in 0.75in\n"
                     "pitch  4in 1.6in\n",
                     s, error))
      << error;
  EXPECT_EQ(s.name, "SHOP");
  EXPECT_EQ(s.page_width, 612);
  EXPECT_EQ(s.page_height, 792);
  // 1.5 inches of 72 points. The margins further down are given left first, then top: 0.25in is 18
  // and 0.75in is 54.
  EXPECT_EQ(s.label_height, 108);
  EXPECT_EQ(s.across, 2);
  EXPECT_EQ(s.down, 6);
  EXPECT_EQ(s.left, 18);
  EXPECT_EQ(s.top, 54);
  EXPECT_NEAR(s.pitch_y, 1.6 * 72, 1e-9);
  // Without pitch the labels touch; other units.
  ASSERT_TRUE(ParseSheetFile("page 210mm 29.7cm\nlabel 70mm 100pt\ngrid 3 8\n",
                             s, error))
      << error;
  // The same Sheet is filled a second time, so the pitch of the first file must not live on: 4in
  // would be 288 points where 70 mm is expected.
  EXPECT_NEAR(s.page_height, 297 * kPointsPerMm, 1e-9);
  EXPECT_NEAR(s.pitch_x, 70 * kPointsPerMm, 1e-9);
  EXPECT_EQ(s.pitch_y, 100);
}

// The locale gives its paper in whole millimetres: Letter's 215.9 x 279.4
// comes as 216 x 279 and is set as 8.5 x 11 inches again.
TEST(SheetsTest, PaperByNameAndByMillimetres) {
  PaperSize paper{};
  ASSERT_TRUE(FindPaper("letter", paper));
  EXPECT_EQ(paper.width, 612);
  EXPECT_EQ(paper.height, 792);
  EXPECT_FALSE(FindPaper("legal", paper));
  EXPECT_STREQ(PaperOfMillimetres(216, 279).name, "Letter");
  // 216 mm taken as they are would be about 612.3 points; the known paper's 612 comes back
  // instead.
  EXPECT_EQ(PaperOfMillimetres(216, 279).width, 612);
  EXPECT_STREQ(PaperOfMillimetres(210, 297).name, "A4");
  // Near no paper the tool knows, as "legal" was not found above either, so the millimetres are
  // kept as given.
  const PaperSize other = PaperOfMillimetres(216, 356);
  EXPECT_STREQ(other.name, "custom");
  EXPECT_NEAR(other.height, 356 * kPointsPerMm, 1e-9);
}

TEST(SheetsTest, SheetFileFaults) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Faults within a line are reported with its number; those that show only from the whole file,
  // such as a missing size or labels that do not fit, are not. In the overlap case the pitch of
  // 50mm is less than the label's 60mm; in the next, three labels of 80mm need 240mm of a 210mm
  // page.
  const Case cases[] = {
      {"page a4\nlabel 63.5 38.1\ngrid 3 7\n", "line 2: bad label"},
      {"page a4\nlabel 60mm 30mm\ngrid 0 7\n", "line 3: bad grid"},
      {"page a4\nlabel 60mm 30mm\ngrid 3\n", "line 3: bad grid"},
      {"page a4\nsize 60mm 30mm\n", "line 2: unknown keyword size"},
      {"page a4\nlabel 60mm 30mm\ngrid 3 7\npitch 50mm 30mm\n",
       "labels would overlap"},
      {"page a4\nlabel 80mm 30mm\ngrid 3 7\n", "do not fit on the page"},
      {"label 80mm 30mm\ngrid 1 1\n", "no page size"},
      {"page a4\ngrid 1 1\n", "no label size"},
      {"page a4\nlabel -5mm 30mm\ngrid 1 1\n", "line 2: bad label"},
  };
  for (const Case& c : cases) {
    Sheet s;
    std::string error;
    EXPECT_FALSE(ParseSheetFile(c.text, s, error)) << c.text;
    // The expected text need only be a part of the message, so wording around it may change.
    EXPECT_NE(error.find(c.error), std::string::npos)
        << c.text << " gave " << error;
  }
}

}  // namespace
