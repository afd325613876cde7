/*
 * Maps a contact export's header onto the text fields of a customer record, turns rows into those
 * texts and counts what the record cannot keep. Each preset has a list of column names, and the
 * enums and index functions beside it must follow that list's order. MakeColumnMap resolves the
 * list against the header once into map.preset_column; RowTexts then has the preset's reader ask
 * for cells by their place in the list, and the columns in map.column overwrite the result. The
 * counts are added to and not reset here, so a caller can total them over many rows. DisplayName
 * and SplitCityState serve the other direction, from a record's texts outwards.
 */
#include "tool/contacts/column_map.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "base/text.h"
#include "customer/state/customer_record.h"
#include "platform/cp437.h"

namespace {

// The keys of by_name are in upper case, so the names passed in may keep their usual spelling.
bool HasAll(const ColumnMap& map, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (map.by_name.count(UpperCase(n)) == 0) return false;
  }
  return true;
}

bool HasAny(const ColumnMap& map, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (map.by_name.count(UpperCase(n)) != 0) return true;
  }
  return false;
}

// The preset whose export the header is, by columns only that export has.
Preset PresetOfHeader(const ColumnMap& map) {
  // Thunderbird's columns have names that Outlook's have too ("Home
  // Phone"): its own are tried first.
  if (HasAll(map, {"Display Name", "Primary Email"}) &&
      HasAny(map, {"Work ZipCode", "Home ZipCode", "Screen Name",
                   "Mobile Number"})) {
    return Preset::kThunderbird;
  }
  // The first and last name also occur in the second Google test below, so a further column has to
  // decide. This test runs first and wins when a header satisfies both.
  if (HasAll(map, {"First Name", "Last Name"}) &&
      HasAny(map, {"Business Street", "Home Street", "Business Phone",
                   "Home Phone", "Mobile Phone", "E-mail Address"})) {
    return Preset::kOutlook;
  }
  // These two names together are enough and need no further column.
  if (HasAll(map, {"Given Name", "Family Name"})) return Preset::kGoogle;
  if (HasAll(map, {"First Name", "Last Name"}) &&
      HasAny(map, {"Organization Name", "Labels", "Phone 1 - Value",
                   "Address 1 - Street", "E-mail 1 - Value"})) {
    return Preset::kGoogle;
  }
  // The shorter Outlook-style files of other mail programs: one "Name",
  // an address in one field.
  if (HasAll(map, {"Name"}) &&
      HasAny(map, {"Business Address", "Home Address", "E-mail Address",
                   "Business Phone", "Home Phone", "Mobile Phone"})) {
    // Tested last, so that a header with separate name columns is first tried against the fuller
    // layouts. "Name" alone is not enough, and such a header falls through to kNone.
    return Preset::kOutlook;
  }
  // With kNone, MakeColumnMap matches the header against the record's own field names.
  return Preset::kNone;
}

// --- the columns the presets read -----------------------------------------
// Each preset's list below is every column its reader looks at: the reader
// asks for a column by its place in the list, MakeColumnMap resolves the
// names against the header once (ColumnMap::preset_column), and the
// columns of the list that feed a field are the ones not reported as
// ignored.

struct PresetColumn {
  // Compared in upper case with the header, so only the wording has to agree, not the case.
  std::string name;
  bool feeds = true;  // false: only looked at, its text goes to no field
};

constexpr int kNumberedBlocks = 9;  // "Address 1 - ..." to "Address 9 - ..."

// Google: the single columns, then the numbered address blocks, then the
// numbered phones.
enum GoogleColumn : size_t {
  // The order must be that of the first names in GoogleColumns; a name inserted in only one of the
  // two places shifts the columns after it.
  kGoogleGivenName,
  kGoogleFirstName,
  kGoogleFamilyName,
  kGoogleLastName,
  kGoogleOrganization1,
  kGoogleOrganizationName,
  kGoogleNotes,
  kGoogleAdditionalName,
  kGoogleMiddleName,
  // Not a column but the number of those above, 9, which is also the place where the first address
  // block starts.
  kGoogleSingles,
};
// The order in which GoogleColumns adds the parts of a block, with the country last. A block takes
// 8 places.
enum GoogleAddressPart : size_t {
  kGoogleStreet,
  kGoogleExtended,
  kGooglePoBox,
  kGoogleCity,
  kGoogleRegion,
  kGoogleZip,
  kGoogleFormatted,
  kGoogleCountry,
  kGoogleAddressParts,
};
// The order of the inner phone list in GoogleColumns; a block takes 3 places.
enum GooglePhonePart : size_t {
  kGooglePhoneValue,
  kGooglePhoneType,
  kGooglePhoneLabel,
  kGooglePhoneParts,
};

// The e-mails follow the singles, the addresses and the phones: 9 + 9 * 8 + 9 * 3 = 108 is the
// place of block 1, and block 9 is at 116, the end of the list.
size_t GoogleEmail(int block) {
  return kGoogleSingles + kNumberedBlocks * kGoogleAddressParts +
         kNumberedBlocks * kGooglePhoneParts + static_cast<size_t>(block - 1);
}

