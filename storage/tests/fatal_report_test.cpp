// The engine's fatal error path without a handler: the report file, no
// box, the terminal given back, exit status 3.
#include <string>
#include <vector>

#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

class FatalReportTest : public EngineTest {};

TEST_F(FatalReportTest, WithoutAHandlerTheReportIsWrittenAndNothingDrawn) {
  SetFatalErrorHandler(nullptr);
  for (int r = 0; r < platform::kScreenRows; ++r) {
    platform::PutTextAt(0, r, std::string(80, 'x'), 0x1E);
  }
  DataFile file;
  EXPECT_FATAL(MakeFile(file, "F.DAT", 300));
  const LeftScreen s = ScreenLeft();
  ASSERT_TRUE(s.saved);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(s.CellAt(col, row).ch, 'x') << row << "," << col;
    }
  }
  EXPECT_EQ(s.pending_keys, 1);  // no key was waited for
  const std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[2], "Error 1000: Record size is greater than MaxDataRecSize");
  EXPECT_EQ(lines[4], "File: F.DAT");
  EXPECT_EQ(lines[7], "Error occured in procedure/function MakeFile");
}

}  // namespace
}  // namespace engine_test
