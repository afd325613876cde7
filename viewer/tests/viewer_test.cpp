#include "viewer/viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "platform/testing/platform_testing.h"
#include "viewer/payload.h"
#include "viewer/viewer_internal.h"

namespace viewer {
namespace {

using platform::Key;
using platform::testing::ExtKey;
namespace scan = platform::scan;
namespace pt = platform::testing;

// The state the viewer keeps to itself.
const ViewerState& GetViewerState() { return internal::viewer_state; }

constexpr Key kT{'t', 0x14};
constexpr Key kF{'f', 0x21};
constexpr Key kC{'c', 0x2E};
constexpr Key kN{'n', 0x31};

// "Line 1" ... "Line n", each ending in CR LF.
std::string NumberedLines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

// Document lines joined with CR LF.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { pt::UseHeadless(); }

  // Builds the payload of text and starts the viewer on it.
  void Open(const std::string& text) {
    std::string error;
    ASSERT_TRUE(BuildPayload(text, payload_, error)) << error;
    ASSERT_TRUE(ParsePayload(payload_.data(), payload_.size(), doc_));
    ViewerStart(doc_, "Test Document");
  }

  // Handles key; the prompt it opens is emptied (Home), `typed` is typed
  // into it and Enter accepts it.
  void Prompt(Key key, const std::string& typed) {
    pt::PushExtended(scan::kHome);
    pt::PushText(typed);
    pt::PushKey(pt::EnterKey());
    EXPECT_TRUE(ViewerHandleKey(key));
  }

  void Press(Key key, int times = 1) {
    for (int i = 0; i < times; ++i) EXPECT_TRUE(ViewerHandleKey(key));
  }

  int Top() const { return GetViewerState().top_line; }
  int Offset() const { return GetViewerState().column_offset; }
  std::string Row(int row) const { return Trimmed(pt::RowText(row)); }