// Blocks count from 1, as in the column names. The city of block 2 is at 9 + 1 * 8 + 3 = 20.
size_t GoogleAddress(int block, size_t part) {
  return kGoogleSingles + static_cast<size_t>(block - 1) * kGoogleAddressParts +
         part;
}

// The phones start at 9 + 72 = 81, so the type of phone 2 is at 81 + 1 * 3 + 1 = 85.
size_t GooglePhone(int block, size_t part) {
  return kGoogleSingles + kNumberedBlocks * kGoogleAddressParts +
         static_cast<size_t>(block - 1) * kGooglePhoneParts + part;
}

// Builds the list in exactly the order that the enums and the three index functions above assume.
// The entries marked false are looked at only to count them, so MakeColumnMap still reports those
// columns as ignored.
std::vector<PresetColumn> GoogleColumns() {
  std::vector<PresetColumn> columns = {{"Given Name"},
                                       {"First Name"},
                                       {"Family Name"},
                                       {"Last Name"},
                                       {"Organization 1 - Name"},
                                       {"Organization Name"},
                                       {"Notes"},
                                       {"Additional Name", false},
                                       {"Middle Name", false}};
  for (int n = 1; n <= kNumberedBlocks; ++n) {
    for (const char* part : {"Street", "Extended Address", "PO Box", "City",
                             "Region", "Postal Code", "Formatted"}) {
      columns.push_back({"Address " + std::to_string(n) + " - " + part});
    }
    // Added outside the inner loop because it feeds no field; it must stay the last part of the
    // block to match kGoogleCountry.
    columns.push_back({"Address " + std::to_string(n) + " - Country", false});
  }
  for (int n = 1; n <= kNumberedBlocks; ++n) {
    for (const char* part : {"Value", "Type", "Label"}) {
      columns.push_back({"Phone " + std::to_string(n) + " - " + part});
    }
  }
  for (int n = 1; n <= kNumberedBlocks; ++n) {
    columns.push_back({"E-mail " + std::to_string(n) + " - Value", false});
  }
  return columns;
}

// Outlook: the single columns, then the address blocks (business, home,
// other).
enum OutlookColumn : size_t {
  // Same order as the first names in OutlookColumns; kOutlookSingles comes out as 14, the place of
  // the first address block.
  kOutlookFirstName,
  kOutlookLastName,
  kOutlookCompany,
  kOutlookNotes,
  kOutlookBusinessPhone,
  kOutlookBusinessPhone2,
  kOutlookHomePhone,
  kOutlookHomePhone2,
  kOutlookMobilePhone,
  kOutlookMiddleName,
  kOutlookEmail,
  kOutlookEmail2,
  kOutlookEmail3,
  kOutlookName,  // the whole name, when there is no first and last
  kOutlookSingles,
};
// Same order as the parts added for each block in OutlookColumns; a block takes 10 places.
enum OutlookAddressPart : size_t {
  kOutlookStreet,
  kOutlookStreet2,
  kOutlookStreet3,
  kOutlookPoBox,
  kOutlookCity,
  kOutlookState,
  kOutlookZip,
  kOutlookCountryRegion,  // the country only tells whether the block is set
  kOutlookCountry,
  kOutlookOneField,  // the whole address in one field
  kOutlookAddressParts,
};
// Must equal the number of block names in OutlookColumns, since OutlookTexts loops up to it.
constexpr int kOutlookBlocks = 3;

// Blocks count from 0 here, unlike Google's: 0 is business, 1 home, 2 other. The home city is at
// 14 + 1 * 10 + 4 = 28.
size_t OutlookAddress(int block, size_t part) {
  return kOutlookSingles + static_cast<size_t>(block) * kOutlookAddressParts +
         part;
}

// The order of the blocks is also their priority, as OutlookTexts takes the first one that is set.
std::vector<PresetColumn> OutlookColumns() {
  std::vector<PresetColumn> columns = {{"First Name"},
                                       {"Last Name"},
                                       {"Company"},
                                       {"Notes"},
                                       {"Business Phone"},
                                       {"Business Phone 2"},
                                       {"Home Phone"},
                                       {"Home Phone 2"},
                                       {"Mobile Phone"},
                                       {"Middle Name", false},
                                       {"E-mail Address", false},
                                       {"E-mail 2 Address", false},
                                       {"E-mail 3 Address", false},
                                       {"Name"}};
  for (const std::string block : {"Business ", "Home ", "Other "}) {
    for (const char* part : {"Street", "Street 2", "Street 3", "Address PO Box",
                             "City", "State", "Postal Code"}) {
      columns.push_back({block + part});
    }
    // The two country names and the one-field address follow the plain parts in the order of
    // OutlookAddressPart.
    columns.push_back({block + "Country/Region", false});
    columns.push_back({block + "Country", false});
    columns.push_back({block + "Address"});
  }
  return columns;
}

