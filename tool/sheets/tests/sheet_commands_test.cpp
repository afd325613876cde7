#include "tool/sheets/sheet_commands.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tool/tests/tool_fixture.h"
// The one file of tool_tests that defines the leak checker's defaults.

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
    words.insert(words.begin(), name);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) argv.push_back(w.data());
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
    words.push_back(dir_ / c.file);
    EXPECT_EQ(Run(c.command, c.name, words), kExitBadUse);
    EXPECT_EQ(Bytes(c.file), before);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.pdf"));
  }
}

TEST_F(SheetCommandsTest, ThePictureOnlyAfterAWalkThatSucceeded) {
  // A reference of the name index's first page led to another customer:
  // the list by name is refused (the index's seal no longer holds), the
  // list by code is not.
  const std::streamoff page = 60 * (25 + 9) + 5;
  std::fstream index(dir_ / "CASES.IXN",
                     std::ios::binary | std::ios::in | std::ios::out);
  index.seekg(page + 5);
  char ref[4] = {};
  index.read(ref, 4);
  ref[0] = static_cast<char>(ref[0] == 1 ? 2 : ref[0] ^ 1);
  index.seekp(page + 5);
  index.write(ref, 4);
  index.close();

  EXPECT_EQ(Run(List, "list",
                {DataBase(), "--order", "name", "--preview", dir_ / "p.png"}),
            kExitBadUse);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "p.png"));

  EXPECT_EQ(Run(List, "list",
                {DataBase(), "--paper", "a4", "--preview", dir_ / "p.png"}),
            kExitDone);
  cairo_surface_t* png =
      cairo_image_surface_create_from_png((dir_ / "p.png").c_str());
  EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 1240);  // A4 at 150 dpi
  EXPECT_EQ(cairo_image_surface_get_height(png), 1754);
  cairo_surface_destroy(png);
  // Nothing is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    files += entry.path().extension() == ".png" ||
             entry.path().filename().string().rfind(".p.png", 0) == 0;
  }
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace tool_test
