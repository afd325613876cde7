/*
 * Checks where a path check reports a refused character: positions count from 1, and 0 means the
 * text is accepted. The same function serves file names and directories, which share one list of
 * refused characters but treat the backslash differently. Tables hold the expected positions for
 * each mode, and loops run the shared characters through both.
 */
#include "customer/state/path_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FindBadPathCharTest, NameMode) {
  const struct {
    std::string text;
    int position;
  } cases[] = {
      {"BANKCUST", 0},
      {"RUV-SAMP", 0},
      {"A*B?", 0},
      {"\x80\xFF", 0},  // bytes above 127 are allowed
      {"", 0},
      {"        ", 0},  // blanks only
      {"ABC     ", 0},  // trailing blanks are never reported
      {"AB.C", 3},
      {"A B", 2},
      {"AB\\C", 3},  // no backslash in a name
      {std::string("A\0B", 3), 2},
      {"\tX", 1},
      {"X\x7F", 0},  // DEL is not in the list
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindBadPathChar(c.text, PathPart::kName), c.position) << c.text;
  }
}

TEST(FindBadPathCharTest, EveryListedCharacterIsRefusedInBothModes) {
  for (char c : std::string("\"+,./:;<=>[]|")) {
    const std::string text = std::string("AB") + c;
    EXPECT_EQ(FindBadPathChar(text, PathPart::kName), 3) << c;
    // The backslash in front makes the text a directory and moves the refused character from
    // position 3 to 4.
    EXPECT_EQ(FindBadPathChar("\\" + text, PathPart::kDirectory), 4) << c;
  }
  // The "B" matters for code 32: a blank at the end would be accepted, giving 0 instead of 2.
  for (int c = 1; c <= 32; ++c) {
    const std::string text = std::string("A") + static_cast<char>(c) + "B";
    EXPECT_EQ(FindBadPathChar(text, PathPart::kName), 2) << c;
    EXPECT_EQ(FindBadPathChar(text, PathPart::kDirectory), 2) << c;
  }
}

TEST(FindBadPathCharTest, DirectoryMode) {
  const struct {
    std::string text;
    int position;
  } cases[] = {
      {"\\", 0},           {"\\CUSTDAT\\", 0},
      {"\\A\\B\\C\\", 0},  {"\\CUSTDAT\\   ", 0},
      {"\\\\", 2},  // a second backslash in a row
      {"\\A\\\\B\\", 4},   {"\\..\\", 2},
      {"\\CUST DAT\\", 6}, {"C:\\X\\", 2},
      {"/etc/", 1},        {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindBadPathChar(c.text, PathPart::kDirectory), c.position)
        << c.text;
  }
}

}  // namespace
