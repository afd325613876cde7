#include "tool/contacts/ldif.h"

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/cp437.h"
#include "tool/contacts/text_input.h"

namespace {

constexpr size_t kFoldAt = 76;  // bytes a line may hold before its LF

// --- reading ---------------------------------------------------------------

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The attributes an entry's customer is made of, and those it counts or
// looks at, by their names and the aliases of RFC 4519 (lower case).
struct Attribute {
  const char* name;
  const char* canonical;
};
constexpr Attribute kAttributes[] = {
    {"dn", "dn"},
    {"cn", "cn"},
    {"commonname", "cn"},
    {"sn", "sn"},
    {"surname", "sn"},
    {"givenname", "givenname"},
    {"gn", "givenname"},
    {"o", "o"},
    {"organizationname", "o"},
    {"street", "street"},
    {"streetaddress", "street"},
    {"l", "l"},
    {"localityname", "l"},
    {"st", "st"},
    {"stateorprovincename", "st"},
    {"postalcode", "postalcode"},
    {"telephonenumber", "telephonenumber"},
    {"homephone", "homephone"},
    {"hometelephonenumber", "homephone"},
    {"mobile", "mobile"},
    {"mobiletelephonenumber", "mobile"},
    {"description", "description"},
    {"ruvbasecustcode", "ruvbasecustcode"},
    {"ruvbasedate", "ruvbasedate"},
    {"ruvbaseattn", "ruvbaseattn"},
    {"changetype", "changetype"},
    {"objectclass", "objectclass"},
    {"mail", "mail"},
    {"c", "c"},
    {"co", "c"},
    {"countryname", "c"},
};

// The canonical name of an attribute the reader keeps, or empty.
std::string KeptAttribute(std::string_view name) {
  const std::string lower = LowerCase(name.substr(0, name.find(';')));
  for (const Attribute& a : kAttributes) {
    if (lower == a.name) return a.canonical;
  }
  return "";
}

// Object classes of entries that are no person's (a mailing list, a
// directory's branches).
bool IsStructureClass(const std::string& object_class) {
  for (const char* c :
       {"groupofnames", "groupofuniquenames", "organizationalunit", "domain",
        "dcobject", "mozillaabpersonobsolete", "mozillaablistobsolete"}) {
    if (LowerCase(object_class) == c) return true;
  }
  return false;
}

bool IsBase64(std::string_view text) {
  for (const char c : text) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9');
    if (!letter && c != '+' && c != '/' && c != '=') return false;
  }
  return text.size() % 4 == 0;
}

std::string DecodeBase64(const std::string& text) {
  gsize size = 0;
  guchar* bytes = g_base64_decode(text.c_str(), &size);
  std::string decoded(reinterpret_cast<const char*>(bytes), size);
  g_free(bytes);
  return decoded;
}

// The value of the first attribute type of a DN ("cn=Ada Lovelace,o=x"
// gives "Ada Lovelace" for "cn"), its escapes resolved, or empty.
std::string FirstDnValue(const std::string& dn, const char* type) {
  const size_t equals = dn.find('=');
  if (equals == std::string::npos ||
      LowerCase(TrimmedText(dn.substr(0, equals))) != type) {
    return "";
  }
  std::string value;
  for (size_t i = equals + 1; i < dn.size(); ++i) {
    if (dn[i] == '\\' && i + 1 < dn.size()) {
      value.push_back(dn[++i]);
    } else if (dn[i] == ',' || dn[i] == '+') {
      break;
    } else {
      value.push_back(dn[i]);
    }
  }
  return TrimmedText(value);
}

struct EntryState {
  ContactEntry entry;
  std::string dn, cn, changetype;
  std::optional<std::string> city, region;
  bool structure = false;  // a group's or a branch's entry
  std::string business, home, mobile;
  int64_t phones_dropped = 0;
};

void SetOnce(std::optional<std::string>& field, const std::string& value) {
  if (!field) field = value;
}

void TakePhone(EntryState& e, std::string& slot, const std::string& value) {
  if (slot.empty()) {
    slot = value;
  } else if (!value.empty()) {
    ++e.phones_dropped;
  }
}

