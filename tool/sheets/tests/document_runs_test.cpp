// The label sheets and the list keep the state of a run in the run: runs
// made at the same time, their customers added in turn, each give the
// document that run gives alone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "customer/state/customer_record.h"
#include "output/state/label_text.h"
#include "output/state/list_line.h"
#include "platform/testing/platform_testing.h"
#include "platform/tests/temp_dir.h"
#include "tool/files/output_file.h"
#include "tool/sheets/label_sheets.h"
#include "tool/sheets/list_pages.h"
#include "tool/sheets/page_output.h"
#include "tool/sheets/sheets.h"

namespace {

// The record depends on i alone, so two rounds given the same numbers get the same customers.
// Customer(7), for one, is C7, Name7, zip 60007, with a company of forty W's; Customer(8) has
// "Shop 8" instead.
CustomerRecord Customer(int i) {
  CustomerRecord c;
  c.CustCode = "C" + std::to_string(i);
  c.LastName = "Name" + std::to_string(i);
  c.FirstName = "Ann";
  // Every seventh has a company too wide for a small label: it is cut.
  c.Company = i % 7 == 0 ? std::string(40, 'W') : "Shop " + std::to_string(i);
  c.Street = std::to_string(i) + " Main Street";
  c.CityState = "Springfield, IL";
  c.Zip = std::to_string(60000 + i);
  c.Attn = "N";
  return c;
}

// A document being made into a file.
struct DocumentFile {
  // Declared before the document, which is given a pointer to it in Start: members go in reverse
  // order, so the document is destroyed while its output still exists.
  OutputFile out;
  PageDocument document;

  // ASSERT_TRUE returns from the function it stands in, so it needs one that returns void. The
  // document is started only when its file could be begun.
  void Start(const std::string& path, double width, double height) {
    std::string error;
    ASSERT_TRUE(BeginOutputFile(path, out, error)) << error;
    document.Start(PageFormat::kPdf, width, height, &out, "");
  }
  // The document ends before the file is committed, since it writes into that file. EXPECT_TRUE
  // lets the commit be tried, and its own error shown, even after a failed end.
  void Finish() {
    std::string error;
    EXPECT_TRUE(document.Finish(error)) << error;
    EXPECT_TRUE(CommitOutputFile(out, error)) << error;
  }
};

// Three runs into files named after the round: labels on a small sheet
// from its first position, large outlined ones from the fourth, the list.
class Round {
 public:
  static constexpr int kRuns = 3;

  // Keeps a reference to the directory, which must outlive the round. A constructor cannot hold an
  // ASSERT, hence EXPECT_TRUE for the two sheets.
  Round(const platform::testing::TempDir& dir, const std::string& name)
      : dir_(dir), name_(name) {
    EXPECT_TRUE(FindSheet("5167", small_sheet_));
    EXPECT_TRUE(FindSheet("L7163", large_sheet_));
    large_style_.size = 14;
    large_style_.outline = true;
  }

  // Run 0 is the small labels, 1 the large ones and any other number the list. The document is
  // started first, then what fills it. Positions count from 0, so the 3 below means the fourth
  // label.
  void Start(int run) {
    switch (run) {
      case 0:
        small_.Start(Path("small"), small_sheet_.page_width,
                     small_sheet_.page_height);
        small_labels_.Start(small_sheet_, LabelStyle{}, 0);
        break;
      case 1:
        large_.Start(Path("large"), large_sheet_.page_width,
                     large_sheet_.page_height);
        large_labels_.Start(large_sheet_, large_style_, 3);
        break;
      default:
        list_.Start(Path("list"), kA4Paper.width, kA4Paper.height);
        list_pages_.Start(kA4Paper.width, kA4Paper.height);
    }
  }
  void Add(int run, const CustomerRecord& customer) {
    switch (run) {
      case 0:
        small_labels_.Add(LabelLines(customer));
        break;
      case 1:
        large_labels_.Add(LabelLines(customer));
        break;
      default:
        list_pages_.Add(ListLine(customer, kPrintedListLine));
    }
  }
  // The reverse of Start: the labels or the list end first, while their document is still open,
  // and then the document and its file.
  void Finish(int run) {
    switch (run) {
      case 0:
        small_labels_.Finish();
        small_.Finish();
        break;
      case 1:
        large_labels_.Finish();
        large_.Finish();
        break;
      default:
        list_pages_.Finish();
        list_.Finish();
    }
  }