  std::vector<uint8_t> payload_;
  Document doc_;
};

TEST_F(ViewerTest, FirstPageTitleAndStatusLine) {
  Open(NumberedLines(40));
  EXPECT_EQ(Row(0), "Test Document");
  EXPECT_EQ(Row(1), "Line 1");
  EXPECT_EQ(Row(23), "Line 23");
  EXPECT_EQ(pt::RowText(24),
            "Esc=Quit,T=Print,F=Find,C=Cont,Keys=\x18,\x19,\x1A,\x1B,PgUp,"
            "PgDn,Home,End,Row=0001,Col=001 ");
  for (int col = 0; col < 80; ++col) {
    EXPECT_EQ(platform::CellAt(col, 24).attr, 15);
    EXPECT_EQ(platform::CellAt(col, 0).attr, 15);
    EXPECT_EQ(platform::CellAt(col, 1).attr, 7);
  }
}

TEST_F(ViewerTest, ShortDocumentsKeepLineZeroAtTheTop) {
  for (const int lines : {1, 5, 22, 23}) {
    pt::UseHeadless();
    Open(NumberedLines(lines));
    for (const Key key :
         {ExtKey(scan::kEnd), ExtKey(scan::kPgDn), ExtKey(scan::kDown),
          ExtKey(scan::kUp), ExtKey(scan::kPgUp)}) {
      Press(key);
      EXPECT_EQ(Top(), 0) << lines << " lines, key " << int{key.scan};
      EXPECT_EQ(Row(1), "Line 1");
    }
    EXPECT_EQ(Row(lines), "Line " + std::to_string(lines));
    if (lines < 23) {
      EXPECT_EQ(Row(lines + 1), "");
    }
  }
}

TEST_F(ViewerTest, PagingIsClampedToTheLastPage) {
  Open(NumberedLines(100));  // N = 101; the last page starts at 77
  Press(ExtKey(scan::kPgDn));
  EXPECT_EQ(Top(), 22);
  EXPECT_EQ(Row(1), "Line 23");
  EXPECT_NE(pt::RowText(24).find("Row=0023,Col=001"), std::string::npos);
  Press(ExtKey(scan::kPgDn), 3);
  EXPECT_EQ(Top(), 77);
  Press(ExtKey(scan::kPgDn));
  EXPECT_EQ(Top(), 77);
  EXPECT_EQ(Row(23), "Line 100");
  Press(ExtKey(scan::kDown));
  EXPECT_EQ(Top(), 77);
  Press(ExtKey(scan::kPgUp));
  EXPECT_EQ(Top(), 55);
  Press(ExtKey(scan::kPgUp), 3);
  EXPECT_EQ(Top(), 0);
  Press(ExtKey(scan::kEnd));
  EXPECT_EQ(Top(), 77);
  EXPECT_EQ(Row(1), "Line 78");
  Press(ExtKey(scan::kHome));
  EXPECT_EQ(Top(), 0);
}

TEST_F(ViewerTest, UpAndDownScrollByOneLine) {
  Open(NumberedLines(30));  // N = 31; Down goes as far as 7
  Press(ExtKey(scan::kUp));
  EXPECT_EQ(Top(), 0);
  Press(ExtKey(scan::kDown));
  EXPECT_EQ(Top(), 1);
  EXPECT_EQ(Row(1), "Line 2");
  EXPECT_EQ(Row(22), "Line 23");
  EXPECT_EQ(Row(23), "Line 24");
  EXPECT_NE(pt::RowText(24).find("Row=0002"), std::string::npos);
  Press(ExtKey(scan::kDown), 10);
  EXPECT_EQ(Top(), 7);
  EXPECT_EQ(Row(23), "Line 30");
  Press(ExtKey(scan::kUp));
  EXPECT_EQ(Top(), 6);
  EXPECT_EQ(Row(1), "Line 7");
  EXPECT_EQ(Row(2), "Line 8");
}

TEST_F(ViewerTest, RightStopsAtOffset1020) {
  Open(NumberedLines(3));
  Press(ExtKey(scan::kRight), 52);
  EXPECT_EQ(Offset(), 1020);
  EXPECT_NE(pt::RowText(24).find(",Col=021 "), std::string::npos);
  Press(ExtKey(scan::kLeft));
  EXPECT_EQ(Offset(), 1000);
  Press(ExtKey(scan::kLeft), 60);
  EXPECT_EQ(Offset(), 0);
}

TEST_F(ViewerTest, LineShorterThanTheOffsetIsBlank) {
  Open(Lines({"short", std::string(25, 'a') + "TAIL", "exactly twenty chars"}));
  Press(ExtKey(scan::kRight));
  EXPECT_EQ(Offset(), 20);
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(2), "aaaaaTAIL");
  EXPECT_EQ(Row(3), "");
}

TEST_F(ViewerTest, EscapesAndHowTheyAreShown) {
  struct Case {
    const char* line;
    const char* shown;
  };
  const Case cases[] = {
      {"a~~b", "a~b"},
      {"a~#1b", "ab"},
      {"~#xstart", "start"},
      {"a~1Fb", "ab"},
      {"a~1xb", "a1xb"},  // one hex digit: the tilde is dropped
      {"a~zb", "a~zb"},   // anything else: the tilde is shown
      {"a~Gb", "a~Gb"},
      {"end~", "end~"},  // a tilde at the end of the line
      {"end~1", "end1"},
      {"~~1F", "~1F"},  // a pair of tildes is text
      {"tab\tff\x0C!", "tab\tff\x0C!"},
  };
  for (const Case& c : cases) {
    pt::UseHeadless();
    Open(Lines({c.line}));
    EXPECT_EQ(Row(1), c.shown) << c.line;
  }
}

TEST_F(ViewerTest, ColourEscapeColoursTheRestOfTheLine) {
  Open(Lines({"ab~1Ecd~70e", "next"}));
  EXPECT_EQ(platform::CellAt(1, 1).attr, 7);
  EXPECT_EQ(platform::CellAt(2, 1).attr, 0x1E);
  EXPECT_EQ(platform::CellAt(3, 1).attr, 0x1E);
  EXPECT_EQ(platform::CellAt(4, 1).attr, 0x70);
  EXPECT_EQ(platform::CellAt(0, 2).attr, 0x70);  // later lines too
  EXPECT_EQ(platform::CellAt(10, 2).attr, 7);    // the cleared area keeps 7
}

TEST_F(ViewerTest, OnlyEightyCharactersAreShown) {
  Open(Lines({std::string(79, 'x') + "yz"}));
  EXPECT_EQ(pt::RowText(1), std::string(79, 'x') + "y");
  EXPECT_EQ(pt::RowText(2), std::string(80, ' '));
}

