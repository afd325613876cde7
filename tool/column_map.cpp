/*
 * Maps a contact table's header onto the text fields of a customer record and turns each row into
 * those texts. MakeColumnMap runs once for the header: it indexes the column names, settles on a
 * preset, applies the Field=Column pairs and lists the unread columns in map.ignored. RowTexts
 * then runs for a row, letting the preset's reader fill the texts before the columns in map.column
 * overwrite them. Column names are stored trimmed and in upper case, so a lookup in map.by_name
 * has to pass its name through UpperCase first.
 */
#include "tool/column_map.h"

#include <initializer_list>
#include <string>

#include "base/text.h"
#include "customer/customer_record.h"

namespace {

// Strips blanks and tabs only; line ends stay and are left to AddStreetLines. The npos test must
// come first, as substr throws on a start past the end. For " ab " start is 1 and the last kept
// position 2, so the length is 2 - 1 + 1 = 2.
std::string Trimmed(const std::string& s) {
  const size_t start = s.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  return s.substr(start, s.find_last_not_of(" \t") - start + 1);
}

// The keys of by_name are in upper case, so callers may write the names in their usual spelling.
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
  // A first and a last name alone decide nothing, since the second Google test below asks for the
  // same two; a further column has to settle it. A header that satisfies both tests is taken as
  // Outlook because this one runs first.
  if (HasAll(map, {"First Name", "Last Name"}) &&
      HasAny(map, {"Business Street", "Home Street", "Business Phone",
                   "Home Phone", "Mobile Phone", "E-mail Address"})) {
    return Preset::kOutlook;
  }
  if (HasAll(map, {"Given Name", "Family Name"})) return Preset::kGoogle;
  if (HasAll(map, {"First Name", "Last Name"}) &&
      HasAny(map, {"Organization Name", "Labels", "Phone 1 - Value",
                   "Address 1 - Street", "E-mail 1 - Value"})) {
    return Preset::kGoogle;
  }
  // With kNone, MakeColumnMap matches the header against the record's own field names instead.
  return Preset::kNone;
}

// The columns a preset reads (the others are reported as ignored).
bool PresetReads(Preset preset, const std::string& upper_name) {
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  const auto starts = [&](const char* prefix) {
    return upper_name.rfind(prefix, 0) == 0;
  };
  if (preset == Preset::kGoogle) {
    for (const char* n :
         {"GIVEN NAME", "FIRST NAME", "FAMILY NAME", "LAST NAME",
          "ORGANIZATION 1 - NAME", "ORGANIZATION NAME", "NOTES"}) {
      if (upper_name == n) return true;
    }
    // The type and label of an address feed nothing, so they count as ignored: "ADDRESS 1 - CITY"
    // is read, "ADDRESS 1 - TYPE" is not. A phone's type and label are read, because GoogleTexts
    // picks the slot by them.
    return (starts("ADDRESS ") &&
            upper_name.find(" - TYPE") == std::string::npos &&
            upper_name.find(" - LABEL") == std::string::npos) ||
           starts("PHONE ");
  }
  for (const char* n :
       {"FIRST NAME", "LAST NAME", "COMPANY", "NOTES", "BUSINESS PHONE",
        "BUSINESS PHONE 2", "HOME PHONE", "HOME PHONE 2", "MOBILE PHONE"}) {
    if (upper_name == n) return true;
  }
  for (const char* block : {"BUSINESS ", "HOME ", "OTHER "}) {
    if (!starts(block)) continue;
    // "BUSINESS STREET 2" leaves "STREET 2", which must equal a part exactly. The country is not
    // among the parts: OutlookTexts looks at it but stores it in no field.
    const std::string rest = upper_name.substr(std::string(block).size());
    for (const char* part : {"STREET", "STREET 2", "STREET 3", "CITY", "STATE",
                             "POSTAL CODE", "ADDRESS PO BOX"}) {
      if (rest == part) return true;
    }
  }
  return false;
}

// Looks a row's texts up by column name.
struct RowLookup {
  // Both members are references, so a lookup must not outlive the map and the row it was built
  // from.
  const ColumnMap& map;
  const std::vector<std::string>& row;