// Thunderbird: the single columns, then the address blocks (work, home).
enum ThunderbirdColumn : size_t {
  // Same order as the first names in ThunderbirdColumns; kThunderbirdSingles comes out as 10.
  kThunderbirdFirstName,
  kThunderbirdLastName,
  kThunderbirdDisplayName,
  kThunderbirdOrganization,
  kThunderbirdNotes,
  kThunderbirdWorkPhone,
  kThunderbirdHomePhone,
  kThunderbirdMobile,
  kThunderbirdEmail,
  kThunderbirdEmail2,
  kThunderbirdSingles,
};
// Same order as the parts added for each block in ThunderbirdColumns; a block takes 6 places.
enum ThunderbirdAddressPart : size_t {
  kThunderbirdStreet,
  kThunderbirdStreet2,
  kThunderbirdCity,
  kThunderbirdState,
  kThunderbirdZip,
  kThunderbirdCountry,  // it only tells whether the block is set
  kThunderbirdAddressParts,
};
constexpr int kThunderbirdBlocks = 2;

// Block 0 is work and block 1 home, so the home zip is at 10 + 1 * 6 + 4 = 20.
size_t ThunderbirdAddress(int block, size_t part) {
  return kThunderbirdSingles +
         static_cast<size_t>(block) * kThunderbirdAddressParts + part;
}

std::vector<PresetColumn> ThunderbirdColumns() {
  std::vector<PresetColumn> columns = {{"First Name"},
                                       {"Last Name"},
                                       {"Display Name"},
                                       {"Organization"},
                                       {"Notes"},
                                       {"Work Phone"},
                                       {"Home Phone"},
                                       {"Mobile Number"},
                                       {"Primary Email", false},
                                       {"Secondary Email", false}};
  // Here "Address" is the first street line, not a whole address in one field as in the Outlook
  // list.
  for (const std::string block : {"Work ", "Home "}) {
    for (const char* part :
         {"Address", "Address 2", "City", "State", "ZipCode"}) {
      columns.push_back({block + part});
    }
    columns.push_back({block + "Country", false});
  }
  return columns;
}

// A new preset needs its list here, or preset_column stays empty and the reader's lookups run past
// its end.
std::vector<PresetColumn> PresetColumns(Preset preset) {
  if (preset == Preset::kGoogle) return GoogleColumns();
  if (preset == Preset::kOutlook) return OutlookColumns();
  if (preset == Preset::kThunderbird) return ThunderbirdColumns();
  return {};
}

// Looks a row's texts up by their place in the preset's list.
struct RowLookup {
  // References only, so a lookup must not outlive the map and the row. The map must have been made
  // for the preset whose places are asked for, since Get does not check them against the list's
  // size.
  const ColumnMap& map;
  const std::vector<std::string>& row;

  // Goes from the place in the preset's list to the header's column and then to the cell. A column
  // that the header lacks (-1), a short row and a blank cell all give "".
  std::string Get(size_t column) const {
    const int c = map.preset_column[column];
    if (c < 0 || static_cast<size_t>(c) >= row.size()) return "";
    return TrimmedText(row[static_cast<size_t>(c)]);
  }
  // The first of the columns that the row fills.
  std::string First(std::initializer_list<size_t> columns) const {
    // The order of the columns is their priority; a later one counts only when those before it are
    // blank.
    for (const size_t c : columns) {
      std::string v = Get(c);
      if (!v.empty()) return v;
    }
    return "";
  }
};

// Takes pointers so that the list does not copy the strings.
bool AllEmpty(std::initializer_list<const std::string*> parts) {
  for (const std::string* p : parts) {
    if (!p->empty()) return false;
  }
  return true;
}

// The one address that goes into the record; street holds its lines joined by ", ".
struct Address {
  std::string street;
  std::string city_state;
  std::string zip;
};

// The mobile number has no field of its own and waits here until PutAddressAndPhones finds it a
// place.
struct Phones {
  std::string business;
  std::string home;
  std::string mobile;
};

// Counts each of the columns that the row fills.
void CountFilled(const RowLookup& r, std::initializer_list<size_t> columns,
                 size_t kind, NotKeptCounts& not_kept) {
  // Get trims, so a cell of blanks only does not count. Two filled e-mail columns in a row add 2,
  // not 1.
  for (const size_t c : columns) {
    if (!r.Get(c).empty()) ++not_kept[kind];
  }
}

// The address of one block of columns: its street lines joined, "City,
// ST" and the zip; its country counted, as no field keeps it.
Address BlockAddress(std::initializer_list<const std::string*> street_lines,
                     const std::string& city, const std::string& state,
                     const std::string& zip, const std::string& country,
                     NotKeptCounts& not_kept) {
  Address address;
  // The order of the list is the order within the street; blank lines add nothing.
  for (const std::string* line : street_lines) {
    AddStreetLines(address.street, *line, true);
  }
  address.city_state = JoinCityState(city, state);
  address.zip = zip;
  if (!country.empty()) ++not_kept[kNotKeptCountry];
  return address;
}