TEST_F(ViewerTest, EscapeCutByTheOffsetShowsAsText) {
  // Line 31 has a colour escape at byte 19; scrolled right by 20 before
  // the line is ever drawn, the offset cuts it.
  Open(NumberedLines(30) + std::string(19, '.') + "~1Fabc\r\n");
  Press(ExtKey(scan::kRight));
  Prompt(kN, "31");
  EXPECT_EQ(Row(1), "1Fabc");
  EXPECT_EQ(platform::CellAt(0, 1).attr, 7);
}

TEST_F(ViewerTest, StartingColourAtStartAndAfterHome) {
  std::string text = "~1Etitle\r\n" + NumberedLines(30) + "~4Fred\r\n";
  Open(text);
  EXPECT_EQ(GetViewerState().text_attr, 0x1E);
  EXPECT_EQ(platform::CellAt(70, 10).attr, 0x1E);  // cleared in that colour
  Press(ExtKey(scan::kEnd));                       // draws the red line
  EXPECT_EQ(GetViewerState().text_attr, 0x4F);
  Press(ExtKey(scan::kHome));
  EXPECT_EQ(GetViewerState().text_attr, 0x1E);
  EXPECT_EQ(platform::CellAt(70, 10).attr, 0x1E);
  EXPECT_EQ(platform::CellAt(0, 1).attr, 0x1E);
}

TEST_F(ViewerTest, ColourNearTheBottomColoursTheNextPagesClearing) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("Line " + std::to_string(i));
  lines[20] = "Line 21 ~4Fin red";  // on row 21 of the first page
  Open(Lines(lines));
  EXPECT_EQ(platform::CellAt(70, 5).attr, 7);
  EXPECT_EQ(platform::CellAt(8, 21).attr, 0x4F);
  Press(ExtKey(scan::kPgDn));
  EXPECT_EQ(Top(), 22);
  EXPECT_EQ(platform::CellAt(70, 5).attr, 0x4F);
  EXPECT_EQ(platform::CellAt(0, 1).attr, 0x4F);
}

TEST_F(ViewerTest, GoToLine) {
  struct Case {
    const char* typed;
    int top;  // -1: no move from line 4
  };
  // Fifteen lines: 15 is the last line, 16 one too many.
  const Case cases[] = {
      {"12", 11}, {" 12", 11},  {"1 2", 0}, {"12a", -1}, {"0", 0},
      {"1", 0},   {"15", 14},   {"16", -1}, {"", -1},    {"   ", -1},
      {"-1", -1}, {"0015", 14}, {"a", -1},
  };
  for (const Case& c : cases) {
    pt::UseHeadless();
    Open(NumberedLines(15));
    Prompt(kN, "5");
    ASSERT_EQ(Top(), 4);
    Prompt(kN, c.typed);
    EXPECT_EQ(Top(), c.top < 0 ? 4 : c.top) << '"' << c.typed << '"';
  }
}

TEST_F(ViewerTest, GoToTheLastLineShowsItAlone) {
  Open(NumberedLines(40));
  Prompt(kN, "40");
  EXPECT_EQ(Top(), 39);
  EXPECT_EQ(Row(1), "Line 40");
  EXPECT_EQ(Row(2), "");
  EXPECT_NE(pt::RowText(24).find("Row=0040"), std::string::npos);
  Prompt(kN, "41");
  EXPECT_EQ(Top(), 39);
}

TEST_F(ViewerTest, GoToLinePromptAndCancel) {
  Open(NumberedLines(40));
  Prompt(kN, "3");
  EXPECT_EQ(Top(), 2);
  pt::PushText("9");
  pt::PushKey(pt::EscKey());
  Press(kN);
  EXPECT_EQ(Top(), 2);
  EXPECT_EQ(GetViewerState().line_field, "");
  // Enter on the emptied field moves nowhere either.
  pt::PushKey(pt::EnterKey());
  Press(kN);
  EXPECT_EQ(Top(), 2);
  // The kept text is shown again and Enter takes it.
  Prompt(kN, "7");
  Press(ExtKey(scan::kHome));
  pt::PushKey(pt::EnterKey());
  Press(kN);
  EXPECT_EQ(Top(), 6);
  pt::PushKey(pt::EscKey());
  Press(kN);
  EXPECT_EQ(Top(), 6);
  EXPECT_NE(pt::RowText(24).find("Row=0007"), std::string::npos);
}

