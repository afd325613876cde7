// The keyboard's PC form over the headless key script, the scan code table
// and the fixed clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"
#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"

namespace platform {
namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::UseHeadless(); }
};

TEST_F(KeyboardTest, ScriptedKeysAreTypedOnlyWhenTheProgramLooks) {
  testing::PushText("ab");
  // Discarding typed keys before the program looked leaves the script alone.
  DiscardKeys();
  EXPECT_EQ(testing::PendingKeys(), 2U);
  EXPECT_TRUE(KeyWaiting());  // types 'a'
  EXPECT_EQ(testing::PendingKeys(), 2U);
  DiscardKeys();  // 'a' was typed, so it goes
  EXPECT_EQ(testing::PendingKeys(), 1U);
  const Key b = ReadKey();
  EXPECT_EQ(b.ch, 'b');
  EXPECT_EQ(b.scan, 0x30);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, TypeaheadCountsAsTypedAndIsDiscarded) {
  testing::PushTypeahead(Key{'x', 0x2D});
  testing::PushChar('y');
  DiscardKeys();
  EXPECT_EQ(testing::PendingKeys(), 1U);
  EXPECT_EQ(ReadKey().ch, 'y');
}

TEST_F(KeyboardTest, ExtendedKeysComeAsZeroThenScanCode) {
  testing::PushExtended(scan::kF10);
  testing::PushKey(testing::EnterKey());
  testing::PushExtended(scan::kUp);
  testing::PushChar('z');
  EXPECT_EQ(ReadKeyCode(), 0);
  EXPECT_TRUE(KeyWaiting());  // the second code waits
  EXPECT_EQ(ReadKeyCode(), scan::kF10);
  EXPECT_EQ(ReadKeyCode(), 13);
  EXPECT_EQ(ReadKeyCode(), 0);
  // ReadKey drops the pending scan code of Up and reads the next whole key.
  const Key z = ReadKey();
  EXPECT_EQ(z.ch, 'z');
  EXPECT_EQ(z.scan, 0x2C);
}

TEST_F(KeyboardTest, DiscardDropsAPendingSecondCode) {
  testing::PushExtended(scan::kDel);
  EXPECT_EQ(ReadKeyCode(), 0);
  DiscardKeys();
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, ExhaustedScriptRunsTheHandler) {
  int calls = 0;
  testing::SetExhaustedHandler([&calls] {
    ++calls;
    if (calls == 1) testing::PushChar('q');
  });
  EXPECT_EQ(ReadKey().ch, 'q');  // the handler may still supply a key
  const Key second = ReadKey();  // it returns without one: Esc
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(second.ch, 27);
  EXPECT_EQ(second.scan, scan::kEsc);
}

TEST_F(KeyboardTest, DefaultExhaustedHandlerAbortsWithTheScreen) {
  EXPECT_DEATH(
      {
        PutTextAt(0, 3, "Waiting Screen", 7);
        ReadKey();
      },
      "Waiting Screen");
}

TEST_F(KeyboardTest, ReadingShowsTheGridFirst) {
  PutTextAt(0, 0, "menu", 7);
  testing::PushChar('1');
  ReadKey();
  EXPECT_EQ(testing::PresentCount(), 1);
  PutTextAt(0, 0, "next", 7);
  KeyWaiting();  // a frame has not passed since the key was read
  EXPECT_EQ(testing::PresentCount(), 1);
  KeyWaiting();  // nothing drawn since the last poll: a waiting loop
  EXPECT_EQ(testing::PresentCount(), 2);
}

// Work that polls for Esc between its steps shows what it drew at most
// once a frame, however often it polls.
TEST_F(KeyboardTest, PollingInTheMiddleOfWorkShowsTheGridOnceAFrame) {
  testing::SetMonotonicMs(100);
  for (int step = 0; step < 50; ++step) {
    testing::SetMonotonicMs(100 + step);  // 1 ms a step
    PutTextAt(0, 0, "step " + std::to_string(step), 7);
    KeyWaiting();
  }
  // Steps at 100 (the first present), 116, 132 and 148.
  EXPECT_EQ(testing::PresentCount(), 4);
}

