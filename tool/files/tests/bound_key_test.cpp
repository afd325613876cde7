// The bounds of --from and --to as keys: a code or zip as its key, a name
// bound a prefix of the name key.
#include "tool/files/bound_key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BoundKeyTest, NameBoundsArePrefixesOfTheNameKey) {
  struct Case {
    const char* typed;
    std::string key;
  };
  const Case cases[] = {
      // LAST alone: a prefix of the last name, no padding.
      {"c", "C"},
      {"Smith", "SMITH"},
      {"smith ", "SMITH "},
      {"Smithfield-Longername", "SMITHFIELD-LONG"},
      {"", ""},
      // With the comma: the last name whole, the first name a prefix.
      {"smith,", "SMITH          "},
      {"Smith, ann", "SMITH          ANN"},
      {"smith,   Bo", "SMITH          BO"},
      {"Smithfield-Longername,Xaverius-Anton", "SMITHFIELD-LONGXAVERIUS-A"},
      {",ann", "               ANN"},
      // Letters code page 437 lacks, as import stores them; those it has
      // in its bytes, upper-cased as the name key upper-cases (ASCII).
      {"łoś", "LOS"},
      {"müller,jörg", "M\x81LLER         J\x94RG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(BoundKey(Order::kName, c.typed), c.key);
  }
}

TEST(BoundKeyTest, CodeAndZipBoundsAreTheirKeys) {
  EXPECT_EQ(BoundKey(Order::kCode, "k1"), "K1");
  EXPECT_EQ(BoundKey(Order::kCode, "a,b"), "A,B");
  EXPECT_EQ(BoundKey(Order::kZip, "sw1a 1aa"), "SW1A 1AA");
  EXPECT_EQ(BoundKey(Order::kCode, std::string(20, 'x')), std::string(15, 'X'));
}

}  // namespace
