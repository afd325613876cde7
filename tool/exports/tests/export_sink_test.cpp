// The export as it streams: what a sink leaves in its file is the text of
// the whole export, at any size and across the output's blocks; an export
// of nobody is the head and tail alone; a sink dropped or failing leaves
// the file it would have replaced as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/temp_dir.h"
#include "tool/exports/export.h"
#include "tool/tests/tool_fixture.h"

namespace tool_test {
namespace {

// n customers with texts that need quoting, escaping, folding and the
// glyphs of code page 437.
std::vector<CustomerRecord> Customers(int n) {
  std::vector<CustomerRecord> customers;
  for (int i = 0; i < n; ++i) {
    CustomerRecord c;
    c.CustCode = "K" + std::to_string(i);
    c.LastName = i % 3 == 0 ? "M\x81ller" : "O'Brien, \"Jr\"";
    c.FirstName = "Ann";
    c.Company = i % 2 == 0 ? ""
                           : "Caf\x82 Ltd; a company with a name long "
                             "enough to be folded";
    c.Zip = std::to_string(10000 + i);
    c.Comments = i % 5 == 0 ? " blank ends " : "";
    c.Attn = "N";
    customers.push_back(c);
  }
  return customers;
}

std::string Written(OutputFormat format, const std::string& path,
                    const std::vector<CustomerRecord>& customers) {
  const auto sink = MakeExportSink(format, path);
  for (const CustomerRecord& c : customers) EXPECT_TRUE(sink->Add(c));
  std::string error;
  EXPECT_TRUE(sink->Finish(error)) << error;
  return platform::testing::ReadHostFile(path);
}

TEST(ExportSinkTest, TheFileIsTheWholeExportAtAnySize) {
  const platform::testing::TempDir dir;
  for (const OutputFormat format :
       {OutputFormat::kCsv, OutputFormat::kJson, OutputFormat::kVcard,
        OutputFormat::kLdif}) {
    for (const int n : {0, 1, 2, 3000}) {
      SCOPED_TRACE(FormatText(format) + " " + std::to_string(n));
      const std::vector<CustomerRecord> customers = Customers(n);
      const std::string want = ExportText(format, customers);
      if (n == 3000) {
        ASSERT_GT(want.size(), 3 * 65536U);
      }
      EXPECT_EQ(Written(format, dir / "out", customers), want);
    }
  }
  EXPECT_EQ(ExportText(OutputFormat::kJson, {}), "[]\n");
  EXPECT_EQ(ExportText(OutputFormat::kCsv, {}), kExportHeader);
}

TEST(ExportSinkTest, ADroppedOrFailedExportLeavesTheFileAsItWas) {
  const platform::testing::TempDir dir;
  const std::string path = dir / "kept.csv";
  platform::testing::WriteHostFile(path, "old\n");
  {
    const auto sink = MakeExportSink(OutputFormat::kCsv, path);
    for (const CustomerRecord& c : Customers(3000)) ASSERT_TRUE(sink->Add(c));
    sink->Abandon();
  }
  EXPECT_EQ(platform::testing::ReadHostFile(path), "old\n");
  // No folder there: the first customer fails, and Finish says why.
  const auto sink = MakeExportSink(OutputFormat::kCsv, dir / "none/out.csv");
  EXPECT_FALSE(sink->Add(Customers(1)[0]));
  std::string error;
  EXPECT_FALSE(sink->Finish(error));
  EXPECT_NE(error.find("none/out.csv"), std::string::npos) << error;
}

}  // namespace
}  // namespace tool_test
