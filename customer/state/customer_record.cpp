/*
 * Converts customer records between their texts in memory and the fixed byte layout on disk,
 * derives the index keys and applies the entry rules. Writing and reading both walk kTextFields,
 * so an offset or capacity changed there changes both directions together and no longer fits files
 * already written. CustRec is only defined here: the functions work on the record or bytes passed
 * to them.
 */
#include "customer/state/customer_record.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/text.h"

CustomerRecord CustRec;

namespace {

constexpr size_t kStatusSize = 4;

// The text fields in the order and at the offsets of the on-disk record.
const CustomerTextField kTextFields[] = {
    {"CustCode", &CustomerRecord::CustCode, 4, kCustCodeLen},
    {"Date", &CustomerRecord::Date, 20, kDateLen},
    {"LastName", &CustomerRecord::LastName, 39, kLastNameLen},
    {"FirstName", &CustomerRecord::FirstName, 55, kFirstNameLen},
    {"Company", &CustomerRecord::Company, 66, kCompanyLen},
    {"Street", &CustomerRecord::Street, 107, kStreetLen},
    {"CityState", &CustomerRecord::CityState, 148, kCityStateLen},
    {"Zip", &CustomerRecord::Zip, 179, kZipLen},
    {"BusPhone", &CustomerRecord::BusPhone, 190, kBusPhoneLen},
    {"HomePhone", &CustomerRecord::HomePhone, 211, kHomePhoneLen},
    {"Comments", &CustomerRecord::Comments, 227, kCommentsLen},
    {"Attn", &CustomerRecord::Attn, 278, kAttnLen},
    {"Spare", &CustomerRecord::Spare, 280, kSpareLen},
};

std::string Cut(const std::string& text, size_t capacity) {
  return text.substr(0, std::min(text.size(), capacity));
}

}  // namespace

std::span<const CustomerTextField> CustomerTextFields() { return kTextFields; }

// The array starts zeroed, which is what clears the room behind a short text. A Zip of "12345"
// puts 5 at offset 179 and its characters at 180 to 184, and leaves 185 to 189 zero.
CustomerBytes ToBytes(const CustomerRecord& record) {
  CustomerBytes bytes{};
  // Unsigned, so a negative Status is split by plain bit shifts: -1 becomes four bytes of 255.
  const auto status = static_cast<uint32_t>(record.Status);
  for (size_t i = 0; i < kStatusSize; ++i) {
    bytes[i] = static_cast<uint8_t>(status >> (8 * i));
  }
  for (const CustomerTextField& f : kTextFields) {
    const std::string& text = record.*f.member;
    const size_t length = std::min(text.size(), f.capacity);
    bytes[f.offset] = static_cast<uint8_t>(length);
    std::copy_n(text.begin(), length, bytes.begin() + f.offset + 1);
  }
  return bytes;
}

namespace {

// The text of the field as stored, into text (whose room is used again).
void TextOfBytes(const uint8_t* record, const CustomerTextField& f,
                 std::string& text) {
  // The limit keeps a bad length byte from reading into the next field: 200 in Zip is taken as 10.
  const size_t length = std::min<size_t>(record[f.offset], f.capacity);
  const uint8_t* first = record + f.offset + 1;
  text.assign(first, first + length);
}

}  // namespace

std::string CustCodeOfBytes(const uint8_t* record) {
  std::string code;
  // Relies on CustCode being the first table entry; only the first 20 bytes of the record can be
  // read.
  TextOfBytes(record, kTextFields[0], code);
  return code;
}

void FromBytesInto(const CustomerBytes& bytes, CustomerRecord& record) {
  uint32_t status = 0;
  for (size_t i = 0; i < kStatusSize; ++i) {
    // Widened before the shift, because a byte of 128 or more shifted by 24 would not fit a signed
    // int.
    status |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  }
  record.Status = static_cast<int32_t>(status);
  for (const CustomerTextField& f : kTextFields) {
    TextOfBytes(bytes.data(), f, record.*f.member);
  }
}

CustomerRecord FromBytes(const CustomerBytes& bytes) {
  CustomerRecord record;
  FromBytesInto(bytes, record);
  return record;
}

// Each key is at most its index's key length, so that an index holds a
// record's key whole.
static_assert(kCustCodeLen == CodeKeyLen);
static_assert(kLastNameLen + kFirstNameLen == NameKeyLen);
static_assert(kZipLen == ZipKeyLen);

std::string MakeCodeKey(const CustomerRecord& record) {
  return UpperCase(Cut(record.CustCode, kCustCodeLen));
}

std::string MakeNameKey(const CustomerRecord& record) {
  std::string key = Cut(record.LastName, kLastNameLen);
  // The padding keeps the two names apart: "LEE" with "ANN" gives LEE, 12 blanks and ANN, where
  // plain joining would give the same key as the last name "LEEANN" alone.
  key.resize(kLastNameLen, ' ');
  key += Cut(record.FirstName, kFirstNameLen);
  return UpperCase(key);
}

std::string MakeZipKey(const CustomerRecord& record) {
  return UpperCase(Cut(record.Zip, kZipLen));
}

// Letters are compared with the enumerator values and case counts, so 'z' yields the fallback.
Order OrderOf(char letter, Order fallback) {
  for (const Order order : {Order::kCode, Order::kName, Order::kZip}) {
    if (letter == static_cast<char>(order)) return order;
  }
  return fallback;
}

// Stored records and typed search values both need their keys from here, since a difference in
// cutting, padding or case would make exact matches fail.
std::string MakeOrderKey(Order order, const CustomerRecord& record) {
  switch (order) {
    case Order::kCode:
      return MakeCodeKey(record);
    case Order::kZip:
      return MakeZipKey(record);
    case Order::kName:
      break;
  }
  return MakeNameKey(record);
}

uint8_t OrderKeyLength(Order order) {
  switch (order) {
    case Order::kName:
      return NameKeyLen;
    case Order::kZip:
      return ZipKeyLen;
    case Order::kCode:
      break;
  }
  return CodeKeyLen;
}

// The first broken rule decides the result, so a record with a bad ATTN flag and no code reports
// only the flag.
RecordFault CheckEntryRules(const CustomerRecord& record) {
  if (record.Attn != "Y" && record.Attn != "N") {
    return RecordFault::kAttnNotYesNo;
  }
  if (record.Attn == "Y" &&
      (record.Company.empty() ||
       (record.LastName.empty() && record.FirstName.empty()))) {
    return RecordFault::kAttnWithoutCompanyOrName;
  }
  // A code of blanks only is no code; leading blanks before other
  // characters are allowed.
  if (!(record.CustCode > std::string(kCustCodeLen, ' '))) {
    // An empty code or one of up to 15 blanks does not compare greater than 15 blanks, while " A1"
    // does, because 'A' sorts after a blank.
    return RecordFault::kCodeMissing;
  }
  return RecordFault::kNone;
}

// Testing for any non-zero byte covers both a free-list link and the -1 that AddCustRec writes
// first; the slot turns live once all four bytes are 0.
bool CustomerSlotIsFree(const uint8_t* record) {
  return record[0] != 0 || record[1] != 0 || record[2] != 0 || record[3] != 0;
}