TEST(ScanCodeTest, UsKeyboardLayout) {
  struct Case {
    uint8_t ch;
    uint8_t scan;
  };
  const Case cases[] = {
      {'a', 0x1E}, {'A', 0x1E}, {1, 0x1E},   {'q', 0x10}, {'m', 0x32},
      {'Z', 0x2C}, {26, 0x2C},  {3, 0x2E},   {'1', 0x02}, {'!', 0x02},
      {'0', 0x0B}, {')', 0x0B}, {'-', 0x0C}, {'=', 0x0D}, {'+', 0x0D},
      {' ', 0x39}, {'/', 0x35}, {'?', 0x35}, {'"', 0x28}, {'\\', 0x2B},
      {'`', 0x29}, {'[', 0x1A}, {'}', 0x1B}, {8, 0x0E},   {127, 0x0E},
      {9, 0x0F},   {13, 0x1C},  {27, 0x01},  {0x82, 0},   {0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanCodeOf(c.ch), c.scan) << "character " << int{c.ch};
  }
  testing::UseHeadless();
  testing::PushChar('\x7f');
  const Key del = ReadKey();
  EXPECT_EQ(del.ch, 8);  // DEL from a terminal's Backspace reads as 8
  EXPECT_EQ(del.scan, scan::kBackspace);
}

TEST(ScanCodeTest, AltKeys) {
  EXPECT_EQ(AltKeyOf('1').scan, scan::kF1);
  EXPECT_EQ(AltKeyOf('9').scan, scan::kF9);
  EXPECT_EQ(AltKeyOf('0').scan, scan::kF10);
  EXPECT_EQ(AltKeyOf('0').ch, 0);
  EXPECT_EQ(AltKeyOf('x').scan, 0x2D);
  EXPECT_EQ(AltKeyOf('X').scan, 0x2D);
  EXPECT_EQ(AltKeyOf('X').ch, 0);
  EXPECT_EQ(AltKeyOf('-').scan, 0x82);
  EXPECT_EQ(AltKeyOf('=').scan, 0x83);
}

TEST(ClockTest, HeadlessClockIsFixed) {
  testing::UseHeadless();
  const DateTime t = Now();
  EXPECT_EQ(t.year, 1990);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 5);
  EXPECT_EQ(t.hour, 14);
  EXPECT_EQ(t.minute, 7);
  EXPECT_EQ(t.second, 0);
  testing::SetClock(DateTime{2001, 12, 31, 0, 30, 5, 0});
  EXPECT_EQ(Now().minute, 30);
  EXPECT_EQ(Now().year, 2001);
}

// Without a terminal a key read is a hangup: the registered handler ends
// the program (it would close the files in order), except while a scope
// says files are half made: then the process ends at once, exit code 0,
// and the handler never runs.
void ClosingHandler() { std::_Exit(7); }

TEST(HangupTest, TheHandlerRunsUnlessFilesAreHalfMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetHangupHandler(ClosingHandler);
        EndTerminal();
        ReadKey();
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        SetHangupHandler(ClosingHandler);
        EndTerminal();
        const HangupEndsAtOnce half_made;
        ReadKey();
      },
      ::testing::ExitedWithCode(0), "");
  // A scope given an exit status (the fatal error path) ends with it, also
  // through a scope opened inside it; one that has ended gives it back.
  EXPECT_EXIT(
      {
        SetHangupHandler(ClosingHandler);
        EndTerminal();
        const HangupEndsAtOnce failed(3);
        const HangupEndsAtOnce half_made;
        ReadKey();
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(
      {
        SetHangupHandler(ClosingHandler);
        EndTerminal();
        const HangupEndsAtOnce half_made;
        { const HangupEndsAtOnce failed(3); }
        ReadKey();
      },
      ::testing::ExitedWithCode(0), "");
  // The handler's own work is such a scope: a second hangup inside it (a
  // fault box while Shutdown closes the files) does not close again.
  EXPECT_EXIT(
      {
        SetHangupHandler([] {
          ReadKey();
          std::_Exit(7);
        });
        EndTerminal();
        ReadKey();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