  // An absent column, a row shorter than the header and a blank cell all give "", so the readers
  // need no checks of their own.
  std::string Get(const std::string& name) const {
    const auto it = map.by_name.find(UpperCase(name));
    if (it == map.by_name.end() || it->second >= row.size()) return "";
    return Trimmed(row[it->second]);
  }
  // The first of the names that the row fills.
  std::string First(std::initializer_list<const char*> names) const {
    // The order of the names is their priority; a later one counts only when those before it are
    // blank.
    for (const char* n : names) {
      std::string v = Get(n);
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

// The mobile number has no field of its own and is kept apart until PutAddressAndPhones finds it a
// place.
struct Phones {
  std::string business;
  std::string home;
  std::string mobile;
};

// The phones come by value because PlaceExtraPhone writes into them. With only a home number set,
// the mobile ends up as the business phone.
void PutAddressAndPhones(FieldTexts& texts, const Address& a, Phones p) {
  // A mobile goes where no other number is.
  PlaceExtraPhone(p.business, p.home, p.mobile);
  texts[kFieldStreet] = a.street;
  texts[kFieldCityState] = a.city_state;
  texts[kFieldZip] = a.zip;
  texts[kFieldBusPhone] = p.business;
  texts[kFieldHomePhone] = p.home;
}

constexpr int kNumberedBlocks = 9;  // "Address 1 - ..." to "Address 9 - ..."

// Takes the first address block that holds any text and, for each kind of phone, the first number
// of that kind.
void GoogleTexts(const RowLookup& r, FieldTexts& texts) {
  texts[kFieldFirstName] = r.First({"Given Name", "First Name"});
  texts[kFieldLastName] = r.First({"Family Name", "Last Name"});
  texts[kFieldCompany] =
      r.First({"Organization 1 - Name", "Organization Name"});
  texts[kFieldComments] = r.Get("Notes");
  Address address;
  for (int n = 1; n <= kNumberedBlocks; ++n) {
    const std::string p = "Address " + std::to_string(n) + " - ";
    const std::string street = r.Get(p + "Street");
    const std::string extended = r.Get(p + "Extended Address");
    const std::string po_box = r.Get(p + "PO Box");
    const std::string city = r.Get(p + "City");
    const std::string region = r.Get(p + "Region");
    const std::string zip = r.Get(p + "Postal Code");
    const std::string formatted = r.Get(p + "Formatted");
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
    if (address.street.empty() && address.city_state.empty() &&
        address.zip.empty()) {
      // Only the formatted address: its first line as the street, its
      // second as the city.
      const size_t line = formatted.find('\n');
      // Without a line end, line is npos and the whole text becomes the street.
      AddStreetLines(address.street, formatted.substr(0, line), true);
      if (line != std::string::npos) {
        // For "1 Elm\nSalem\nUSA" line is 5 and next is 11, so 11 - 5 - 1 = 5 characters are
        // taken: "Salem". Lines after the second are not used.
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
    const std::string p = "Phone " + std::to_string(n) + " - ";
    std::string value = r.Get(p + "Value");
    value = Trimmed(value.substr(0, value.find(" ::: ")));  // the first one
    if (value.empty()) continue;
    // The temporary strings behind the c_str pointers live until the end of this statement, which
    // is long enough for First to read them.
    std::string type =
        UpperCase(r.First({(p + "Type").c_str(), (p + "Label").c_str()}));
    // Drops a leading marker, so "* WORK" is matched as "WORK".
    if (type.rfind("* ", 0) == 0) type = type.substr(2);
    // Stays null for a type that is not listed below, and such a number is not placed.
    std::string* slot = nullptr;
    if (type == "WORK" || type == "BUSINESS" || type == "MAIN") {
      slot = &phones.business;
    } else if (type == "HOME") {
      slot = &phones.home;
    } else if (type == "MOBILE" || type == "CELL") {
      slot = &phones.mobile;
    }
    // A slot that is already filled is kept, so the lowest block number of a kind wins.
    if (slot != nullptr && slot->empty()) *slot = value;
  }
  PutAddressAndPhones(texts, address, phones);
}

// Fills the texts from the Outlook columns. All address parts come from one block; parts of two
// blocks are never mixed.
void OutlookTexts(const RowLookup& r, FieldTexts& texts) {
  texts[kFieldFirstName] = r.Get("First Name");
  texts[kFieldLastName] = r.Get("Last Name");
  texts[kFieldCompany] = r.Get("Company");
  texts[kFieldComments] = r.Get("Notes");
  Address address;
  // The business address when any of its fields is set, else home, else
  // other.
  for (const std::string block : {"Business ", "Home ", "Other "}) {
    const std::string street = r.Get(block + "Street");
    const std::string street2 = r.Get(block + "Street 2");
    const std::string street3 = r.Get(block + "Street 3");
    const std::string po_box = r.Get(block + "Address PO Box");
    const std::string city = r.Get(block + "City");
    const std::string state = r.Get(block + "State");
    const std::string zip = r.Get(block + "Postal Code");
    // The country only helps to tell whether the block is set. A business block with nothing but a
    // country still ends the search before the home one.
    const std::string country = r.First(
        {(block + "Country/Region").c_str(), (block + "Country").c_str()});
    if (AllEmpty({&street, &street2, &street3, &po_box, &city, &state, &zip,
                  &country})) {
      continue;
    }
    // Blank parts add nothing, so no stray commas appear: "12 Main St" and "Suite 4" give "12 Main
    // St, Suite 4".
    AddStreetLines(address.street, street, true);
    AddStreetLines(address.street, street2, true);
    AddStreetLines(address.street, street3, true);
    AddStreetLines(address.street, po_box, true);
    address.city_state = JoinCityState(city, state);
    address.zip = zip;
    break;
  }
  Phones phones;
  phones.business = r.First({"Business Phone", "Business Phone 2"});
  phones.home = r.First({"Home Phone", "Home Phone 2"});
  phones.mobile = r.Get("Mobile Phone");
  PutAddressAndPhones(texts, address, phones);
}

}  // namespace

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
      line = Trimmed(line);
      if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    if (!line.empty()) {
      if (!joined.empty()) joined += ", ";
      joined += line;
    }
    start = end + 1;
  }
}

// The separator is written only between two filled parts, so neither part alone gets a comma.
std::string JoinCityState(const std::string& city, const std::string& region) {
  if (city.empty()) return region;
  if (region.empty()) return city;
  return city + ", " + region;
}

// Tries business, then home, and never overwrites a number; with both taken, extra is not stored.
void PlaceExtraPhone(std::string& business, std::string& home,
                     const std::string& extra) {
  if (extra.empty()) return;
  if (business.empty()) {
    business = extra;
  } else if (home.empty()) {
    home = extra;
  }
}

// PresetByName compares against these spellings, so changing one changes what it accepts.
const char* PresetName(Preset preset) {
  switch (preset) {
    case Preset::kGoogle:
      return "google";
    case Preset::kOutlook:
      return "outlook";
    case Preset::kNone:
      break;
  }
  return "";
}

// The match is case-sensitive, and preset is left untouched when nothing matches. A new preset has
// to be added to this list as well.
bool PresetByName(const std::string& name, Preset& preset) {
  for (const Preset p : {Preset::kNone, Preset::kGoogle, Preset::kOutlook}) {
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
        Trimmed(pair.substr(0, equals)).empty() ||
        Trimmed(pair.substr(equals + 1)).empty()) {
      error = "--map takes Field=Column pairs separated by commas, not \"" +
              pair + "\"";
      return false;
    }
    const std::string field = Trimmed(pair.substr(0, equals));
    // Checked here because MakeColumnMap uses the result of FieldByName as an index without
    // testing it.
    if (FieldByName(field) < 0) {
      error = "--map: \"" + field + "\" is not a field of the record";
      return false;
    }
    pairs.emplace_back(field, Trimmed(pair.substr(equals + 1)));
    start = end + 1;
  }
  return true;
}

bool MakeColumnMap(const std::vector<std::string>& header,
                   const std::string& preset, const ColumnPairs& pairs,
                   ColumnMap& map, std::string& error) {
  map = ColumnMap{};
  // -1 means no column; 0 could not, as it is the first column's index.
  map.column.fill(-1);
  for (size_t c = 0; c < header.size(); ++c) {
    // emplace keeps an entry that is already there, so of two columns with the same name the first
    // is found.
    map.by_name.emplace(UpperCase(Trimmed(header[c])), c);
  }
  // The command line refuses another name before any file is read.
  if (!PresetByName(preset, map.preset) || map.preset == Preset::kNone) {
    map.preset = PresetOfHeader(map);
  }
  std::vector<bool> used(header.size(), false);
  if (map.preset == Preset::kNone) {
    for (size_t c = 0; c < header.size(); ++c) {
      const int field = FieldByName(Trimmed(header[c]));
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
    for (size_t c = 0; c < header.size(); ++c) {
      // Preset columns are only marked here and not put into map.column; the reader finds them by
      // name for each row.
      used[c] = PresetReads(map.preset, UpperCase(Trimmed(header[c])));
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
    if (!used[c]) map.ignored.push_back(header[c]);
  }
  return true;
}

// The preset's reader runs first so that a mapped column, even a blank one, replaces its text.
// Mapped cells are copied untrimmed, and a row too short for a column leaves that field as it was.
FieldTexts RowTexts(const ColumnMap& map, const std::vector<std::string>& row) {
  FieldTexts texts;
  const RowLookup lookup{map, row};
  if (map.preset == Preset::kGoogle) GoogleTexts(lookup, texts);
  if (map.preset == Preset::kOutlook) OutlookTexts(lookup, texts);
  for (size_t f = 0; f < kEntryFields; ++f) {
    const int c = map.column[f];
    if (c >= 0 && static_cast<size_t>(c) < row.size()) {
      texts[f] = row[static_cast<size_t>(c)];
    }
  }
  return texts;
}