// The phones come by value because PlaceExtraPhone writes into them.
void PutAddressAndPhones(FieldTexts& texts, const Address& a, Phones p,
                         NotKeptCounts& not_kept) {
  // A mobile goes where no other number is.
  if (!PlaceExtraPhone(p.business, p.home, p.mobile)) {
    // Reached only when there is a mobile number and both fields are taken.
    ++not_kept[kNotKeptPhone];
  }
  texts[kFieldStreet] = a.street;
  texts[kFieldCityState] = a.city_state;
  texts[kFieldZip] = a.zip;
  texts[kFieldBusPhone] = p.business;
  texts[kFieldHomePhone] = p.home;
}

// Reads one row of a Google export. Names, company and notes come from the single columns, the
// address from the first block that is set, and the phones from all blocks, with whatever finds no
// field added to not_kept.
void GoogleTexts(const RowLookup& r, FieldTexts& texts,
                 NotKeptCounts& not_kept) {
  CountFilled(r, {kGoogleAdditionalName, kGoogleMiddleName}, kNotKeptMiddleName,
              not_kept);
  // No field takes an e-mail, so the filled ones of all blocks are counted.
  for (int n = 1; n <= kNumberedBlocks; ++n) {
    CountFilled(r, {GoogleEmail(n)}, kNotKeptEmail, not_kept);
  }
  texts[kFieldFirstName] = r.First({kGoogleGivenName, kGoogleFirstName});
  texts[kFieldLastName] = r.First({kGoogleFamilyName, kGoogleLastName});
  texts[kFieldCompany] =
      r.First({kGoogleOrganization1, kGoogleOrganizationName});
  texts[kFieldComments] = r.Get(kGoogleNotes);
  Address address;
  for (int n = 1; n <= kNumberedBlocks; ++n) {
    const std::string street = r.Get(GoogleAddress(n, kGoogleStreet));
    const std::string extended = r.Get(GoogleAddress(n, kGoogleExtended));
    const std::string po_box = r.Get(GoogleAddress(n, kGooglePoBox));
    const std::string city = r.Get(GoogleAddress(n, kGoogleCity));
    const std::string region = r.Get(GoogleAddress(n, kGoogleRegion));
    const std::string zip = r.Get(GoogleAddress(n, kGoogleZip));
    const std::string formatted = r.Get(GoogleAddress(n, kGoogleFormatted));
    // The formatted text is part of the test so that a block holding nothing else still reaches
    // the fallback below.
    if (AllEmpty(
            {&street, &extended, &po_box, &city, &region, &zip, &formatted})) {
      continue;
    }
    AddStreetLines(address.street, street, true);
    AddStreetLines(address.street, extended, true);
    AddStreetLines(address.street, po_box, true);
    address.city_state = JoinCityState(city, region);
    address.zip = zip;
    // Runs for the chosen block only, as the loop ends with it.
    CountFilled(r, {GoogleAddress(n, kGoogleCountry)}, kNotKeptCountry,
                not_kept);
    if (address.street.empty() && address.city_state.empty() &&
        address.zip.empty()) {
      // Only the formatted address: its first line as the street, its
      // second as the city.
      const size_t line = formatted.find('\n');
      // Without a line end, line is npos and the whole text becomes the street.
      AddStreetLines(address.street, formatted.substr(0, line), true);
      if (line != std::string::npos) {
        // For "5 Oak Rd\nBoise\nUSA" line is 8 and next is 14, so 14 - 8 - 1 = 5 characters are
        // taken: "Boise".
        const size_t next = formatted.find('\n', line + 1);
        AddStreetLines(address.city_state,
                       formatted.substr(line + 1, next == std::string::npos
                                                      ? std::string::npos
                                                      : next - line - 1),
                       true);
      }
    }
    break;
  }
  Phones phones;
  for (int n = 1; n <= kNumberedBlocks; ++n) {
    std::string value = r.Get(GooglePhone(n, kGooglePhoneValue));
    // The first of the values; the others are not kept.
    for (size_t at = value.find(" ::: "); at != std::string::npos;
         at = value.find(" ::: ", at + 1)) {
      // Each separator stands for one more number: "111 ::: 222 ::: 333" adds 2, and "111" is what
      // goes on.
      ++not_kept[kNotKeptPhone];
    }
    // Without a separator find gives npos and the whole value is kept.
    value = TrimmedText(value.substr(0, value.find(" ::: ")));
    if (value.empty()) continue;
    // The label stands in when the type is blank or the header has no such column.
    std::string type = UpperCase(r.First(
        {GooglePhone(n, kGooglePhoneType), GooglePhone(n, kGooglePhoneLabel)}));
    // Drops a leading marker, so "* WORK" is matched as "WORK".
    if (type.rfind("* ", 0) == 0) type = type.substr(2);
    // Stays null for a type not listed below; the number is then counted instead of placed.
    std::string* slot = nullptr;
    if (type == "WORK" || type == "BUSINESS" || type == "MAIN") {
      slot = &phones.business;
    } else if (type == "HOME") {
      slot = &phones.home;
    } else if (type == "MOBILE" || type == "CELL") {
      slot = &phones.mobile;
    }
    // The first number of a kind keeps its slot. A second home number, or one of another type,
    // goes to the count.
    if (slot != nullptr && slot->empty()) {
      *slot = value;
    } else {
      ++not_kept[kNotKeptPhone];
    }
  }
  PutAddressAndPhones(texts, address, phones, not_kept);
}