// One attribute (its canonical name) of the entry.
void TakeAttribute(EntryState& e, const std::string& name,
                   const std::string& value) {
  FieldTexts& t = e.entry.texts;
  NotKeptCounts& not_kept = e.entry.not_kept;
  if (name == "dn") {
    e.dn = value;
  } else if (name == "cn") {
    if (e.cn.empty()) e.cn = value;
  } else if (name == "sn") {
    SetOnce(t[kFieldLastName], value);
  } else if (name == "givenname") {
    SetOnce(t[kFieldFirstName], value);
  } else if (name == "o") {
    SetOnce(t[kFieldCompany], value);
  } else if (name == "street") {
    std::string street = t[kFieldStreet].value_or("");
    AddStreetLines(street, value, false);
    t[kFieldStreet] = street;
  } else if (name == "l") {
    SetOnce(e.city, value);
  } else if (name == "st") {
    SetOnce(e.region, value);
  } else if (name == "postalcode") {
    SetOnce(t[kFieldZip], value);
  } else if (name == "telephonenumber") {
    TakePhone(e, e.business, value);
  } else if (name == "homephone") {
    TakePhone(e, e.home, value);
  } else if (name == "mobile") {
    TakePhone(e, e.mobile, value);
  } else if (name == "description") {
    SetOnce(t[kFieldComments], value);
  } else if (name == "ruvbasecustcode") {
    SetOnce(t[kFieldCustCode], value);
  } else if (name == "ruvbasedate") {
    SetOnce(t[kFieldDate], value);
  } else if (name == "ruvbaseattn") {
    SetOnce(t[kFieldAttn], value);
  } else if (name == "changetype") {
    e.changetype = LowerCase(TrimmedText(value));
  } else if (name == "objectclass") {
    e.structure = e.structure || IsStructureClass(TrimmedText(value));
  } else if (name == "mail") {
    if (!TrimmedText(value).empty()) ++not_kept[kNotKeptEmail];
  } else if (name == "c") {
    if (!TrimmedText(value).empty()) ++not_kept[kNotKeptCountry];
  }
}

void FinishEntry(EntryState& e) {
  FieldTexts& t = e.entry.texts;
  // A change record's own lines ("replace: sn", "-") are no fault of it:
  // that it is one is.
  if (!e.changetype.empty() && e.changetype != "add") {
    e.entry.fault = "a change record (changetype: " + e.changetype +
                    "), not an address book entry";
  }
  if (e.structure) {
    // Nobody: the import passes it over as empty.
    t = FieldTexts{};
    e.entry.not_kept = {};
    return;
  }
  if (e.city || e.region) {
    t[kFieldCityState] =
        JoinCityState(e.city.value_or(""), e.region.value_or(""));
  }
  // An entry is a whole contact: what it does not say is empty.
  for (const size_t f :
       {kFieldLastName, kFieldFirstName, kFieldCompany, kFieldStreet,
        kFieldCityState, kFieldZip, kFieldComments}) {
    if (!t[f]) t[f] = "";
  }
  // Blanks at the ends of a value are not kept, but in our own entries,
  // which give every text as it is stored.
  const bool own = t[kFieldCustCode].has_value();
  if (!own) {
    for (std::optional<std::string>& text : t) {
      if (text) *text = TrimmedText(*text);
    }
  }
  if (e.cn.empty()) e.cn = FirstDnValue(e.dn, "cn");
  const bool named =
      !t[kFieldLastName]->empty() || !t[kFieldFirstName]->empty();
  if (!named && !(own && e.cn == *t[kFieldCustCode])) {
    NamesFromFullName(e.cn, *t[kFieldCompany], *t[kFieldLastName],
                      *t[kFieldFirstName]);
  }
  std::string business = e.business;
  std::string home = e.home;
  e.entry.not_kept[kNotKeptPhone] += e.phones_dropped;
  if (!PlaceExtraPhone(business, home, e.mobile)) {
    ++e.entry.not_kept[kNotKeptPhone];
  }
  t[kFieldBusPhone] = own ? business : TrimmedText(business);
  t[kFieldHomePhone] = own ? home : TrimmedText(home);
}

// One line of an entry: its attribute taken, or the fault it gives.
void TakeLine(EntryState& e, const std::string& text, bool too_long,
              int64_t number) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) {
    if (e.entry.fault.empty()) {
      e.entry.fault =
          "line " + std::to_string(number) + " is no attribute (NAME: value)";
    }
    return;
  }
  const std::string name =
      KeptAttribute(std::string_view(text).substr(0, colon));
  if (name.empty()) return;  // one the import does not read
  if (too_long) {
    if (e.entry.fault.empty()) {
      e.entry.fault = text.substr(0, colon) + " is longer than " +
                      std::to_string(kMaxLdifLineBytes) + " bytes";
    }
    return;
  }
  const char kind = colon + 1 < text.size() ? text[colon + 1] : '\0';
  const size_t start = kind == ':' || kind == '<' ? colon + 2 : colon + 1;
  const size_t value_start = text.find_first_not_of(' ', start);
  const std::string value =
      value_start == std::string::npos ? "" : text.substr(value_start);
  if (kind == '<') return;  // a value from a URL is not fetched
  if (kind != ':') {
    TakeAttribute(e, name, value);
    return;
  }
  if (!IsBase64(value)) {
    if (e.entry.fault.empty()) {
      e.entry.fault = text.substr(0, colon) + " is not base64";
    }
    return;
  }
  TakeAttribute(e, name, DecodeBase64(value));
}

// --- writing ---------------------------------------------------------------

// Whether the value may stand as it is (RFC 2849's SAFE-STRING, and no
// blank at its end).
bool IsSafeString(const std::string& value) {
  if (value.empty()) return true;
  const char first = value.front();
  if (first == ' ' || first == ':' || first == '<' || value.back() == ' ') {
    return false;
  }
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0 || byte == '\n' || byte == '\r' || byte > 0x7F) return false;
  }
  return true;
}

