/*
 * Turns the selection options of a command line into one Selection, then tests customers against
 * it as a walk brings them by. The text of a filter is folded once when parsed and the stored
 * field when tested, so both sides meet in the same form. Bounds and stored dates both go through
 * ReadDate and are compared as plain numbers. The key range is left to WalkCustomers; Takes
 * decides the rest, and WalkSelection joins the two and keeps the counts.
 */
#include "tool/mailing/selection.h"

#include <cctype>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "tool/contacts/column_map.h"
#include "tool/contacts/customer_identity.h"
#include "tool/contacts/transliterate.h"
#include "tool/files/bound_key.h"
#include "tool/maintenance/check.h"

const char kSelectionHelp[] =
    "      --order ORDER     code (default), name or zip\n"
    "      --from KEY        the first key of the order to take\n"
    "      --to KEY          the last key of the order to take\n"
    "      --where FILTER    FIELD=TEXT (is), FIELD~TEXT (contains),\n"
    "                        FIELD^TEXT (begins with), or !=, !~, !^ (is\n"
    "                        not, ...); FIELD a field name (Comments), in\n"
    "                        any case; compared in upper case, without\n"
    "                        accents, blanks squeezed; repeatable, all hold\n"
    "      --since DATE      a Date of that day or later (MM/DD/YYYY or\n"
    "                        YYYY-MM-DD; customers without one left out)\n"
    "      --before DATE     a Date before that day\n"
    "      --count           writes nothing, says how many are chosen\n";