// Whether the word holds a digit (a postal code does).
bool HasDigit(const std::string& word) {
  // One digit anywhere is enough, so both words of a code such as "K1A 0B1" pass.
  return word.find_first_of("0123456789") != std::string::npos;
}

// The last line of an address, "City, ST 12345" (or "12345 City"), into
// the city and region and the postal code: the words that hold a digit at
// its end, else at its start.
void SplitCityLine(const std::string& line, std::string& city_state,
                   std::string& zip) {
  std::vector<std::string> words;
  // Splits at blanks; skipping to the next non-blank first means that a run of blanks makes no
  // empty words.
  for (size_t at = 0; at < line.size();) {
    const size_t start = line.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  size_t first = 0;  // the city's words are [first, last)
  size_t last = words.size();
  while (last > 0 && HasDigit(words[last - 1])) --last;
  // Nothing was taken from the end, so the code may stand in front. "Salem, OR 97301" stops with
  // last at 2 of 3 words and skips this; "10115 Berlin" leaves last at 2 of 2, and first moves to
  // 1.
  if (last == words.size()) {
    while (first < words.size() && HasDigit(words[first])) ++first;
  }
  const auto joined = [&words](size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) text += (i > from ? " " : "") + words[i];
    return text;
  };
  // Only one of the two ends can have given words: last below the count means the end, otherwise
  // the first words are the code, or nothing when first is 0.
  zip = last < words.size() ? joined(last, words.size()) : joined(0, first);
  city_state = joined(first, last);
  // Removes the comma that stood before the code: "Salem, 97301" leaves "Salem," and then "Salem".
  while (!city_state.empty() &&
         (city_state.back() == ',' || city_state.back() == ' ')) {
    city_state.pop_back();
  }
}

// An address in one field, its lines: the last line gives the city, the
// region and the postal code, the ones before it the street; a last line
// of no digit after two others is the country. One line is the street.
Address SplitOneFieldAddress(const std::string& text, NotKeptCounts& not_kept) {
  // Collects the filled lines first, since the rules below go by how many there are. "12 Main
  // St\nSalem, OR 97301\nUSA" gives the street "12 Main St", "Salem, OR" and "97301", with the
  // country counted.
  std::vector<std::string> lines;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = TrimmedText(text.substr(start, end - start));
    // Trimmed a second time because a blank may stand before the carriage return.
    if (!line.empty() && line.back() == '\r')
      line = TrimmedText(line.substr(0, line.size() - 1));
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  Address address;
  // At least three lines are required, so that in "1 Elm St\nSalem" the last line is still the
  // city. A comma marks a line such as "Salem, OR" as city and region, not a country.
  if (lines.size() >= 3 && !HasDigit(lines.back()) &&
      lines.back().find(',') == std::string::npos) {
    ++not_kept[kNotKeptCountry];
    lines.pop_back();
  }
  if (lines.size() >= 2) {
    SplitCityLine(lines.back(), address.city_state, address.zip);
    // Taken off so that the city line does not appear in the street as well.
    lines.pop_back();
  }
  for (const std::string& line : lines) {
    AddStreetLines(address.street, line, true);
  }
  return address;
}