TEST_F(ViewerTest, GoToLinePromptLayout) {
  Open(NumberedLines(40));
  bool seen = false;
  pt::SetExhaustedHandler([&] {
    // Waiting in the field: the prompt is on row 24.
    EXPECT_EQ(pt::ScreenTextAt(0, 24, 19), "Enter line number: ");
    EXPECT_EQ(platform::CellAt(19, 24).attr, 112);
    EXPECT_EQ(platform::CellAt(22, 24).attr, 112);
    EXPECT_EQ(platform::CellAt(23, 24).attr, 15);
    EXPECT_EQ(pt::ScreenTextAt(23, 24, 56), std::string(56, ' '));
    seen = true;
    pt::PushKey(pt::EscKey());
  });
  Press(kN);
  EXPECT_TRUE(seen);
}

TEST_F(ViewerTest, FindIgnoresCaseOfLettersOnly) {
  Open(Lines({"first", "xx ABC", "abd", "nothing", "yy aBc",
              "\x84"
              "bc"}));
  Prompt(kF, "abc");
  EXPECT_EQ(GetViewerState().search_field, "ABC");  // upper-cased in place
  EXPECT_EQ(Top(), 1);
  Press(kC);
  EXPECT_EQ(Top(), 4);
  Press(kC);  // wraps round to the first match
  EXPECT_EQ(Top(), 1);
}

TEST_F(ViewerTest, FindMatchInColumn40ScrollsFullyLeft) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("Line " + std::to_string(i));
  lines[44] = std::string(40, '-') + "needle here";
  Open(Lines(lines));
  Press(ExtKey(scan::kRight), 2);
  Prompt(kF, "needle");
  EXPECT_EQ(Top(), 44);  // not clamped to the last page (37)
  EXPECT_EQ(Offset(), 0);
  EXPECT_EQ(Row(1), std::string(40, '-') + "needle here");
  EXPECT_EQ(Row(16), "Line 60");
  EXPECT_EQ(Row(17), "");
}

TEST_F(ViewerTest, FindStartsAfterTheFirstByteOfTheTopLine) {
  // "abc" at the very start of line 0 is passed over, and found again
  // only after the search has wrapped round.
  Open(Lines({"abc start", "one", "two abc"}));
  Prompt(kF, "abc");
  EXPECT_EQ(Top(), 2);
  Press(kC);
  EXPECT_EQ(Top(), 0);
  // With only the top line holding it, the wrap finds it in that line.
  pt::UseHeadless();
  Open(Lines({"one", "abc", "two"}));
  Prompt(kN, "2");
  Prompt(kF, "abc");
  EXPECT_EQ(Top(), 1);
}

TEST_F(ViewerTest, FindBeginsAfterTheColumnOffset) {
  Open(Lines(
      {std::string(10, '.') + "key" + std::string(30, '.'), "other", "key"}));
  Prompt(kF, "key");  // from byte 1 of the top line: found there
  EXPECT_EQ(Top(), 0);
  // Scrolled right by 20, the top line's match at byte 10 is passed over.
  Press(ExtKey(scan::kRight));
  Prompt(kF, "key");
  EXPECT_EQ(Top(), 2);
  EXPECT_EQ(Offset(), 0);
  Prompt(kF, "key");  // the top line's "key" is at byte 0: wraps to line 0
  EXPECT_EQ(Top(), 0);
}

TEST_F(ViewerTest, ContinueFindsNothingMoreInTheTopLine) {
  Open(Lines({"zero", "foo foo", "bar", "foo"}));
  Prompt(kF, "foo");
  EXPECT_EQ(Top(), 1);
  Press(kC);
  EXPECT_EQ(Top(), 3);
  Press(kC);  // from line 4 (there is none), wrapping round to line 1
  EXPECT_EQ(Top(), 1);
}

