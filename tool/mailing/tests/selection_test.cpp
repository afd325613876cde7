// The selection's grammar: --where texts, dates, and which customers the
// filters and dates take.
#include "tool/mailing/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A date comes back as one number, year * 10000 + month * 100 + day, so 01/05/2020 gives 2020 *
// 10000 + 1 * 100 + 5 = 20200105 and later days compare as greater numbers. Zero stands for a text
// that is no date, which is why year 0 must be refused as well.
TEST(SelectionTest, DatesReadInBothFormsAndOnlyRealDays) {
  struct Case {
    const char* text;
    int32_t day;
  };
  // The leap year rows cover the century rule: 2000 divides by 400 and has a February 29, 1900
  // divides only by 100 and has none.
  const Case cases[] = {
      {"01/05/2020", 20200105},
      {"1/5/2020", 20200105},
      {"  12/31/1999 ", 19991231},
      {"2020-01-05", 20200105},
      {"2020-1-5", 20200105},
      {"02/29/2024", 20240229},
      {"2000-02-29", 20000229},
      // Not a day of the calendar.
      {"02/29/2023", 0},
      {"1900-02-29", 0},
      {"13/01/2020", 0},
      {"00/10/2020", 0},
      {"04/31/2020", 0},
      {"2020-01-00", 0},
      // Not one of the two forms.
      {"", 0},
      {"01/05/20", 0},
      {"2020/01/05", 0},
      {"01-05-2020", 0},
      {"2020-01-05x", 0},
      {"01/05/2020 10:00", 0},
      {"001/05/2020", 0},
      {"First order", 0},
      {"0000-01-01", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDate(c.text), c.day) << c.text;
}

TEST(SelectionTest, FilterTextsGiveFieldTestAndFoldedText) {
  struct Case {
    const char* text;
    // A pointer to member, so the test sees which field of the record the filter will read, not
    // just that some name matched.
    std::string CustomerRecord::*member;
    FieldTest test;
    bool negated;
    // Folding turns letters to upper case, drops accents, trims the ends and makes a run of blanks
    // one: "  Müller   von " becomes "MULLER VON".
    const char* folded;
  };
  const Case cases[] = {
      {"Comments~XMAS", &CustomerRecord::Comments, FieldTest::kContains, false,
       "XMAS"},
      {"comments!~xmas", &CustomerRecord::Comments, FieldTest::kContains, true,
       "XMAS"},
      {"CITYSTATE~, ma", &CustomerRecord::CityState, FieldTest::kContains,
       false, ", MA"},
      {"Zip^021", &CustomerRecord::Zip, FieldTest::kBegins, false, "021"},
      {"zip!^021", &CustomerRecord::Zip, FieldTest::kBegins, true, "021"},
      {"lastname=  Müller   von ", &CustomerRecord::LastName, FieldTest::kEqual,
       false, "MULLER VON"},
      {"Attn!=y", &CustomerRecord::Attn, FieldTest::kEqual, true, "Y"},
      {"custcode=", &CustomerRecord::CustCode, FieldTest::kEqual, false, ""},
      // Only the first sign is the test: the rest is text.
      {"Company=A=B~C", &CustomerRecord::Company, FieldTest::kEqual, false,
       "A=B~C"},
      {"Street~!x", &CustomerRecord::Street, FieldTest::kContains, false, "!X"},
  };
  for (const Case& c : cases) {
    FieldFilter filter;
    std::string error;
    // ASSERT ends the test here, since the fields of a filter that was refused are not worth
    // comparing.
    ASSERT_TRUE(ParseFieldFilter(c.text, filter, error)) << c.text << error;
    EXPECT_EQ(filter.member, c.member) << c.text;
    EXPECT_EQ(filter.test, c.test) << c.text;
    EXPECT_EQ(filter.negated, c.negated) << c.text;
    EXPECT_EQ(filter.folded, c.folded) << c.text;
  }
}

TEST(SelectionTest, BadFilterTextsAreRefusedWithTheirReason) {
  struct Case {
    const char* text;
    // Matched as a substring, so the rest of a message may be reworded without touching the table.
    const char* reason;  // a part of the message
  };
  const Case cases[] = {
      {"Comments", "--where takes FIELD=TEXT"},
      {"Comments!XMAS", "--where takes FIELD=TEXT"},
      {"Zip!", "--where takes FIELD=TEXT"},
      {"Name=Smith", "no field Name (CustCode, Date"},
      {"Spare=x", "no field Spare"},
      {"=Smith", "give the field before '='"},
      {"!~Smith", "give the field before '!~'"},
      {"Last Name=Smith", "no field Last Name"},
  };
  for (const Case& c : cases) {
    // Made anew for each row: a message left from the row before could otherwise satisfy the
    // search below.
    FieldFilter filter;
    std::string error;
    EXPECT_FALSE(ParseFieldFilter(c.text, filter, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos)
        << c.text << ": " << error;
    // The message has to stay on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// Builds a selection the way a command line would, from filter texts and two day numbers. A since
// or before of 0 sets no limit on that side.
Selection Select(const std::vector<std::string>& filters, int32_t since = 0,
                 int32_t before = 0) {
  Selection selection;
  for (const std::string& text : filters) {
    FieldFilter filter;
    std::string error;
    // EXPECT, because ASSERT returns without a value and so cannot stand in a function that
    // returns a Selection.
    EXPECT_TRUE(ParseFieldFilter(text, filter, error)) << error;
    selection.filters.push_back(filter);
  }
  selection.since = since;
  selection.before = before;
  return selection;
}

TEST(SelectionTest, AllFiltersAndDatesMustHold) {
  CustomerRecord c;
  // The double blank and the one at the end are deliberate: the row "CityState=boston, ma" holds
  // only if the record's text is folded like the filter's.
  c.CityState = "Boston,  MA ";
  c.Comments = "xmas VIP";
  c.Date = "03/10/2021";
  // The escape ends at the first l, which is no hexadecimal digit. Records hold code page 437
  // while filter texts are UTF-8, and both must fold to MULLER.
  c.LastName = "M\x81ller";  // Müller in code page 437
  struct Case {
    std::vector<std::string> filters;
    int32_t since;
    int32_t before;
    bool takes;
    bool undated;
  };
  // An empty list with no dates takes everybody. Company is never set on this record, so
  // "Company=" holds and "Company!=" does not.
  const Case cases[] = {
      {{}, 0, 0, true, false},
      {{"Comments~XMAS", "CityState~, MA"}, 0, 0, true, false},
      {{"Comments~XMAS", "CityState~, NY"}, 0, 0, false, false},
      {{"Comments!~XMAS"}, 0, 0, false, false},
      {{"Comments^VIP"}, 0, 0, false, false},
      {{"Comments!^VIP"}, 0, 0, true, false},
      {{"CityState=boston, ma"}, 0, 0, true, false},
      {{"CityState=boston"}, 0, 0, false, false},
      {{"LastName=MULLER"}, 0, 0, true, false},
      {{"Company="}, 0, 0, true, false},
      {{"Company!="}, 0, 0, false, false},
      // --since takes its day, --before leaves its day out.
      {{}, 20210310, 0, true, false},
      {{}, 20210311, 0, false, false},
      {{}, 0, 20210310, false, false},
      {{}, 0, 20210311, true, false},
      {{}, 20210101, 20210311, true, false},
  };
  for (const Case& k : cases) {
    // Starts as true although every row expects false, so the check below fails if Takes leaves
    // the flag untouched.
    bool undated = true;
    EXPECT_EQ(Takes(Select(k.filters, k.since, k.before), c, undated), k.takes)
        << testing::PrintToString(k.filters) << " " << k.since << " "
        << k.before;
    EXPECT_EQ(undated, k.undated);
  }
}

TEST(SelectionTest, AnUndatedCustomerIsLeftOutOnlyByDatesAndThenCounted) {
  CustomerRecord c;
  c.Date = "first order";
  c.Comments = "XMAS";
  bool undated = false;
  // Without dates the unreadable Date does not matter, and the customer is not flagged.
  EXPECT_TRUE(Takes(Select({"Comments=XMAS"}), c, undated));
  EXPECT_FALSE(undated);
  EXPECT_FALSE(Takes(Select({"Comments=XMAS"}, 20200101), c, undated));
  EXPECT_TRUE(undated);
  EXPECT_FALSE(Takes(Select({}, 0, 20200101), c, undated));
  EXPECT_TRUE(undated);
  // One that a filter leaves out is not counted as undated.
  EXPECT_FALSE(Takes(Select({"Comments=VIP"}, 20200101), c, undated));
  // The flag was still true from the call before, so this also shows that Takes clears it when a
  // filter decides.
  EXPECT_FALSE(undated);
}

}  // namespace
