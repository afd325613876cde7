// Decoding what the terminal sends into PC keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/key_decode.h"

namespace platform {
namespace {

// One call is one batch, which is what counts as "at once" in the Esc tests: an Esc can only join
// a character from the same batch.
std::vector<Key> Decode(const std::vector<InputEvent>& batch) {
  std::vector<Key> out;
  DecodeBatch(batch, out);
  return out;
}

// Writes each key as character/scan code in hex with a space after it. That is 6 characters and
// the closing zero, which fit in buf.
std::string Show(const std::vector<Key>& keys) {
  std::string s;
  for (const Key& k : keys) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X/%02X ", k.ch, k.scan);
    s += buf;
  }
  return s;
}

TEST(KeyDecodeTest, NamedKeys) {
  struct Case {
    const char* name;
    uint8_t ch, scan;
  };
  // F1 to F10 run on from 0x3B, so F10 is 0x3B + 9 = 0x44, but F11 jumps to 0x85. A zero character
  // means that the scan code alone tells the key.
  const Case cases[] = {
      {"KEY_F(1)", 0, 0x3B},   {"KEY_F(10)", 0, 0x44},
      {"KEY_F(6)", 0, 0x40},   {"KEY_F(11)", 0, 0x85},
      {"KEY_F(13)", 0, 0x54},  {"KEY_HOME", 0, 0x47},
      {"KEY_END", 0, 0x4F},    {"KEY_PPAGE", 0, 0x49},
      {"KEY_NPAGE", 0, 0x51},  {"KEY_UP", 0, 0x48},
      {"KEY_DOWN", 0, 0x50},   {"KEY_LEFT", 0, 0x4B},
      {"KEY_RIGHT", 0, 0x4D},  {"KEY_IC", 0, 0x52},
      {"KEY_DC", 0, 0x53},     {"KEY_BTAB", 0, 0x0F},
      {"kEND5", 0, 0x75},      {"KEY_BACKSPACE", 8, 0x0E},
      {"KEY_ENTER", 13, 0x1C}, {"KEY_SEND", 0, 0x4F},
  };
  for (const Case& c : cases) {
    const auto key = KeyOfName(c.name);
    // ASSERT, because the lines below read through key, which must not be empty.
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->ch, c.ch) << c.name;
    EXPECT_EQ(key->scan, c.scan) << c.name;
  }
  for (const char* unused :
       {"KEY_MOUSE", "KEY_RESIZE", "KEY_F(70)", "KEY_F(x)", "kUP3", ""}) {
    EXPECT_FALSE(KeyOfName(unused).has_value()) << unused;
  }
}

TEST(KeyDecodeTest, EscFollowedAtOnceByAKeyIsAlt) {
  // The Esc itself disappears, and Alt with a digit gives a function key: 1 is F1 (3B), 0 is F10
  // (44).
  EXPECT_EQ(Show(Decode({CharEvent(27), CharEvent('1')})), "00/3B ");
  EXPECT_EQ(Show(Decode({CharEvent(27), CharEvent('0')})), "00/44 ");
  EXPECT_EQ(Show(Decode({CharEvent(27), CharEvent('f')})), "00/21 ");
  EXPECT_EQ(Show(Decode({CharEvent(27), CharEvent('F')})), "00/21 ");
  // A lone Esc, two Escs, and Esc before a key that is no character.
  EXPECT_EQ(Show(Decode({CharEvent(27)})), "1B/01 ");
  // An Esc never turns another Esc into an Alt key. With a 2 after them, the first stands alone
  // and the second makes Alt-2.
  EXPECT_EQ(Show(Decode({CharEvent(27), CharEvent(27)})), "1B/01 1B/01 ");
  EXPECT_EQ(Show(Decode({CharEvent(27), CharEvent(13)})), "1B/01 0D/1C ");
  EXPECT_EQ(Show(Decode({CharEvent(27), KeyEvent(Key{0, 0x48})})),
            "1B/01 00/48 ");
  EXPECT_EQ(Show(Decode({CharEvent(27), CharEvent(27), CharEvent('2')})),
            "1B/01 00/3C ");
}

TEST(KeyDecodeTest, CharactersAndControlCodes) {
  // A control code carries the scan code of its letter, as 3 does that of C, and 127 and 8 both
  // arrive as Backspace.
  EXPECT_EQ(
      Show(Decode({CharEvent('a'), CharEvent('B'), CharEvent(3), CharEvent(26),
                   CharEvent(127), CharEvent(8), CharEvent(13), CharEvent(9)})),
      "61/1E 42/30 03/2E 1A/2C 08/0E 08/0E 0D/1C 09/0F ");
  // Outside ASCII: the code page 437 code, or nothing.
  EXPECT_EQ(Show(Decode({CharEvent(U'é'), CharEvent(U'€'), CharEvent(U'½'),
                         CharEvent(U'\u4E2D')})),
            "82/00 AB/00 ");
}

}  // namespace
}  // namespace platform
