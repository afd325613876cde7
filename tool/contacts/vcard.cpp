#include "tool/contacts/vcard.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/cp437.h"
#include "tool/contacts/text_encoding.h"
#include "tool/contacts/text_input.h"

namespace {

constexpr size_t kFoldAt = 75;  // octets a line may hold, CR LF aside

// --- reading ---------------------------------------------------------------

struct Property {
  std::string name;                // upper case, without a group
  std::vector<std::string> types;  // upper case: WORK, HOME, CELL, ...
  bool quoted_printable = false;
  std::string charset;  // 2.1: the value's encoding, if named
  std::string value;    // as it stands, escapes kept
};

// Splits "group.NAME;PARAM=x;TYPE=a,b:value"; false when there is no ':'.
bool ParseProperty(const std::string& line, Property& p) {
  p = Property{};
  size_t colon = std::string::npos;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string::npos) return false;
  p.value = line.substr(colon + 1);
  std::vector<std::string> parts;
  std::string part;
  quoted = false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == ';' && !quoted) {
      parts.push_back(part);
      part.clear();
      continue;
    }
    part.push_back(c);
  }
  parts.push_back(part);
  p.name = UpperCase(parts[0].substr(parts[0].find('.') + 1));
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string param = UpperCase(parts[i]);
    const size_t equals = param.find('=');
    const std::string key =
        equals == std::string::npos ? "TYPE" : param.substr(0, equals);
    const std::string values =
        equals == std::string::npos ? param : param.substr(equals + 1);
    if (key == "CHARSET") {
      p.charset = values;
    } else if (key == "ENCODING") {
      p.quoted_printable = values == "QUOTED-PRINTABLE";
    } else if (key == "TYPE") {
      size_t s = 0;
      while (s <= values.size()) {
        size_t e = values.find(',', s);
        if (e == std::string::npos) e = values.size();
        p.types.push_back(values.substr(s, e - s));
        s = e + 1;
      }
    } else if (equals == std::string::npos && param == "QUOTED-PRINTABLE") {
      p.quoted_printable = true;
    }
  }
  return true;
}

// The properties a card's customer is made of.
bool IsKept(const std::string& name) {
  for (const char* kept :
       {"N", "FN", "ORG", "NOTE", "ADR", "TEL", "X-RUVBASE-CODE",
        "X-RUVBASE-DATE", "X-RUVBASE-ATTN"}) {
    if (name == kept) return true;
  }
  return false;
}

bool HasType(const Property& p, const char* type) {
  for (const std::string& t : p.types) {
    if (t == type) return true;
  }
  return false;
}

std::string DecodeQuotedPrintable(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    unsigned byte = 0;
    const char* hex = value.data() + i + 1;
    if (value[i] == '=' && i + 2 < value.size() &&
        std::from_chars(hex, hex + 2, byte, 16).ptr == hex + 2) {
      out.push_back(static_cast<char>(byte));
      i += 2;
    } else {
      out.push_back(value[i]);
    }
  }
  return out;
}

// The components of a structured value (split at unescaped ';'), each
// with its escapes resolved.
std::vector<std::string> Components(const std::string& value) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      parts.back().push_back(next == 'n' || next == 'N' ? '\n' : next);
    } else if (c == ';') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  return parts;
}

std::string Component(const std::vector<std::string>& parts, size_t i) {
  return i < parts.size() ? parts[i] : "";
}

struct CardState {
  VcardEntry entry;
  std::string fn;
  int address_rank = 0;  // 3 work, 2 home, 1 other, 0 none yet
  std::string business, home, mobile, other_phone;
  std::string country;         // of the address taken
  int64_t phones_dropped = 0;  // a second number of a kind
};

