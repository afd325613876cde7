#include "tool/sheets/envelopes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "tool/sheets/envelope_pages.h"
#include "tool/sheets/sheets.h"

namespace {

constexpr double kIn = kPointsPerInch;
constexpr double kMm = kPointsPerMm;

// Every built-in envelope is found by its name in any case, is landscape,
// and keeps its address zone on the envelope with room above it for the
// return address's corner; a US one keeps it out of the barcode strip
// (the bottom 5/8 inch).
TEST(EnvelopesTest, BuiltInEnvelopes) {
  EXPECT_EQ(BuiltInEnvelopes().size(), 6U);
  for (const Envelope& e : BuiltInEnvelopes()) {
    SCOPED_TRACE(e.name);
    Envelope found;
    ASSERT_TRUE(FindEnvelope(e.name, found));
    EXPECT_GT(e.width, e.height);
    EXPECT_GE(e.zone_left, 0.5 * kIn - 1e-9);
    EXPECT_LE(e.zone_left + e.zone_width, e.width - 0.5 * kIn + 1e-9);
    EXPECT_GE(e.zone_bottom, 0.5 * kIn);
    EXPECT_GE(e.height - e.zone_bottom - e.zone_height, 20 * kMm);
    EXPECT_FALSE(e.media.empty());
  }
  Envelope e;
  ASSERT_TRUE(FindEnvelope("monarch", e));
  EXPECT_EQ(e.place, AddressPlace::kCentred);
  EXPECT_NEAR(e.zone_bottom, 0.625 * kIn, 1e-9);
  ASSERT_TRUE(FindEnvelope("dl", e));
  EXPECT_EQ(e.place, AddressPlace::kWindow);
  EXPECT_NEAR(e.zone_width, 90 * kMm, 1e-9);
  EXPECT_FALSE(FindEnvelope("B5", e));
  EXPECT_FALSE(FindEnvelope("", e));
}

TEST(EnvelopesTest, EnvelopeFile) {
  Envelope e;
  std::string error;
  ASSERT_TRUE(
      ParseEnvelopeFile("# invitations\n"
                        "name   CARD\n"
                        "page   7.25in 5.25in\n"
                        "address 3in 1in 3.5in 2in  # left bottom w h\n"
                        "place  centre\n",
                        e, error))
      << error;
  EXPECT_EQ(e.name, "CARD");
  EXPECT_EQ(e.width, 7.25 * kIn);
  EXPECT_EQ(e.zone_left, 3 * kIn);
  EXPECT_EQ(e.zone_bottom, 1 * kIn);
  EXPECT_EQ(e.zone_height, 2 * kIn);
  EXPECT_EQ(e.place, AddressPlace::kCentred);
  // The spooler's size: short side, then long side.
  EXPECT_EQ(e.media, "Custom.133.35x184.15mm");
  // The window placement unless told.
  ASSERT_TRUE(ParseEnvelopeFile("page 220mm 110mm\naddress 2cm 15mm 9cm 45mm\n",
                                e, error))
      << error;
  EXPECT_EQ(e.place, AddressPlace::kWindow);
  EXPECT_EQ(e.media, "Custom.110x220mm");
}

TEST(EnvelopesTest, EnvelopeFileFaults) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"page 220mm\naddress 1mm 1mm 9cm 4cm\n", "line 1: bad page"},
      {"page 220mm 110mm\naddress 1mm 1mm 9cm\n", "line 2: bad address"},
      {"page 220mm 110mm\naddress 1 1 9cm 4cm\n", "line 2: bad address"},
      {"page 220mm 110mm\nplace middle\n", "line 2: bad place"},
      {"page 220mm 110mm\nwindow 1mm 1mm 9cm 4cm\n",
       "line 2: unknown keyword window"},
      {"page 220mm 110mm\naddress 150mm 1mm 9cm 4cm\n",
       "the address zone is not on the envelope"},
      {"page 220mm 110mm\naddress 1mm 80mm 9cm 4cm\n",
       "the address zone is not on the envelope"},
      {"address 1mm 1mm 9cm 4cm\n", "no page size"},
      {"page 220mm 110mm\n", "no address zone"},
      {"page 220mm 110mm\naddress 1mm 1mm infmm 4cm\n", "line 2: bad address"},
  };
  for (const Case& c : cases) {
    Envelope e;
    std::string error;
    EXPECT_FALSE(ParseEnvelopeFile(c.text, e, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos)
        << c.text << " gave " << error;
  }
}

// Upper case in the code page: a capital it has, else the base letter's.
TEST(EnvelopesTest, UpperCaseOfTheCodePage) {
  const struct {
    const char* utf8;
    const char* upper;
  } cases[] = {
      {"1 elm st., Apt 2b", "1 ELM ST., APT 2B"},
      {"Müller & Söhne", "MÜLLER & SÖHNE"},
      {"café niño", "CAFÉ NIÑO"},
      {"zoë à", "ZOE A"},  // no Ë or À in the code page
      {"Große Straße", "GROSSE STRASSE"},
  };
  for (const auto& c : cases) {
    const std::string cp437 = platform::Utf8ToCp437(c.utf8).text;
    EXPECT_EQ(platform::Cp437ToUtf8(UpperCaseCp437(cp437)), c.upper) << c.utf8;
  }
}

// The label printers' rolls: one label a page, the page the label, and
// the spooler asked for the roll's size.
TEST(EnvelopesTest, LabelRolls) {
  Sheet s;
  ASSERT_TRUE(FindSheet("dk-11201", s));
  EXPECT_EQ(SheetPositions(s), 1);
  EXPECT_EQ(s.page_width, s.label_width);
  EXPECT_NEAR(s.page_height, 29 * kMm, 1e-9);
  EXPECT_EQ(SheetMedia(s), "Custom.29x90mm");
  ASSERT_TRUE(FindSheet("99012", s));
  EXPECT_EQ(SheetMedia(s), "Custom.36x89mm");
  ASSERT_TRUE(FindSheet("L7160", s));
  EXPECT_EQ(SheetMedia(s), "");
}

}  // namespace