  // Reads the file back from the disk, so it is of use only after Finish(run). The three names
  // must be those that Start gives to Path.
  std::string Bytes(int run) const {
    return platform::testing::ReadHostFile(Path(run == 0   ? "small"
                                                : run == 1 ? "large"
                                                           : "list"));
  }
  int Pages(int run) const {
    return (run == 0 ? small_ : run == 1 ? large_ : list_).document.Pages();
  }
  // The list has no count of cut lines here, so run 2 gives 0 in both rounds.
  int Cut(int run) const {
    return run == 0 ? small_labels_.Cut() : run == 1 ? large_labels_.Cut() : 0;
  }

 private:
  // Round "alone" and run "small" give alone-small.pdf. The round's name keeps the two rounds from
  // writing over each other's files.
  std::string Path(const std::string& run) const {
    return dir_ / (name_ + "-" + run + ".pdf");
  }

  const platform::testing::TempDir& dir_;
  std::string name_;
  Sheet small_sheet_;
  Sheet large_sheet_;
  LabelStyle large_style_;
  // These stand before the label sheets and the list pages because members are made in the order
  // of their declaration, and those are made from these documents.
  DocumentFile small_, large_, list_;
  LabelSheets small_labels_{small_.document};
  LabelSheets large_labels_{large_.document};
  ListPages list_pages_{list_.document};
};

TEST(DocumentRunsTest, RunsAtOnceEachMakeTheDocumentOfTheRunAlone) {
  // Whole files are compared byte for byte below, so the time is held still: a time stamp that
  // differed between the rounds would look like a mixed-up run.
  setenv("SOURCE_DATE_EPOCH", "700000000", 1);
  platform::testing::SetClock({1990, 3, 5, 14, 7, 0});
  platform::testing::TempDir dir;
  constexpr int kCustomers = 170;  // three sheets of 5167, three list pages

  // The measure for the second round: each run is started, filled and finished before the next one
  // begins.
  Round alone(dir, "alone");
  for (int run = 0; run < Round::kRuns; ++run) {
    alone.Start(run);
    for (int i = 1; i <= kCustomers; ++i) alone.Add(run, Customer(i));
    alone.Finish(run);
  }
  Round together(dir, "together");
  for (int run = 0; run < Round::kRuns; ++run) together.Start(run);
  // Each customer goes to all three runs before the next customer comes, so state kept outside a
  // run would be changed by its neighbours between two of its own calls.
  for (int i = 1; i <= kCustomers; ++i) {
    for (int run = 0; run < Round::kRuns; ++run) together.Add(run, Customer(i));
  }
  for (int run = 0; run < Round::kRuns; ++run) together.Finish(run);

  // Makes sure that the runs went over page ends, where state is carried from one page to the
  // next.
  EXPECT_EQ(alone.Pages(0), 3);
  EXPECT_EQ(alone.Pages(2), 3);
  // Whole division: 170 / 7 is 24, for customers 7, 14 and so on up to 168.
  EXPECT_EQ(alone.Cut(0), kCustomers / 7);
  for (int run = 0; run < Round::kRuns; ++run) {
    SCOPED_TRACE(run);
    // Two empty files would be equal too, so the size is checked before the bytes are.
    EXPECT_GT(alone.Bytes(run).size(), 1000U);
    EXPECT_EQ(together.Bytes(run), alone.Bytes(run));
    EXPECT_EQ(together.Pages(run), alone.Pages(run));
    EXPECT_EQ(together.Cut(run), alone.Cut(run));
  }
  // The environment belongs to the whole process, so the variable is taken out again for the tests
  // that follow.
  unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