void TakeProperty(CardState& card, const Property& p) {
  FieldTexts& t = card.entry.texts;
  std::string value =
      p.quoted_printable ? DecodeQuotedPrintable(p.value) : p.value;
  // A 2.1 card may name another encoding than UTF-8 for a value.
  std::string converted;
  std::string ignored;
  if (!p.charset.empty() && KnownEncoding(p.charset) &&
      DecodeToUtf8(value, p.charset, converted, ignored)) {
    value = std::move(converted);
  }
  const std::vector<std::string> parts = Components(value);
  if (p.name == "N") {
    t[kFieldLastName] = Component(parts, 0);
    t[kFieldFirstName] = Component(parts, 1);
    if (!Component(parts, 2).empty()) {
      ++card.entry.not_kept[kNotKeptMiddleName];
    }
  } else if (p.name == "EMAIL") {
    if (!Component(parts, 0).empty()) ++card.entry.not_kept[kNotKeptEmail];
  } else if (p.name == "FN") {
    card.fn = Component(parts, 0);
  } else if (p.name == "ORG") {
    // The first ORG is the company (some programs add the department's).
    if (!t[kFieldCompany]) t[kFieldCompany] = Component(parts, 0);
  } else if (p.name == "NOTE") {
    // A note is one text: its ';' are the note's own.
    std::string note;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) note += ";";
      note += parts[i];
    }
    t[kFieldComments] = note;
  } else if (p.name == "ADR") {
    const int rank = HasType(p, "WORK") ? 3 : HasType(p, "HOME") ? 2 : 1;
    if (rank <= card.address_rank) return;
    card.address_rank = rank;
    std::string street;
    AddStreetLines(street, Component(parts, 2), false);
    AddStreetLines(street, Component(parts, 1), false);
    AddStreetLines(street, Component(parts, 0), false);
    const std::string city = Component(parts, 3);
    const std::string region = Component(parts, 4);
    t[kFieldStreet] = street;
    t[kFieldCityState] = JoinCityState(city, region);
    t[kFieldZip] = Component(parts, 5);
    card.country = Component(parts, 6);
  } else if (p.name == "TEL") {
    if (HasType(p, "FAX") || HasType(p, "PAGER")) return;
    std::string number = Component(parts, 0);
    if (number.rfind("tel:", 0) == 0) number = number.substr(4);
    std::string* slot = &card.other_phone;
    if (HasType(p, "WORK")) {
      slot = &card.business;
    } else if (HasType(p, "HOME")) {
      slot = &card.home;
    } else if (HasType(p, "CELL")) {
      slot = &card.mobile;
    }
    if (slot->empty()) {
      *slot = number;
    } else if (!number.empty()) {
      ++card.phones_dropped;
    }
  } else if (p.name == "X-RUVBASE-CODE") {
    t[kFieldCustCode] = Component(parts, 0);
  } else if (p.name == "X-RUVBASE-DATE") {
    t[kFieldDate] = Component(parts, 0);
  } else if (p.name == "X-RUVBASE-ATTN") {
    t[kFieldAttn] = Component(parts, 0);
  }
}

void FinishCard(CardState& card) {
  FieldTexts& t = card.entry.texts;
  // Blanks at the ends of a value (a folded line's own blank, as 2.1
  // writers fold before one) are not kept, but in our own cards, which
  // give every text as it is stored.
  if (!t[kFieldCustCode]) {
    for (std::optional<std::string>& text : t) {
      if (text) *text = TrimmedText(*text);
    }
    card.fn = TrimmedText(card.fn);
  }
  // A card is a whole contact: what it does not say is empty.
  for (const size_t f :
       {kFieldLastName, kFieldFirstName, kFieldCompany, kFieldStreet,
        kFieldCityState, kFieldZip, kFieldComments}) {
    if (!t[f]) t[f] = "";
  }
  // The names from FN when N gives none (phones write "N:;;;;"), unless FN
  // is only the company or the code standing in for a name.
  const bool named =
      !t[kFieldLastName]->empty() || !t[kFieldFirstName]->empty();
  const bool fn_is_code = t[kFieldCustCode] && card.fn == *t[kFieldCustCode];
  if (!named && !fn_is_code) {
    NamesFromFullName(card.fn, *t[kFieldCompany], *t[kFieldLastName],
                      *t[kFieldFirstName]);
  }
  std::string business = card.business;
  std::string home = card.home;
  NotKeptCounts& not_kept = card.entry.not_kept;
  not_kept[kNotKeptPhone] += card.phones_dropped;
  for (const std::string* extra : {&card.mobile, &card.other_phone}) {
    if (!PlaceExtraPhone(business, home, *extra)) ++not_kept[kNotKeptPhone];
  }
  if (!card.country.empty()) ++not_kept[kNotKeptCountry];
  t[kFieldBusPhone] = business;
  t[kFieldHomePhone] = home;
}

// --- writing ---------------------------------------------------------------

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == ';' || c == ',') out.push_back('\\');
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// Appends the line, folded at kFoldAt octets without cutting a UTF-8
// character, and CR LF.
void AppendFolded(std::string& out, const std::string& line) {
  size_t taken = 0;
  size_t room = kFoldAt;
  while (line.size() - taken > room) {
    size_t cut = taken + room;
    while (cut > taken &&
           (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
      --cut;
    }
    out.append(line, taken, cut - taken);
    out += "\r\n ";
    taken = cut;
    room = kFoldAt - 1;  // the blank that starts the continuation
  }
  out.append(line, taken, std::string::npos);
  out += "\r\n";
}

}  // namespace

bool LooksLikeVcard(std::string_view utf8) {
  const size_t start = utf8.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos &&
         UpperCase(utf8.substr(start, 11)) == "BEGIN:VCARD";
}

// A logical line. A physical line ends at CR LF, LF, CR alone or CR CR LF;
// a line that begins with a blank or tab continues the one before, as does
// the line after a quoted-printable value that ends in '=', and (as phones
// read the LABEL parameters of 2.1) a line break inside a parameter's
// quotes, which stays in the parameter.
struct VcardReader::Line {
  int64_t number = 0;  // of its first line, 1-based
  std::string text;    // its first kMaxVcardLineBytes bytes
  bool too_long = false;
};

VcardReader::VcardReader(TextInput& input) : input_(input) {}

