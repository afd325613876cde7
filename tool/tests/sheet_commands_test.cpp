/*
 * Proves that the labels and list commands refuse to write their output over a file of the data
 * base they read. The fixture imports three customers first, so the data and index files exist
 * with real contents. Each case then goes through the command's argc/argv entry, and the file's
 * bytes are compared before and after.
 */
#include "tool/sheet_commands.h"

#include <filesystem>
#include <string>
#include <vector>

#include "tool/tests/tool_fixture.h"

namespace tool_test {
namespace {

class SheetCommandsTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    ImportCounts counts;
    bool whole = false;
    Import(
        "CustCode,LastName,Zip\r\nK1,Kowalski,30301\r\nK2,Abernathy,10001\r\n"
        "K3,Zeller,20202\r\n",
        counts, whole);
    ASSERT_EQ(counts.added, 3);
  }

  // Runs the command (labels or list) on the words after its name.
  static int Run(int (*command)(int, char**), const char* name,
                 std::vector<std::string> words) {
    // The name becomes argv[0]. It is inserted before any pointer is taken, since a later insert
    // could move the strings and leave argv dangling.
    words.insert(words.begin(), name);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // Ends the list as main's argv ends; argc counts the words without it.
    argv.push_back(nullptr);
    return command(static_cast<int>(words.size()), argv.data());
  }

  std::string Bytes(const std::string& name) const {
    return platform::testing::ReadHostFile(dir_ / name);
  }
};

TEST_F(SheetCommandsTest, NeverWritesOverAFileOfTheDataBase) {
  struct Case {
    int (*command)(int, char**);
    const char* name;
    std::vector<std::string> options;
    const char* file;
  };
  const Case cases[] = {
      {Labels, "labels", {"--sheet", "5160", "-o"}, "CASES.DAT"},
      {List, "list", {"--preview"}, "CASES.IXC"},
      {List, "list", {"-o", "out.pdf", "--preview"}, "CASES.IXN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = Bytes(c.file);
    std::vector<std::string> words = {DataBase(), "-q"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    // The data base's own file comes last, so it is the word that follows -o or --preview.
    words.push_back(dir_ / c.file);
    EXPECT_EQ(Run(c.command, c.name, words), kExitBadUse);
    EXPECT_EQ(Bytes(c.file), before);
    // The third case also names a harmless out.pdf: the refusal has to come before that one is
    // made.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.pdf"));
  }
}

}  // namespace
}  // namespace tool_test