TEST_F(ViewerTest, FindWithoutMatchAndEscapesAsPlainText) {
  Open(Lines({"plain", "here ~#1 anchor", "~~ pair"}));
  Prompt(kF, "missing");
  EXPECT_EQ(Top(), 0);
  EXPECT_EQ(Row(1), "plain");
  Prompt(kF, "~#1");
  EXPECT_EQ(Top(), 1);
  Prompt(kF, "~~");
  EXPECT_EQ(Top(), 2);
  // A match must lie inside one line.
  Prompt(kF, "pairplain");
  EXPECT_EQ(Top(), 2);
}

TEST_F(ViewerTest, ContinueWithoutSearchTextDoesNothing) {
  Open(NumberedLines(40));
  Press(kC);
  EXPECT_EQ(Top(), 0);
  pt::PushText("Line");
  pt::PushKey(pt::EscKey());  // cancelling empties the kept text
  Press(kF);
  Press(kC);
  EXPECT_EQ(Top(), 0);
}

TEST_F(ViewerTest, AnchorJumps) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 80; ++i) lines.push_back("Line " + std::to_string(i));
  lines[30] = "Chapter ~#1One";
  lines[50] = "    ~#0Ten and ~#1Again";
  lines[60] = "not ~~#1 an anchor";
  Open(Lines(lines));
  Press(ExtKey(scan::kF1));
  EXPECT_EQ(Top(), 30);
  EXPECT_EQ(Offset(), 8);
  EXPECT_EQ(Row(1), "One");
  Press(ExtKey(scan::kF1));  // the next "1", further along line 50
  EXPECT_EQ(Top(), 50);
  EXPECT_EQ(Offset(), 15);
  EXPECT_EQ(Row(1), "Again");
  EXPECT_NE(pt::RowText(24).find("Row=0051,Col=016"), std::string::npos);
  Press(ExtKey(scan::kF1));  // skips the pair of tildes, wraps to line 30
  EXPECT_EQ(Top(), 30);
  Press(ExtKey(scan::kF10));
  EXPECT_EQ(Top(), 50);
  EXPECT_EQ(Offset(), 4);
  EXPECT_EQ(Row(1), "Ten and Again");
  Press(ExtKey(scan::kF5));  // no anchor 5: nothing moves
  EXPECT_EQ(Top(), 50);
  EXPECT_EQ(Offset(), 4);
}

TEST_F(ViewerTest, LetterKeysAreToldApartByScanCode) {
  Open(NumberedLines(40));
  // n, N, Ctrl-N and Alt-N all go to a line.
  for (const Key key :
       {Key{'n', 0x31}, Key{'N', 0x31}, Key{14, 0x31}, Key{0, 0x31}}) {
    Prompt(key, "9");
    EXPECT_EQ(Top(), 8) << int{key.ch};
    Press(ExtKey(scan::kHome));
  }
  // T, t, Ctrl-T and Alt-T all open the print prompt.
  for (const Key key :
       {Key{'t', 0x14}, Key{'T', 0x14}, Key{20, 0x14}, Key{0, 0x14}}) {
    bool prompted = false;
    pt::SetExhaustedHandler([&] {
      prompted = pt::ScreenTextAt(0, 3, 50) ==
                 "  If you want to print the file enter LPT1 or LPT2";
      pt::PushKey(pt::EscKey());
    });
    Press(key);
    EXPECT_TRUE(prompted) << int{key.ch};
  }
  // A key with the character 'n' but another scan code is not N.
  Press(Key{'n', 0x20});
  EXPECT_EQ(Top(), 0);
}

TEST_F(ViewerTest, PrintPromptLayout) {
  Open(NumberedLines(40));
  bool seen = false;
  pt::SetExhaustedHandler([&] {
    EXPECT_EQ(pt::ScreenTextAt(0, 2, 60), std::string(60, ' '));
    EXPECT_EQ(pt::ScreenTextAt(0, 3, 52),
              "  If you want to print the file enter LPT1 or LPT2  ");
    EXPECT_EQ(pt::ScreenTextAt(0, 4, 6), "Line 4");
    EXPECT_EQ(pt::ScreenTextAt(0, 5, 9), "  ENTER: ");
    EXPECT_EQ(platform::CellAt(9, 5).attr, 112);
    EXPECT_EQ(platform::CellAt(72, 5).attr, 112);
    int row = 0;
    int col = 0;
    platform::GetCursorAt(col, row);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 9);
    seen = true;
    pt::PushKey(pt::EscKey());
  });
  Press(kT);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Row(3), "Line 3");  // redrawn
}