namespace {

// Whether the line stops inside a quoted parameter: a quote opened before
// any colon outside quotes, and not closed.
bool InOpenParameter(const std::string& text) {
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == ':' && !quoted) return false;
  }
  return quoted;
}

// Whether the text begins a card's first or last line (which a parameter
// left open does not run into).
bool StartsCardBoundary(std::string_view text) {
  const std::string start = UpperCase(text.substr(0, 10));
  return start.rfind("BEGIN:", 0) == 0 || start.rfind("END:", 0) == 0;
}

}  // namespace

bool VcardReader::ReadLine(Line& line) {
  line = Line{};
  if (input_.Ahead(1).empty()) return false;
  line.number = line_ + 1;
  for (;;) {
    ++line_;
    const size_t before = line.text.size();
    ReadTextLine(input_, kMaxVcardLineBytes, line.text, line.too_long);
    const char last = line.text.size() > before ? line.text.back() : '\0';
    const bool soft_break =
        last == '=' && UpperCase(line.text.substr(0, line.text.find(':')))
                               .find("QUOTED-PRINTABLE") != std::string::npos;
    if (soft_break && !line.too_long) line.text.pop_back();
    const std::string_view next = input_.Ahead(10);
    if (next.empty()) return true;
    if (!line.too_long && InOpenParameter(line.text) &&
        !StartsCardBoundary(next)) {
      line.text.push_back('\n');
      continue;
    }
    if (!soft_break && next[0] != ' ' && next[0] != '\t') return true;
    if (!soft_break) input_.Advance(1);  // the blank that folds the line
  }
}

VcardResult VcardReader::Next(VcardEntry& entry, std::string& error) {
  bool open = false;
  CardState card;
  Line line;
  while (ReadLine(line)) {
    Property p;
    if (!ParseProperty(line.text, p)) continue;
    if (line.too_long) {
      // A property the import does not keep (a photo) goes past unheld; a
      // kept one that long refuses its card.
      if (open && card.entry.fault.empty() && IsKept(p.name)) {
        card.entry.fault = p.name + " is longer than " +
                           std::to_string(kMaxVcardLineBytes) + " bytes";
      }
      continue;
    }
    const std::string value = UpperCase(p.value);
    if (p.name == "BEGIN" && value == "VCARD") {
      if (open) {
        error = "line " + std::to_string(line.number) +
                ": a card begins inside the card of line " +
                std::to_string(card.entry.line);
        return VcardResult::kBroken;
      }
      open = true;
      card = CardState{};
      card.entry.line = line.number;
    } else if (p.name == "END" && value == "VCARD" && open) {
      FinishCard(card);
      entry = card.entry;
      return VcardResult::kCard;
    } else if (open) {
      TakeProperty(card, p);
    }
  }
  if (input_.Failed()) {
    error = input_.Error();
    return VcardResult::kBroken;
  }
  if (open) {
    error = "the card of line " + std::to_string(card.entry.line) +
            " has no END:VCARD";
    return VcardResult::kBroken;
  }
  return VcardResult::kEnd;
}

void AppendVcard(std::string& out, const CustomerRecord& c) {
  const auto utf8 = [](const std::string& cp437) {
    return platform::Cp437ToUtf8(cp437);
  };
  const std::string last = utf8(c.LastName);
  const std::string first = utf8(c.FirstName);
  AppendFolded(out, "BEGIN:VCARD");
  AppendFolded(out, "VERSION:4.0");
  AppendFolded(out, "FN:" + Escaped(DisplayName(c)));
  AppendFolded(out, "N:" + Escaped(last) + ";" + Escaped(first) + ";;;");
  if (!c.Company.empty()) AppendFolded(out, "ORG:" + Escaped(utf8(c.Company)));
  if (!c.Street.empty() || !c.CityState.empty() || !c.Zip.empty()) {
    std::string city;
    std::string region;
    SplitCityState(utf8(c.CityState), city, region);
    AppendFolded(out, "ADR;TYPE=work:;;" + Escaped(utf8(c.Street)) + ";" +
                          Escaped(city) + ";" + Escaped(region) + ";" +
                          Escaped(utf8(c.Zip)) + ";");
  }
  if (!c.BusPhone.empty()) {
    AppendFolded(out,
                 "TEL;TYPE=work,voice;VALUE=text:" + Escaped(utf8(c.BusPhone)));
  }
  if (!c.HomePhone.empty()) {
    AppendFolded(
        out, "TEL;TYPE=home,voice;VALUE=text:" + Escaped(utf8(c.HomePhone)));
  }
  if (!c.Comments.empty()) {
    AppendFolded(out, "NOTE:" + Escaped(utf8(c.Comments)));
  }
  AppendFolded(out, "X-RUVBASE-CODE:" + Escaped(utf8(c.CustCode)));
  if (!c.Date.empty()) {
    AppendFolded(out, "X-RUVBASE-DATE:" + Escaped(utf8(c.Date)));
  }
  AppendFolded(out, "X-RUVBASE-ATTN:" + Escaped(utf8(c.Attn)));
  AppendFolded(out, "END:VCARD");
}