// Reads one row of an Outlook export, or of a shorter file with one "Name" and one-field
// addresses. Separate columns are preferred, and the combined ones are used only when the separate
// ones are blank.
void OutlookTexts(const RowLookup& r, FieldTexts& texts,
                  NotKeptCounts& not_kept) {
  CountFilled(r, {kOutlookMiddleName}, kNotKeptMiddleName, not_kept);
  CountFilled(r, {kOutlookEmail, kOutlookEmail2, kOutlookEmail3}, kNotKeptEmail,
              not_kept);
  // Held in local strings because NamesFromFullName may write both before they go into the texts.
  std::string first = r.Get(kOutlookFirstName);
  std::string last = r.Get(kOutlookLastName);
  texts[kFieldCompany] = r.Get(kOutlookCompany);
  if (first.empty() && last.empty()) {
    // The company must already be in texts here, as it is dereferenced for the comparison. Note
    // the argument order: last comes before first.
    NamesFromFullName(r.Get(kOutlookName), *texts[kFieldCompany], last, first);
  }
  texts[kFieldFirstName] = first;
  texts[kFieldLastName] = last;
  texts[kFieldComments] = r.Get(kOutlookNotes);
  Address address;
  // The business address when any of its fields is set, else home, else
  // other.
  for (int b = 0; b < kOutlookBlocks; ++b) {
    const std::string street = r.Get(OutlookAddress(b, kOutlookStreet));
    const std::string street2 = r.Get(OutlookAddress(b, kOutlookStreet2));
    const std::string street3 = r.Get(OutlookAddress(b, kOutlookStreet3));
    const std::string po_box = r.Get(OutlookAddress(b, kOutlookPoBox));
    const std::string city = r.Get(OutlookAddress(b, kOutlookCity));
    const std::string state = r.Get(OutlookAddress(b, kOutlookState));
    const std::string zip = r.Get(OutlookAddress(b, kOutlookZip));
    const std::string country =
        r.First({OutlookAddress(b, kOutlookCountryRegion),
                 OutlookAddress(b, kOutlookCountry)});
    const std::string one_field = r.Get(OutlookAddress(b, kOutlookOneField));
    // The one-field address is left out of this test, so it is looked at only when the separate
    // parts of the same block are blank.
    if (AllEmpty({&street, &street2, &street3, &po_box, &city, &state, &zip,
                  &country})) {
      if (one_field.empty()) continue;
      address = SplitOneFieldAddress(one_field, not_kept);
      break;
    }
    // Also taken when only the country is set; the address is then empty and the country counted.
    address = BlockAddress({&street, &street2, &street3, &po_box}, city, state,
                           zip, country, not_kept);
    break;
  }
  Phones phones;
  phones.business = r.First({kOutlookBusinessPhone, kOutlookBusinessPhone2});
  phones.home = r.First({kOutlookHomePhone, kOutlookHomePhone2});
  phones.mobile = r.Get(kOutlookMobilePhone);
  // A second number of a kind when the first is there.
  if (!r.Get(kOutlookBusinessPhone).empty()) {
    // With the first number blank, First has already used the second one, so counting it here
    // would report a kept number as lost.
    CountFilled(r, {kOutlookBusinessPhone2}, kNotKeptPhone, not_kept);
  }
  if (!r.Get(kOutlookHomePhone).empty()) {
    CountFilled(r, {kOutlookHomePhone2}, kNotKeptPhone, not_kept);
  }
  PutAddressAndPhones(texts, address, phones, not_kept);
}

// Reads one row of a Thunderbird export. The display name is split only when both name columns are
// blank, so it never replaces a name given in its own column.
void ThunderbirdTexts(const RowLookup& r, FieldTexts& texts,
                      NotKeptCounts& not_kept) {
  CountFilled(r, {kThunderbirdEmail, kThunderbirdEmail2}, kNotKeptEmail,
              not_kept);
  std::string last = r.Get(kThunderbirdLastName);
  std::string first = r.Get(kThunderbirdFirstName);
  const std::string company = r.Get(kThunderbirdOrganization);
  if (last.empty() && first.empty()) {
    NamesFromFullName(r.Get(kThunderbirdDisplayName), company, last, first);
  }
  texts[kFieldLastName] = last;
  texts[kFieldFirstName] = first;
  texts[kFieldCompany] = company;
  texts[kFieldComments] = r.Get(kThunderbirdNotes);
  Address address;
  // The work address when any of its fields is set, else the home one.
  for (int b = 0; b < kThunderbirdBlocks; ++b) {
    const std::string street = r.Get(ThunderbirdAddress(b, kThunderbirdStreet));
    const std::string street2 =
        r.Get(ThunderbirdAddress(b, kThunderbirdStreet2));
    const std::string city = r.Get(ThunderbirdAddress(b, kThunderbirdCity));
    const std::string state = r.Get(ThunderbirdAddress(b, kThunderbirdState));
    const std::string zip = r.Get(ThunderbirdAddress(b, kThunderbirdZip));
    const std::string country =
        r.Get(ThunderbirdAddress(b, kThunderbirdCountry));
    // A block with only a country counts as set and ends the search, so the home address is then
    // not looked at.
    if (AllEmpty({&street, &street2, &city, &state, &zip, &country})) continue;
    address =
        BlockAddress({&street, &street2}, city, state, zip, country, not_kept);
    break;
  }
  Phones phones;
  phones.business = r.Get(kThunderbirdWorkPhone);
  phones.home = r.Get(kThunderbirdHomePhone);
  phones.mobile = r.Get(kThunderbirdMobile);
  PutAddressAndPhones(texts, address, phones, not_kept);
}

}  // namespace

// Splits a whole name into last and first. Both are left as they were when the name is blank or
// equals the company, so a firm's entry does not get its own name as a person's.
void NamesFromFullName(const std::string& full, const std::string& company,
                       std::string& last, std::string& first) {
  const std::string name = TrimmedText(full);
  if (name.empty() || name == company) return;
  // "Doe, Jane" gives the last name "Doe" and the first name "Jane"; the split is at the first
  // comma.
  const size_t comma = name.find(',');
  if (comma != std::string::npos) {
    last = TrimmedText(name.substr(0, comma));
    first = TrimmedText(name.substr(comma + 1));
    return;
  }
  // Without a comma the last word is the last name: "Mary Ann Doe" gives "Mary Ann" and "Doe". A
  // single word becomes the last name and clears the first.
  const size_t blank = name.find_last_of(' ');
  if (blank == std::string::npos) {
    last = name;
    first.clear();
  } else {
    first = TrimmedText(name.substr(0, blank));
    last = name.substr(blank + 1);
  }
}

