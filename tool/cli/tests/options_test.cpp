// The command-line parsing every command shares.
#include "tool/cli/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing/platform_testing.h"
#include "platform/tests/temp_dir.h"

namespace {

// One option with a short name and a value, and one flag with neither, so both kinds of value from
// OptionValueOf are used.
constexpr ToolOption kOptions[] = {{"order", 'o', true}, {"dry-run", 0, false}};
constexpr CommandSyntax kSyntax = {
    "export", "DB.DAT FILE", "Help text.\n", kOptions, 2, 2};

struct Parsed {
  int status = 0;
  CommandLine line;
  std::string err;
  std::string out;
};

// Runs one parse with "export" as argv[0], where ParseCommandLine expects the command's name, and
// catches what it prints on both streams.
Parsed Parse(const std::vector<std::string>& given) {
  std::vector<std::string> args{"export"};
  args.insert(args.end(), given.begin(), given.end());
  std::vector<char*> argv;
  // The pointers lead into args, so args must be complete by now: adding a string later could move
  // the others. getopt_long reorders argv, not args.
  for (std::string& a : args) argv.push_back(a.data());
  // Ends argv as main's does; argc is taken from args and does not count it.
  argv.push_back(nullptr);
  Parsed p;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  p.status = ParseCommandLine(kSyntax, static_cast<int>(args.size()),
                              argv.data(), p.line);
  p.out = testing::internal::GetCapturedStdout();
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

constexpr char kHint[] =
    "Try 'ruvbase-tool export --help' for more information.\n";

TEST(OptionsTest, BadUsesAreOneLineAndTheHint) {
  // The long and the short form of the same fault stand side by side, because TypedOption finds
  // the typed text by a different path for each.
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"NEW.DAT", "--verbose", "out.csv"}, "unknown option '--verbose'"},
      {{"-x", "NEW.DAT", "out.csv"}, "unknown option '-x'"},
      {{"NEW.DAT", "out.csv", "--order"}, "the option '--order' needs a value"},
      {{"NEW.DAT", "out.csv", "-o"}, "the option '-o' needs a value"},
      {{"NEW.DAT", "out.csv", "--dry-run=yes"},
       "the option '--dry-run' takes no value"},
      {{"NEW.DAT"}, "too few names (usage: ruvbase-tool export DB.DAT FILE)"},
      {{"A.DAT", "b", "c"},
       "too many names (usage: ruvbase-tool export DB.DAT FILE)"},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.status, kExitBadUse) << c.line;
    // All of standard error is compared, so a message from getopt_long itself would fail the case
    // as well.
    EXPECT_EQ(p.err,
              "ruvbase-tool export: " + std::string(c.line) + "\n" + kHint);
    EXPECT_EQ(p.out, "");
  }
}

TEST(OptionsTest, OptionsAndNamesMixAndTheLastValueWins) {
  // Options stand before, between and after the names, and order is given in both spellings; both
  // are stored, and OptionValue returns the later.
  const Parsed p = Parse({"--order", "name", "A.DAT", "-q", "out.csv",
                          "--order=zip", "--dry-run"});
  ASSERT_EQ(p.status, kRunCommand) << p.err;
  EXPECT_EQ(p.line.names, (std::vector<std::string>{"A.DAT", "out.csv"}));
  EXPECT_TRUE(p.line.quiet);
  EXPECT_EQ(OptionValue(p.line, "order", "code"), "zip");
  EXPECT_TRUE(HasOption(p.line, "dry-run"));
  EXPECT_EQ(p.err, "");
  // A second parse starts afresh.
  const Parsed again = Parse({"A.DAT", "-"});
  // The first parse leaves optind at 6, while this argv has three arguments; without the reset in
  // ReadCommandOptions reading would begin past its end.
  ASSERT_EQ(again.status, kRunCommand);
  EXPECT_FALSE(again.line.quiet);
  EXPECT_EQ(OptionValue(again.line, "order", "code"), "code");
  EXPECT_FALSE(HasOption(again.line, "dry-run"));
  EXPECT_EQ(again.line.names, (std::vector<std::string>{"A.DAT", "-"}));
}

TEST(OptionsTest, DoubleDashEndsTheOptions) {
  // After "--" even a known option is a name, and "-x.csv" is not read as an unknown option -x.
  const Parsed p = Parse({"-q", "--", "--order", "-x.csv"});
  ASSERT_EQ(p.status, kRunCommand) << p.err;
  EXPECT_EQ(p.line.names, (std::vector<std::string>{"--order", "-x.csv"}));
  EXPECT_TRUE(p.line.quiet);
}

TEST(OptionsTest, HelpWinsOverEverythingElse) {
  // No names are given although kSyntax needs two; this passes because help is answered before the
  // names are counted.
  const Parsed p = Parse({"--help", "--order", "zip"});
  EXPECT_EQ(p.status, kExitDone);
  // rfind with position 0 can match only at the start, so this checks how the output begins.
  EXPECT_EQ(
      p.out.rfind("usage: ruvbase-tool export DB.DAT FILE\n\nHelp text.\n", 0),
      0u)
      << p.out;
  EXPECT_NE(p.out.find("-q, --quiet"), std::string::npos);
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(Parse({"-h"}).status, kExitDone);
}

TEST(OptionsTest, DosNamesGoThroughTheDriveMapping) {
  platform::testing::TempDir dir;
  std::filesystem::create_directories(dir / "shop");
  std::filesystem::create_directories(dir / "stick/Data");
  // Drive C and names beginning with a backslash now resolve inside the temporary directory.
  platform::SetStartDirectoryForTest(dir.path());
  setenv("RUVBASE_DRIVE_B", (dir / "stick").c_str(), 1);
  // Directories that exist are found whatever the case typed: SHOP gives "shop" and DATA gives
  // "Data". The file names, which do not exist here, keep the spelling given.
  const struct {
    const char* name;
    std::string host;
  } cases[] = {
      {"C:\\SHOP\\CUST.DAT", dir / "shop/CUST.DAT"},
      {"\\shop\\new.csv", dir / "shop/new.csv"},
      {"b:\\DATA\\X.DAT", dir / "stick/Data/X.DAT"},
      {"plain/unix.dat", "plain/unix.dat"},
      {"-", "-"},
  };
  for (const auto& c : cases) {
    std::string host;
    std::string error;
    EXPECT_TRUE(HostFileName(c.name, host, error)) << c.name << ": " << error;
    EXPECT_EQ(host, c.host) << c.name;
  }
  std::string host;
  std::string error;
  // This test maps no drive Q, so the name fails with the path-not-found text.
  EXPECT_FALSE(HostFileName("Q:\\CUST.DAT", host, error));
  EXPECT_EQ(error,
            "Q:\\CUST.DAT: no such drive or directory (drives other than C "
            "are mapped by RUVBASE_DRIVE_<letter>)");
  // A printer's name is refused even with an extension, and so is a path that climbs above drive
  // C's root.
  EXPECT_FALSE(HostFileName("C:\\LPT1.DAT", host, error));
  EXPECT_FALSE(HostFileName("C:\\..\\CUST.DAT", host, error));
  // The environment belongs to the whole process, so a mapping left here would reach tests that
  // run later.
  unsetenv("RUVBASE_DRIVE_B");
}

}  // namespace
