// Which columns of an imported file feed which fields of the record: the
// record's own field names, the contact exports of Google Contacts,
// Outlook and Thunderbird (presets), and the user's own --map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "customer/state/customer_record.h"

// The twelve fields of the record panel, CustCode to Attn, in record
// order (CustomerTextFields()).
constexpr size_t kEntryFields = 12;
enum EntryField : size_t {
  kFieldCustCode,
  kFieldDate,
  kFieldLastName,
  kFieldFirstName,
  kFieldCompany,
  kFieldStreet,
  kFieldCityState,
  kFieldZip,
  kFieldBusPhone,
  kFieldHomePhone,
  kFieldComments,
  kFieldAttn,
};

// The texts of one customer as a file gives them (UTF-8). No value: the
// file has nothing for that field (an update keeps the stored text).
using FieldTexts = std::array<std::optional<std::string>, kEntryFields>;

// What a contact export gives that the record has no field for, counted
// for the import's summary ("not kept: country 4, e-mail 3").
enum NotKeptKind : size_t {
  kNotKeptCountry,
  kNotKeptEmail,
  kNotKeptMiddleName,
  kNotKeptPhone,   // a number neither phone field had room for
  kNotKeptFormat,  // invisible format characters (U+200B, U+00AD ...)
  kNotKeptKinds,
};
using NotKeptCounts = std::array<int64_t, kNotKeptKinds>;

// "country", "e-mail", "middle name", "phone", "format characters".
const char* NotKeptName(size_t kind);

// One contact of a file of cards or entries (vCard, LDIF).
struct ContactEntry {
  int64_t line = 0;          // where it begins, 1-based
  FieldTexts texts;          // the fields it gives
  std::string fault;         // why it cannot be taken, or empty
  NotKeptCounts not_kept{};  // e-mails, middle names ... it gives
};

enum class Preset { kNone, kGoogle, kOutlook, kThunderbird };

// Field=Column pairs of --map.
using ColumnPairs = std::vector<std::pair<std::string, std::string>>;

struct ColumnMap {
  Preset preset = Preset::kNone;
  // The column of each field, or -1: the record's own names and --map.
  std::array<int, kEntryFields> column{};
  std::map<std::string, size_t> by_name;  // upper-cased name -> column
  // The columns the preset reads, in the order of its list of them, each
  // as its column in the header or -1.
  std::vector<int> preset_column;
  std::vector<std::string> ignored;  // columns that feed no field
};

// Takes "Field=Column,Field=Column" apart into pairs (appended). False
// with a one-line reason.
bool ParseColumnPairs(const std::string& text, ColumnPairs& pairs,
                      std::string& error);

// The preset of that name: "google", "outlook", "thunderbird", or "" for
// none (the header chooses). False for another name.
bool PresetByName(const std::string& name, Preset& preset);

// Reads the header. preset (a name PresetByName takes) other than ""
// forces that preset; empty chooses one when the header is one of theirs
// (their published column sets, old and new), else the record's own field
// names (any case) name the columns. --map pairs come last and
// win. False with a one-line reason: a --map column the header lacks, a
// field named twice, or no column that feeds a field.
bool MakeColumnMap(const std::vector<std::string>& header,
                   const std::string& preset, const ColumnPairs& pairs,
                   ColumnMap& map, std::string& error);

// The texts of one row (as many fields as the header); not_kept counts
// what a preset's columns give that goes to no field.
FieldTexts RowTexts(const ColumnMap& map, const std::vector<std::string>& row,
                    NotKeptCounts& not_kept);

// Appends each line of text (a street of several lines) to joined as a
// part of its own, parts separated by ", ", empty lines left out. With
// trim, blanks and tabs around a line and a CR ending it go first.
void AddStreetLines(std::string& joined, const std::string& text, bool trim);

// The last and first name of a full name as people write it, "First
// Last" or "Last, First" (one word: the last name); left as they are when
// the full name is empty or only the company's (as programs name the card
// of a firm).
void NamesFromFullName(const std::string& full, const std::string& company,
                       std::string& last, std::string& first);

// The text without the blanks and tabs at its ends.
std::string TrimmedText(const std::string& text);

// "City, Region", or whichever of the two is given.
std::string JoinCityState(const std::string& city, const std::string& region);

// The name a card or entry of the customer goes by (UTF-8): "First
// Last", else the company, else the code.
std::string DisplayName(const CustomerRecord& customer);

// "City, Region" back into its two parts where JoinCityState would join
// them to the same text again; else all of it is the city.
void SplitCityState(const std::string& city_state, std::string& city,
                    std::string& region);

// A number of another kind (a mobile) goes to business when that is
// empty, else to home when that is; false when neither had room.
bool PlaceExtraPhone(std::string& business, std::string& home,
                     const std::string& extra);

// "google", "outlook", "thunderbird", or "" for none.
const char* PresetName(Preset preset);

// The field of that name (any case), or -1.
int FieldByName(const std::string& name);