// Appends the filled lines of text to joined, so that repeated calls build up one street: "a\n\nb"
// gives "a, b". With trim false the lines keep their outer blanks and any carriage return.
void AddStreetLines(std::string& joined, const std::string& text, bool trim) {
  size_t start = 0;
  // The end of the text closes the last line, and start = end + 1 then passes size() and stops the
  // loop. An empty text runs once and adds nothing.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (trim) {
      line = TrimmedText(line);
      if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    if (!line.empty()) {
      if (!joined.empty()) joined += ", ";
      joined += line;
    }
    start = end + 1;
  }
}

// Strips blanks and tabs only, not line ends. The npos test must come first, as substr throws on a
// start past the end.
std::string TrimmedText(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The separator is written only between two filled parts; SplitCityState looks for the same ", ".
std::string JoinCityState(const std::string& city, const std::string& region) {
  if (city.empty()) return region;
  if (region.empty()) return city;
  return city + ", " + region;
}

// Joins first and last name with a blank only when both are there, then falls back to the company
// and at last to the customer code. The record's texts are CP437 and the result is UTF-8, so each
// part is converted before joining.
std::string DisplayName(const CustomerRecord& customer) {
  const std::string last = platform::Cp437ToUtf8(customer.LastName);
  std::string full = platform::Cp437ToUtf8(customer.FirstName);
  if (!full.empty() && !last.empty()) full += " ";
  full += last;
  if (full.empty()) full = platform::Cp437ToUtf8(customer.Company);
  if (full.empty()) full = platform::Cp437ToUtf8(customer.CustCode);
  return full;
}

// Undoes JoinCityState: joining the two results gives city_state again. The last ", " splits, so
// "Salem, OR" gives "Salem" and "OR". When nothing stands before or after it, or a blank follows,
// the whole text stays in city. city must not be the same string as city_state, because it is
// written before the region is cut out.
void SplitCityState(const std::string& city_state, std::string& city,
                    std::string& region) {
  const size_t comma = city_state.rfind(", ");
  if (comma != std::string::npos && comma > 0 &&
      comma + 2 < city_state.size() && city_state[comma + 2] != ' ') {
    city = city_state.substr(0, comma);
    region = city_state.substr(comma + 2);
  } else {
    city = city_state;
    region.clear();
  }
}

// Tries business, then home, and never overwrites a number. False means that extra found no place
// and the caller should count it; an empty extra gives true, as nothing is lost.
bool PlaceExtraPhone(std::string& business, std::string& home,
                     const std::string& extra) {
  if (extra.empty()) return true;
  if (business.empty()) {
    business = extra;
  } else if (home.empty()) {
    home = extra;
  } else {
    return false;
  }
  return true;
}

// Indexed by kind, so the names must stand in the order of the kNotKept constants. A kind out of
// range gives "" and does not read past the array.
const char* NotKeptName(size_t kind) {
  static constexpr const char* kNames[kNotKeptKinds] = {
      "country", "e-mail", "middle name", "phone", "format characters"};
  return kind < kNotKeptKinds ? kNames[kind] : "";
}

// PresetByName compares against these spellings, so changing one changes what it accepts.
const char* PresetName(Preset preset) {
  switch (preset) {
    case Preset::kGoogle:
      return "google";
    case Preset::kOutlook:
      return "outlook";
    case Preset::kThunderbird:
      return "thunderbird";
    case Preset::kNone:
      break;
  }
  return "";
}

// The match is case-sensitive, and preset is left untouched when nothing matches. A new preset has
// to be added to this list as well.
bool PresetByName(const std::string& name, Preset& preset) {
  for (const Preset p : {Preset::kNone, Preset::kGoogle, Preset::kOutlook,
                         Preset::kThunderbird}) {
    if (name == PresetName(p)) {
      preset = p;
      return true;
    }
  }
  return false;
}

// Returns the index that both ColumnMap::column and FieldTexts use, or -1 for an unknown name.
// Case does not matter.
int FieldByName(const std::string& name) {
  const auto fields = CustomerTextFields();
  for (size_t i = 0; i < kEntryFields; ++i) {
    if (UpperCase(name) == UpperCase(fields[i].name))
      return static_cast<int>(i);
  }
  return -1;
}

// Appends to pairs, so the pairs before a bad one remain there on failure. The first '=' splits a
// pair, and a later one belongs to the column name. A trailing comma leaves an empty last pair,
// which is refused.
bool ParseColumnPairs(const std::string& text, ColumnPairs& pairs,
                      std::string& error) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    const size_t equals = pair.find('=');
    if (equals == std::string::npos ||
        TrimmedText(pair.substr(0, equals)).empty() ||
        TrimmedText(pair.substr(equals + 1)).empty()) {
      error = "--map takes Field=Column pairs separated by commas, not \"" +
              pair + "\"";
      return false;
    }
    const std::string field = TrimmedText(pair.substr(0, equals));
    // Checked here because MakeColumnMap uses the result of FieldByName as an index without
    // testing it.
    if (FieldByName(field) < 0) {
      error = "--map: \"" + field + "\" is not a field of the record";
      return false;
    }
    pairs.emplace_back(field, TrimmedText(pair.substr(equals + 1)));
    start = end + 1;
  }
  return true;
}

