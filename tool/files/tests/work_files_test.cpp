// The work files of a run: nameless until placed, a stale one told from a
// live one by its lock, and the new data base of an import made beside
// the place it goes.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tool/contacts/import.h"
#include "tool/files/output_file.h"
#include "tool/files/work_files.h"
#include "tool/testing/tool_testing.h"
#include "tool/tests/tool_fixture.h"

namespace tool_test {
namespace {

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WorkFiles, OnlyTheMarkedWorkNoLiveRunHoldsIsRemoved) {
  platform::testing::TempDir dir;
  using platform::testing::WriteHostFile;
  WriteHostFile(dir / ".out.pdf.ruvbase-Ab12Cd", "stale");
  std::filesystem::create_directory(dir / ".NEW.DAT.ruvbase-x1Y2z3");
  WriteHostFile(dir / ".NEW.DAT.ruvbase-x1Y2z3/NEW.DAT", "stale");
  // Not ours: other names, a link, a FIFO with the mark.
  WriteHostFile(dir / ".out.pdf.Ab12Cd", "kept");
  WriteHostFile(dir / "out.pdf.ruvbase-Ab12Cd", "kept");
  WriteHostFile(dir / ".x.ruvbase-Ab12C", "kept");
  WriteHostFile(dir / "target", "kept");
  symlink("target", (dir / ".link.ruvbase-Ab12Cd").c_str());
  mkfifo((dir / ".fifo.ruvbase-Ab12Cd").c_str(), 0600);
  // A live run's, held by its lock.
  WorkFile live;
  ASSERT_TRUE(MakeWorkFile(dir.path(), "live.csv", 0600, false, live));
  RemoveStaleWork(dir.path());
  EXPECT_EQ(Entries(dir.path()),
            (std::vector<std::string>{
                ".fifo.ruvbase-Ab12Cd", ".link.ruvbase-Ab12Cd",
                std::filesystem::path(live.name).filename().string(),
                ".out.pdf.Ab12Cd", ".x.ruvbase-Ab12C", "out.pdf.ruvbase-Ab12Cd",
                "target"}));
  DropWorkFile(live);
  EXPECT_EQ(Entries(dir.path()).size(), 6U);
}

TEST(WorkFiles, ANamelessFileHasNoNameUntilItIsPlaced) {
  platform::testing::TempDir dir;
  platform::testing::WriteHostFile(dir / "out.csv", "old");
  chmod((dir / "out.csv").c_str(), 0640);
  OutputFile out;
  std::string error;
  ASSERT_TRUE(BeginOutputFile(dir / "out.csv", out, error)) << error;
  EXPECT_TRUE(out.work.name.empty());
  ASSERT_TRUE(WriteOutput(out, "new", 3));
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(platform::testing::ReadHostFile(dir / "out.csv"), "old");
  ASSERT_TRUE(CommitOutputFile(out, error)) << error;
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out.csv"});
  EXPECT_EQ(platform::testing::ReadHostFile(dir / "out.csv"), "new");
  struct stat st {};
  ASSERT_EQ(stat((dir / "out.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640U);
  // A name that is free takes it at once; an abandoned one leaves nothing.
  ASSERT_TRUE(WriteOutputFile(dir / "fresh.csv", "fresh", error)) << error;
  ASSERT_TRUE(BeginOutputFile(dir / "dropped.csv", out, error)) << error;
  AbandonOutputFile(out);
  EXPECT_EQ(Entries(dir.path()),
            (std::vector<std::string>{"fresh.csv", "out.csv"}));
}

TEST_F(ToolTest, AnImportMakesItsDataBaseBesideThePlaceItGoes) {
  DataBasePath db;
  ASSERT_TRUE(ParseDataBasePath(DataBase("NEW"), db, error_)) << error_;
  ImportOptions options;
  std::ostringstream messages;
  ImportCounts counts;
  // A file that cannot be read at all makes none, and leaves nothing.
  EXPECT_EQ(ImportIntoDataBase(db, "", options, messages, counts, error_),
            ImportResult::kBadFile);
  EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{});
  // A stale work folder goes; the new data base comes whole.
  std::filesystem::create_directory(dir_ / ".NEW.DAT.ruvbase-aaaaaa");
  EXPECT_EQ(ImportIntoDataBase(db, "CustCode,LastName\r\nK1,One\r\n\"K2\r\n",
                               options, messages, counts, error_),
            ImportResult::kBadFile);
  EXPECT_EQ(counts.added, 1);
  EXPECT_EQ(
      Entries(dir_.path()),
      (std::vector<std::string>{"NEW.DAT", "NEW.IXC", "NEW.IXN", "NEW.IXZ"}));
  EXPECT_EQ(Export(ExportOrder::kCode, "NEW"),
            std::string(kExportHeader) + "K1,,One,,,,,,,,,N\r\n");
}

}  // namespace
}  // namespace tool_test
