/*
 * Checks how a customer record is packed into fixed bytes and how its three search keys are built.
 * The layout tests start from one sample record, alter the fields they probe, and pass it through
 * ToBytes, FromBytes or both. A text is stored as a length byte followed by its characters, in a
 * slot of fixed capacity. The key tests fill in just the fields a key is built from. Nothing here
 * opens a file or an index.
 */
#include "customer/state/customer_record.h"
#include "base/text.h"
#include "customer/tests/record_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CustomerRecord Sample() {
  CustomerRecord r;
  r.Status = 0;
  r.CustCode = "BANK-001";
  r.Date = "03/05/1990";
  r.LastName = "Smith";
  r.FirstName = "John";
  r.Company = "First National";
  r.Street = "1 Main St.";
  r.CityState = "Springfield, IL";
  r.Zip = "62701";
  r.BusPhone = "(217) 555-0100";
  r.HomePhone = "555-0199";
  r.Comments = "Prefers mail";
  r.Attn = "Y";
  r.Spare = "N";
  return r;
}

// Reads the length byte at the offset and takes that many bytes after it. There is no bounds
// check, so the offset must be that of a text field.
std::string TextAt(const CustomerBytes& b, size_t offset) {
  return std::string(b.begin() + offset + 1,
                     b.begin() + offset + 1 + b[offset]);
}

TEST(CustomerRecordTest, BytesStandAtTheirOffsets) {
  CustomerRecord r = Sample();
  // Four different bytes, so a wrong byte order shows; the lowest one, 0x04, must come first.
  r.Status = 0x01020304;
  const CustomerBytes b = ToBytes(r);
  EXPECT_EQ(b[0], 0x04);
  EXPECT_EQ(b[1], 0x03);
  EXPECT_EQ(b[2], 0x02);
  EXPECT_EQ(b[3], 0x01);
  struct Where {
    size_t offset;
    std::string text;
  };
  const std::vector<Where> fields = {
      {4, "BANK-001"},
      {20, "03/05/1990"},
      {39, "Smith"},
      {55, "John"},
      {66, "First National"},
      {107, "1 Main St."},
      {148, "Springfield, IL"},
      {179, "62701"},
      {190, "(217) 555-0100"},
      {211, "555-0199"},
      {227, "Prefers mail"},
      {278, "Y"},
      {280, "N"},
  };
  for (const Where& w : fields) {
    SCOPED_TRACE(w.offset);
    EXPECT_EQ(TextAt(b, w.offset), w.text);
  }
  // Bytes behind a text's length are written as 0.
  EXPECT_EQ(b[4 + 1 + 8], 0);
  // The last byte of CustCode's slot: length byte at 4, characters at 5 to 19, and Date starts at
  // 20.
  EXPECT_EQ(b[19], 0);
}

TEST(CustomerRecordTest, RoundTrips) {
  CustomerRecord r = Sample();
  r.Status = -7;
  // Exactly the capacity of Comments, the longest text that comes back uncut.
  r.Comments = std::string(50, 'x');
  r.Company = "\x81\xE9 caf\x82";  // code page 437 bytes stay as they are
  EXPECT_EQ(FromBytes(ToBytes(r)), r);
}

TEST(CustomerRecordTest, TextsLongerThanTheirFieldAreCut) {
  CustomerRecord r = Sample();
  r.CustCode = std::string(20, 'C');
  r.Spare = "NN";
  const CustomerBytes b = ToBytes(r);
  EXPECT_EQ(b[4], 15);
  EXPECT_EQ(b[20], 10);  // Date's length byte is untouched by the long code
  EXPECT_EQ(b[280], 1);
}

TEST(CustomerRecordTest, LengthBytesAboveCapacityAreReadAsCapacity) {
  CustomerBytes b = ToBytes(Sample());
  b[4] = 200;    // CustCode, capacity 15
  b[227] = 51;   // Comments, capacity 50
  b[278] = 255;  // Attn, capacity 1
  b[280] = 2;    // Spare, the last field: nothing past the record is read
  const CustomerRecord r = FromBytes(b);
  EXPECT_EQ(r.CustCode.size(), 15u);
  // Only the first 8 characters are the code; the other 7 taken in by the clamped length are the
  // zero filling.
  EXPECT_EQ(r.CustCode.substr(0, 8), "BANK-001");
  EXPECT_EQ(r.Date, "03/05/1990");
  EXPECT_EQ(r.Comments.size(), 50u);
  EXPECT_EQ(r.Attn, "Y");
  EXPECT_EQ(r.Spare, "N");
}

TEST(CustomerRecordTest, AllZeroBytesAreAnEmptyLiveRecord) {
  const CustomerRecord r = FromBytes(CustomerBytes{});
  EXPECT_EQ(r.Status, 0);
  EXPECT_TRUE(r.CustCode.empty());
  EXPECT_TRUE(r.Attn.empty());
}

struct NameCase {
  std::string last;
  std::string first;
  std::string want;
};

// The last name is padded to 15 places and the first name follows unpadded: "Smith" gets 10
// spaces, "O'Brien-Smythe" one, a 15-letter name none. Only ASCII letters are raised, so byte 0x81
// stays.
TEST(CustomerKeysTest, NameKey) {
  const std::vector<NameCase> cases = {
      {"Smith", "John", "SMITH" + std::string(10, ' ') + "JOHN"},
      {"Smith", "", "SMITH" + std::string(10, ' ')},
      {"", "John", std::string(15, ' ') + "JOHN"},
      {"", "", std::string(15, ' ')},
      {"Featherstonehau", "Jo", "FEATHERSTONEHAUJO"},
      {"O'Brien-Smythe", "Mary-Kate", "O'BRIEN-SMYTHE MARY-KATE"},
      {"m\x81ller", "\x9A", "M\x81LLER" + std::string(9, ' ') + "\x9A"},
      {"abcdefghijklmno", "abcdefghij", "ABCDEFGHIJKLMNOABCDEFGHIJ"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.last + "/" + c.first);
    CustomerRecord r;
    r.LastName = c.last;
    r.FirstName = c.first;
    const std::string key = MakeNameKey(r);
    EXPECT_EQ(key, c.want);
    EXPECT_LE(key.size(), size_t{NameKeyLen});
  }
}

// Spaces at either end are kept, so "ABC" and "ABC  " are different keys.
TEST(CustomerKeysTest, CodeAndZipKeysAreUpperCasedOnly) {
  struct Case {
    std::string text;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"abc-1", "ABC-1"}, {"  lead", "  LEAD"}, {"ABC  ", "ABC  "},
      {"", ""},           {"z\x84q", "Z\x84Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CustomerRecord r;
    r.CustCode = c.text;
    r.Zip = c.text;
    EXPECT_EQ(MakeCodeKey(r), c.want);
    EXPECT_EQ(MakeZipKey(r), c.want);
  }
}

// The padding decides this order: after "SMITH" a space is compared with the "E" of "SMITHERS" and
// sorts lower. Without it, "SMITHZED" would come after "SMITHERSAL".
TEST(CustomerKeysTest, NameKeysSortLastNameFirst) {
  CustomerRecord smith;
  smith.LastName = "Smith";
  smith.FirstName = "Zed";
  CustomerRecord smithers;
  smithers.LastName = "Smithers";
  smithers.FirstName = "Al";
  EXPECT_LT(MakeNameKey(smith), MakeNameKey(smithers));
}

}  // namespace