// Builds the map in a fixed order: the name index first, as detecting the preset needs it, then
// the automatic matching, then the pairs, and last the ignored columns. On failure error is set
// and map is left partly filled.
bool MakeColumnMap(const std::vector<std::string>& header,
                   const std::string& preset, const ColumnPairs& pairs,
                   ColumnMap& map, std::string& error) {
  map = ColumnMap{};
  // -1 means no column; 0 could not, as it is the first column's index.
  map.column.fill(-1);
  for (size_t c = 0; c < header.size(); ++c) {
    // emplace keeps an entry that is already there, so of two columns with the same name the first
    // is found.
    map.by_name.emplace(UpperCase(TrimmedText(header[c])), c);
  }
  // The command line refuses another name before any file is read.
  if (!PresetByName(preset, map.preset) || map.preset == Preset::kNone) {
    map.preset = PresetOfHeader(map);
  }
  std::vector<bool> used(header.size(), false);
  if (map.preset == Preset::kNone) {
    for (size_t c = 0; c < header.size(); ++c) {
      const int field = FieldByName(TrimmedText(header[c]));
      if (field < 0) continue;
      // Two columns for one field are refused, as nothing tells which one should win.
      if (map.column[static_cast<size_t>(field)] >= 0) {
        error = "the header names the column " + header[c] + " twice";
        return false;
      }
      map.column[static_cast<size_t>(field)] = static_cast<int>(c);
      used[c] = true;
    }
  } else {
    const std::vector<PresetColumn> columns = PresetColumns(map.preset);
    // Sized to the whole list, so that each place the reader asks for exists; columns that the
    // header lacks stay at -1.
    map.preset_column.assign(columns.size(), -1);
    for (size_t i = 0; i < columns.size(); ++i) {
      const auto it = map.by_name.find(UpperCase(columns[i].name));
      if (it == map.by_name.end()) continue;
      map.preset_column[i] = static_cast<int>(it->second);
      // A column that is only looked at stays unmarked and so ends up in map.ignored, although the
      // reader does use its place.
      if (columns[i].feeds) used[it->second] = true;
    }
  }
  // Pairs come after the automatic matching so that they override it; of two pairs for one field
  // the later wins.
  for (const auto& [field, column] : pairs) {
    const auto it = map.by_name.find(UpperCase(column));
    if (it == map.by_name.end()) {
      error = "--map: the header has no column \"" + column + "\"";
      return false;
    }
    map.column[static_cast<size_t>(FieldByName(field))] =
        static_cast<int>(it->second);
    used[it->second] = true;
  }
  // A preset is enough by itself. Without one, at least one field must have a column, or each row
  // would come out empty.
  bool any = map.preset != Preset::kNone;
  for (const int c : map.column) any = any || c >= 0;
  if (!any) {
    std::string names;
    for (size_t i = 0; i < kEntryFields; ++i) {
      if (i > 0) names += ", ";
      names += CustomerTextFields()[i].name;
    }
    error =
        "no column of the header is a field of the record (the fields "
        "are " +
        names + "; --map Field=Column names others)";
    return false;
  }
  for (size_t c = 0; c < header.size(); ++c) {
    // Keeps the header's own spelling, not the trimmed upper-case key.
    if (!used[c]) map.ignored.push_back(header[c]);
  }
  return true;
}

// The preset's reader runs first so that a mapped column, even a blank one, replaces its text.
// With kNone no reader runs, and not_kept stays as it was passed in.
FieldTexts RowTexts(const ColumnMap& map, const std::vector<std::string>& row,
                    NotKeptCounts& not_kept) {
  FieldTexts texts;
  const RowLookup lookup{map, row};
  if (map.preset == Preset::kGoogle) GoogleTexts(lookup, texts, not_kept);
  if (map.preset == Preset::kOutlook) OutlookTexts(lookup, texts, not_kept);
  if (map.preset == Preset::kThunderbird) {
    ThunderbirdTexts(lookup, texts, not_kept);
  }
  for (size_t f = 0; f < kEntryFields; ++f) {
    const int c = map.column[f];
    // A row may be shorter than the header; the field then keeps what the reader gave it. Mapped
    // cells are copied untrimmed, unlike the reader's.
    if (c >= 0 && static_cast<size_t>(c) < row.size()) {
      texts[f] = row[static_cast<size_t>(c)];
    }
  }
  return texts;
}