// A file in the start directory for the print tests, removed afterwards.
class PrintTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    name_ = "VWPRT" + std::to_string(getpid() % 1000) + ".TXT";
    std::remove(name_.c_str());
  }
  void TearDown() override { std::remove(name_.c_str()); }

  std::string Contents() const {
    std::string out;
    std::FILE* file = std::fopen(name_.c_str(), "rb");
    if (file == nullptr) return out;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) out.append(buf, n);
    std::fclose(file);
    return out;
  }

  std::string name_;
};

TEST_F(PrintTest, WritesExactlyTheStoredText) {
  const std::string text =
      "~1EAnnouncement\r\n\x0C\r\ntilde ~~ and ~#1 anchor\r\n\x81\xB3\r\n";
  {
    std::ofstream old(name_, std::ios::binary);
    old << std::string(500, 'o');  // an existing file is replaced
  }
  Open(text);
  Prompt(kT, name_);
  EXPECT_EQ(Contents(), text);
  EXPECT_EQ(Contents().size(), doc_.text.size());
  EXPECT_EQ(GetViewerState().print_field, name_);
  EXPECT_EQ(Row(1), "Announcement");  // redrawn
  EXPECT_EQ(Row(3), "tilde ~ and  anchor");
}

TEST_F(PrintTest, CancelAndUnopenableNamesWriteNothing) {
  Open(NumberedLines(30));
  pt::PushText(name_);
  pt::PushKey(pt::EscKey());
  Press(kT);
  EXPECT_EQ(GetViewerState().print_field, "");
  EXPECT_FALSE(std::ifstream(name_).good());
  // A drive that is not mapped: a plain redraw, no message.
  Prompt(kT, "Q:\\NOWHERE.TXT");
  EXPECT_EQ(GetViewerState().print_field, "Q:\\NOWHERE.TXT");
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(Row(row), "Line " + std::to_string(row));
  }
}

TEST_F(ViewerTest, EscLeavesTheDocumentOnTheScreen) {
  Open(NumberedLines(40));
  EXPECT_FALSE(ViewerHandleKey(pt::EscKey()));
  EXPECT_EQ(Row(1), "Line 1");
  EXPECT_EQ(Row(23), "Line 23");
  EXPECT_EQ(pt::RowText(24), std::string(80, ' '));
  for (int col = 0; col < 80; ++col) {
    EXPECT_EQ(platform::CellAt(col, 24).attr, 7);
  }
  int row = 0;
  int col = 0;
  platform::GetCursorAt(col, row);
  EXPECT_EQ(row, 23);
  EXPECT_EQ(col, 0);
}

TEST_F(ViewerTest, RunViewerReadsKeysUntilEsc) {
  std::string error;
  ASSERT_TRUE(BuildPayload(NumberedLines(50), payload_, error));
  ASSERT_TRUE(ParsePayload(payload_.data(), payload_.size(), doc_));
  pt::PushExtended(scan::kPgDn);
  pt::PushChar('x');  // ignored
  pt::PushKey(pt::EscKey());
  RunViewer(doc_, "Run");
  EXPECT_EQ(pt::PendingKeys(), 0u);
  EXPECT_EQ(Row(0), "Run");
  EXPECT_EQ(Row(1), "Line 23");
}

TEST_F(ViewerTest, EmptyDocumentTakesEveryKey) {
  Document empty;  // as a damaged payload leaves it
  ViewerStart(empty, "Empty");
  for (const Key key :
       {ExtKey(scan::kDown), ExtKey(scan::kUp), ExtKey(scan::kEnd),
        ExtKey(scan::kPgDn), ExtKey(scan::kPgUp), ExtKey(scan::kHome),
        ExtKey(scan::kRight), ExtKey(scan::kF1), ExtKey(scan::kF10), kC}) {
    Press(key);
  }
  Prompt(kF, "x");
  Prompt(kN, "0");
  Prompt(kN, "1");
  EXPECT_EQ(Top(), 0);
  EXPECT_EQ(Row(1), "");
  EXPECT_NE(pt::RowText(24).find("Row=0001,Col=021"), std::string::npos);
}

}  // namespace
}  // namespace viewer