namespace {

constexpr char kFilterForms[] =
    "--where takes FIELD=TEXT, FIELD~TEXT, FIELD^TEXT, FIELD!=TEXT, "
    "FIELD!~TEXT or FIELD!^TEXT";

// The typed text (UTF-8) as the stored texts are compared: in code page
// 437 as the import brings it there, folded.
std::string FoldedTyped(const std::string& utf8) {
  // The order matters: transliteration works on the UTF-8 text before it is narrowed to code page
  // 437, and folding comes last because Holds folds stored texts, which are already in that code
  // page.
  return FoldForMatching(
      platform::Utf8ToCp437(TransliterateForCp437(utf8).text).text);
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts are needed because a typed name may hold bytes above 127, and std::toupper is
    // undefined for a negative char.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The field names of the record panel (CustCode to Attn), for messages.
std::string FieldNames() {
  std::string names;
  // The same fields that ParseFieldFilter searches, so the message lists just the names it
  // accepts.
  for (const CustomerTextField& field :
       CustomerTextFields().first(kEntryFields)) {
    if (!names.empty()) names += ", ";
    names += field.name;
  }
  return names;
}

bool Holds(const FieldFilter& filter, const CustomerRecord& customer) {
  // With an empty filter text, kEqual holds for a field that folds to nothing, while kContains and
  // kBegins hold for every customer.
  const std::string text = FoldForMatching(customer.*filter.member);
  bool holds = false;
  switch (filter.test) {
    case FieldTest::kEqual:
      holds = text == filter.folded;
      break;
    case FieldTest::kContains:
      holds = text.find(filter.folded) != std::string::npos;
      break;
    case FieldTest::kBegins:
      holds = text.starts_with(filter.folded);
      break;
  }
  // Turns the answer round for a negated filter: a match (true) with negated true gives false.
  return holds != filter.negated;
}

bool LeapYear(int year) {
  // 2000 is a leap year by the last test; 1900 fails both.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Takes up to max_digits digits (at least min_digits) from text at at.
bool TakeNumber(std::string_view text, size_t& at, size_t min_digits,
                size_t max_digits, int& number) {
  size_t digits = 0;
  number = 0;
  // Stops at max_digits and leaves the rest to the next step: of "123/" with at most 2 digits it
  // takes 12, and the TakeChar after it fails on the 3. The limit of 4 digits used here also keeps
  // number from overflowing. Since at moves even when the result is false, a caller has to give up
  // then.
  while (at < text.size() && digits < max_digits &&
         std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
    number = number * 10 + (text[at] - '0');
    ++at;
    ++digits;
  }
  return digits >= min_digits;
}

bool TakeChar(std::string_view text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

// The date bound of an option: its YYYYMMDD number, 0 when not given.
// kRunCommand, or the status of a bad use (reported).
int DateOption(const CommandSyntax& syntax, const CommandLine& line,
               const char* name, int32_t& day) {
  day = 0;
  // ReadDate gives 0 for an unreadable text as well, so the option's presence is tested first;
  // otherwise a mistyped date would pass for no bound.
  if (!HasOption(line, name)) return kRunCommand;
  const std::string text = OptionValue(line, name, "");
  day = ReadDate(text);
  if (day != 0) return kRunCommand;
  return CommandBadUse(syntax, std::string("--") + name +
                                   " takes a date as MM/DD/YYYY or "
                                   "YYYY-MM-DD, not '" +
                                   text + "'");
}

}  // namespace

bool ParseFieldFilter(const std::string& utf8, FieldFilter& filter,
                      std::string& error) {
  // The first operator character ends the name, so the text may hold more of them: "Comments=a=b"
  // looks for "a=b".
  const size_t op = utf8.find_first_of("=~^!");
  if (op == std::string::npos) {
    error = kFilterForms + std::string(", not '") + utf8 + "'";
    return false;
  }
  // Clears member, whose null value below tells that no field matched.
  filter = FieldFilter{};
  size_t text_at = op + 1;
  if (utf8[op] == '!') {
    filter.negated = true;
    // The length is tested before the character is read, so a text ending in "!" is refused like
    // "Zip!5".
    if (text_at >= utf8.size() ||
        std::string_view("=~^").find(utf8[text_at]) == std::string::npos) {
      error = kFilterForms + std::string(", not '") + utf8 + "'";
      return false;
    }
    ++text_at;
  }
  // In both forms text_at is now just past the test character: "Zip=1" has op 3 and text_at 4,
  // "Zip!=1" has op 3 and text_at 5.
  const char test = utf8[text_at - 1];
  filter.test = test == '='   ? FieldTest::kEqual
                : test == '~' ? FieldTest::kContains
                              : FieldTest::kBegins;
  // The name is not trimmed, so a blank before the operator keeps it from matching.
  const std::string_view name = std::string_view(utf8).substr(0, op);
  for (const CustomerTextField& field :
       CustomerTextFields().first(kEntryFields)) {
    if (SameLetters(name, field.name)) filter.member = field.member;
  }
  if (filter.member == nullptr) {
    error = name.empty() ? "--where: give the field before '" +
                               utf8.substr(op, text_at - op) + "'"
                         : "--where: no field " + std::string(name) + " (" +
                               FieldNames() + ")";
    return false;
  }
  filter.folded = FoldedTyped(utf8.substr(text_at));
  return true;
}

int32_t ReadDate(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int year = 0;
  int month = 0;
  int day = 0;
  size_t at = 0;
  // One hyphen anywhere chooses the year-first form, so the mixed "1/2-2020" fails at its
  // four-digit year.
  const bool iso = text.find('-') != std::string_view::npos;
  const bool read =
      iso ? TakeNumber(text, at, 4, 4, year) && TakeChar(text, at, '-') &&
                TakeNumber(text, at, 1, 2, month) && TakeChar(text, at, '-') &&
                TakeNumber(text, at, 1, 2, day)
          : TakeNumber(text, at, 1, 2, month) && TakeChar(text, at, '/') &&
                TakeNumber(text, at, 1, 2, day) && TakeChar(text, at, '/') &&
                TakeNumber(text, at, 4, 4, year);
  // Text left over refuses the date: "2024-01-155" reads day 15 and leaves a 5. The month must be
  // in range before it indexes kDays.
  if (!read || at != text.size() || year < 1 || month < 1 || month > 12) {
    return 0;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  // February has 29 days in 2024 and 28 in 2023.
  const int days = kDays[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
  if (day < 1 || day > days) return 0;
  // With the year in the highest digits, comparing numbers compares days: March 5, 2024 is
  // 20240305. The year is at least 1, so no real date gives 0.
  return year * 10000 + month * 100 + day;
}

int ReadSelection(const CommandSyntax& syntax, const CommandLine& line,
                  Selection& selection) {
  selection = Selection{};
  // The order is read first because BoundKey shapes both bounds by it.
  if (const int s = OrderOption(syntax, line, selection.order);
      s != kRunCommand) {
    return s;
  }
  // The bound is formed even when the option is absent; has_from tells whether it was given.
  selection.range.has_from = HasOption(line, "from");
  selection.range.from =
      BoundKey(selection.order, OptionValue(line, "from", ""));
  selection.range.has_to = HasOption(line, "to");
  selection.range.to = BoundKey(selection.order, OptionValue(line, "to", ""));
  // Goes through the options themselves because --where may be repeated, and each one adds a
  // filter.
  for (const auto& [name, value] : line.options) {
    if (name != "where") continue;
    FieldFilter filter;
    std::string error;
    if (!ParseFieldFilter(value, filter, error)) {
      return CommandBadUse(syntax, error);
    }
    selection.filters.push_back(filter);
  }
  if (const int s = DateOption(syntax, line, "since", selection.since);
      s != kRunCommand) {
    return s;
  }
  if (const int s = DateOption(syntax, line, "before", selection.before);
      s != kRunCommand) {
    return s;
  }
  selection.count = HasOption(line, "count");
  return kRunCommand;
}

bool Takes(const Selection& selection, const CustomerRecord& customer,
           bool& undated) {
  undated = false;
  // Filters come before dates, so a customer they refuse is never reported as undated.
  for (const FieldFilter& filter : selection.filters) {
    if (!Holds(filter, customer)) return false;
  }
  // Without a date bound the Date is not read, and customers lacking one are taken.
  if (selection.since == 0 && selection.before == 0) return true;
  const int32_t day = ReadDate(customer.Date);
  if (day == 0) {
    undated = true;
    return false;
  }
  // The lower bound is included and the upper is not: --since 01/01/2024 --before 02/01/2024 takes
  // January 2024 whole.
  return (selection.since == 0 || day >= selection.since) &&
         (selection.before == 0 || day < selection.before);
}

bool WalkSelection(ReadOnlyDataBase& base, const Selection& selection,
                   const std::function<void(const CustomerRecord& customer,
                                            int32_t record_number)>& visit,
                   SelectionCounts& counts, WalkCounts& walk_counts,
                   std::string& error) {
  counts = SelectionCounts{};
  const bool whole = WalkCustomers(
      base, selection.order, selection.range,
      [&](const CustomerRecord& customer, int32_t record_number) {
        bool undated = false;
        if (Takes(selection, customer, undated)) {
          ++counts.chosen;
          visit(customer, record_number);
        } else if (undated) {
          // Customers refused by a filter, or dated outside the bounds, are counted nowhere here.
          ++counts.undated;
        }
      },
      walk_counts, error);
  // The note waits for a whole walk, since a broken one has counted only part of the range.
  // Customers met before a failure have already been handed to visit.
  if (whole && counts.undated > 0) {
    std::cerr << "ruvbase-tool: " << CustomerCount(counts.undated)
              << " left out: the Date reads as no date\n";
  }
  return whole;
}

int NobodyChosen() {
  // Standard error keeps this line apart from what a command writes to standard output.
  std::cerr << "ruvbase-tool: no customers chosen\n";
  return kExitFaults;
}
