// The customer record, the one record buffer CustRec, and the three keys.
//
// In memory a CustomerRecord is a plain struct of texts. On disk (every slot
// of the .DAT and .BAK files) it is CustRecLen bytes, field by field:
//
//   offset size field       offset size field
//     0     4  Status        148   31  CityState (30)
//     4    16  CustCode (15) 179   11  Zip (10)
//    20    19  Date (18)     190   21  BusPhone (20)
//    39    16  LastName (15) 211   16  HomePhone (15)
//    55    11  FirstName(10) 227   51  Comments (50)
//    66    41  Company (40)  278    2  Attn (1)
//   107    41  Street (40)   280    2  Spare (1)
//
// Status is a little-endian 32-bit integer, 0 in a live record (the engine
// keeps its free-list link there in a deleted slot). Each text is a length
// byte and its capacity in characters; the bytes behind the length mean
// nothing. A length byte above the capacity is read as the capacity.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

constexpr uint16_t CustRecLen = 282;

// Capacities of the text fields.
constexpr int kCustCodeLen = 15;
constexpr int kDateLen = 18;
constexpr int kLastNameLen = 15;
constexpr int kFirstNameLen = 10;
constexpr int kCompanyLen = 40;
constexpr int kStreetLen = 40;
constexpr int kCityStateLen = 30;
constexpr int kZipLen = 10;
constexpr int kBusPhoneLen = 20;
constexpr int kHomePhoneLen = 15;
constexpr int kCommentsLen = 50;
constexpr int kAttnLen = 1;
constexpr int kSpareLen = 1;

// Key lengths of the three indexes.
constexpr uint8_t CodeKeyLen = 15;
constexpr uint8_t NameKeyLen = 25;
constexpr uint8_t ZipKeyLen = 10;

struct CustomerRecord {
  int32_t Status = 0;
  std::string CustCode;
  std::string Date;
  std::string LastName;
  std::string FirstName;
  std::string Company;
  std::string Street;
  std::string CityState;
  std::string Zip;
  std::string BusPhone;
  std::string HomePhone;
  std::string Comments;
  std::string Attn;
  std::string Spare;

  // The same Status and the same texts, field by field.
  bool operator==(const CustomerRecord&) const = default;
};

using CustomerBytes = std::array<uint8_t, CustRecLen>;

// A text field of the record: its name (the name above), its member, its
// offset in the on-disk record and its capacity.
struct CustomerTextField {
  const char* name;
  std::string CustomerRecord::*member;
  size_t offset;
  size_t capacity;
};
// The thirteen text fields in record order: the twelve of the record panel
// (CustCode to Attn), then Spare.
std::span<const CustomerTextField> CustomerTextFields();

// The on-disk form. Texts longer than their capacity are cut; the bytes
// behind each text's length are written as 0.
CustomerBytes ToBytes(const CustomerRecord& record);
CustomerRecord FromBytes(const CustomerBytes& bytes);
// The same into record, every field of it set (the room of its texts used
// again: a read of many records one after another).
void FromBytesInto(const CustomerBytes& bytes, CustomerRecord& record);
// The CustCode of a record in its on-disk form, as FromBytes reads it.
std::string CustCodeOfBytes(const uint8_t* record);

// The one record buffer through which every customer record is read and
// written.
extern CustomerRecord CustRec;

// A slot of a customer file is free exactly when its first four bytes (the
// Status, the engine's free-list link in a deleted slot) are not zero.
bool CustomerSlotIsFree(const uint8_t* record);

// The code key: CustCode upper-cased (no trimming, no padding).
std::string MakeCodeKey(const CustomerRecord& record);
// The name key: LastName padded with blanks to 15, then FirstName, the
// whole upper-cased (15 to 25 characters).
std::string MakeNameKey(const CustomerRecord& record);
// The zip key: Zip upper-cased (0 to 10 characters).
std::string MakeZipKey(const CustomerRecord& record);
// The three orders of the finds, the lists and the output runs, by the
// letters the menus, the find panels and SortKey use.
enum class Order : char { kCode = 'C', kName = 'N', kZip = 'Z' };

// What a letter that names no order (the blank SortKey of start-up among
// them) falls back to: the output runs go by customer code, the finds, the
// browse list and the display panels by name.
constexpr Order kRunsFallback = Order::kCode;
constexpr Order kPanelsFallback = Order::kName;

// The order the letter names, or the fallback.
Order OrderOf(char letter, Order fallback);

// The key of an order: the code, name or zip key (the keys of OrderIndex's
// indexes).
std::string MakeOrderKey(Order order, const CustomerRecord& record);

// The key length of an order: CodeKeyLen, NameKeyLen or ZipKeyLen.
uint8_t OrderKeyLength(Order order);

// The checks record entry makes before it writes a record, in their order:
// ATTN "Y" or "N"; with "Y" a company and a last or first name; a code that
// is not empty and not blanks only (leading blanks are kept).
enum class RecordFault {
  kNone,
  kAttnNotYesNo,
  kAttnWithoutCompanyOrName,
  kCodeMissing,
};
RecordFault CheckEntryRules(const CustomerRecord& record);