// Appends "name: value" (or "name:: base64"), folded at kFoldAt bytes,
// and LF.
void AppendAttribute(std::string& out, const std::string& name,
                     const std::string& value) {
  std::string line;
  if (IsSafeString(value)) {
    line = name + ": " + value;
  } else {
    gchar* encoded = g_base64_encode(
        reinterpret_cast<const guchar*>(value.data()), value.size());
    line = name + ":: " + encoded;
    g_free(encoded);
  }
  size_t taken = 0;
  size_t room = kFoldAt;
  while (line.size() - taken > room) {
    out.append(line, taken, room);
    out += "\n ";
    taken += room;
    room = kFoldAt - 1;  // the blank that starts the continuation
  }
  out.append(line, taken, std::string::npos);
  out += "\n";
}

// The value as an attribute value of a DN (RFC 4514 escapes).
std::string DnValue(const std::string& value) {
  std::string escaped;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const bool special =
        std::string_view(",+\"\\<>;=").find(c) != std::string_view::npos;
    const bool edge = (i == 0 && (c == ' ' || c == '#')) ||
                      (i + 1 == value.size() && c == ' ');
    if (special || edge) escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

}  // namespace

bool LooksLikeLdif(std::string_view utf8) {
  size_t at = 0;
  while (at < utf8.size()) {
    size_t end = utf8.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view line = utf8.substr(at, end - at);
    at = end + 1;
    if (TrimmedText(std::string(line)).empty() || line[0] == '#' ||
        line[0] == ' ') {
      continue;  // blank, a comment or its continuation
    }
    const std::string start = LowerCase(line.substr(0, 8));
    return start.rfind("version:", 0) == 0 || start.rfind("dn:", 0) == 0;
  }
  return false;
}

// A logical line: a physical line (ending in LF or CR LF; CR alone and
// CR CR LF are taken too) with the lines after it that begin with a blank,
// that blank left out.
struct LdifReader::Line {
  int64_t number = 0;  // of its first line, 1-based
  std::string text;    // its first kMaxLdifLineBytes bytes
  bool too_long = false;
};

LdifReader::LdifReader(TextInput& input) : input_(input) {}

bool LdifReader::ReadLine(Line& line) {
  line = Line{};
  line.number = line_ + 1;
  if (!ReadTextLine(input_, kMaxLdifLineBytes, line.text, line.too_long)) {
    return false;
  }
  ++line_;
  for (std::string_view next = input_.Ahead(1); !next.empty() && next[0] == ' ';
       next = input_.Ahead(1)) {
    input_.Advance(1);
    ++line_;
    ReadTextLine(input_, kMaxLdifLineBytes, line.text, line.too_long);
  }
  return true;
}

LdifResult LdifReader::Next(ContactEntry& entry, std::string& error) {
  bool open = false;
  EntryState state;
  Line line;
  while (ReadLine(line)) {
    if (!line.text.empty() && line.text[0] == '#') continue;  // a comment
    if (line.text.empty() && !line.too_long) {
      if (!open) continue;
      FinishEntry(state);
      entry = state.entry;
      return LdifResult::kEntry;
    }
    // The version line before the first entry is none of its own.
    if (!open && LowerCase(line.text.substr(0, 8)) == "version:") continue;
    if (!open) {
      open = true;
      state = EntryState{};
      state.entry.line = line.number;
    }
    TakeLine(state, line.text, line.too_long, line.number);
  }
  if (input_.Failed()) {
    error = input_.Error();
    return LdifResult::kBroken;
  }
  if (!open) return LdifResult::kEnd;
  FinishEntry(state);
  entry = state.entry;
  return LdifResult::kEntry;
}

void AppendLdifEntry(std::string& out, const CustomerRecord& c) {
  const auto utf8 = [](const std::string& cp437) {
    return platform::Cp437ToUtf8(cp437);
  };
  const std::string code = utf8(c.CustCode);
  const std::string last = utf8(c.LastName);
  const std::string first = utf8(c.FirstName);
  out += "\n";
  AppendAttribute(out, "dn", "uid=" + DnValue(code) + ",ou=customers");
  for (const char* object_class :
       {"top", "person", "organizationalPerson", "inetOrgPerson"}) {
    AppendAttribute(out, "objectClass", object_class);
  }
  AppendAttribute(out, "uid", code);
  AppendAttribute(out, "cn", DisplayName(c));
  std::string city;
  std::string region;
  SplitCityState(utf8(c.CityState), city, region);
  const std::pair<const char*, std::string> texts[] = {
      {"sn", last},
      {"givenName", first},
      {"o", utf8(c.Company)},
      {"street", utf8(c.Street)},
      {"l", city},
      {"st", region},
      {"postalCode", utf8(c.Zip)},
      {"telephoneNumber", utf8(c.BusPhone)},
      {"homePhone", utf8(c.HomePhone)},
      {"description", utf8(c.Comments)},
  };
  for (const auto& [name, text] : texts) {
    if (!text.empty()) AppendAttribute(out, name, text);
  }
  AppendAttribute(out, "ruvbaseCustCode", code);
  if (!c.Date.empty()) AppendAttribute(out, "ruvbaseDate", utf8(c.Date));
  AppendAttribute(out, "ruvbaseAttn", utf8(c.Attn));
}
