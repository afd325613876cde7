// Who a command takes: the key range of an order (--order, --from, --to),
// the field filters (--where, repeatable), the dates (--since, --before)
// and --count, all of which must hold. Export, labels and list read their
// options into one Selection and walk the data base once with it, each
// customer read once and tested as it goes by.
//
//   --where FIELD=TEXT   the field is TEXT        FIELD!=TEXT  it is not
//   --where FIELD~TEXT   it contains TEXT         FIELD!~TEXT  it does not
//   --where FIELD^TEXT   it begins with TEXT      FIELD!^TEXT  it does not
//
// FIELD is a field name of the record in any case (CustCode ... Attn);
// field and TEXT are compared folded (FoldForMatching: upper case, no
// accents, blanks squeezed and trimmed). --since DATE takes that day and
// later, --before DATE the days before it; the Date field and DATE read as
// MM/DD/YYYY or YYYY-MM-DD, and a customer whose Date reads as no date is
// left out (and counted) when either is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "tool/cli/options.h"
#include "tool/files/read_walk.h"

enum class FieldTest { kEqual, kContains, kBegins };

// One --where: the field, the test, whether it is turned round (!=, !~,
// !^) and the text folded.
struct FieldFilter {
  std::string CustomerRecord::*member = nullptr;
  FieldTest test = FieldTest::kEqual;
  bool negated = false;
  std::string folded;
};

struct Selection {
  Order order = Order::kCode;
  OrderRange range;
  std::vector<FieldFilter> filters;
  // Days as YYYYMMDD numbers; 0 when not given.
  int32_t since = 0;
  int32_t before = 0;
  bool count = false;  // --count: nothing written, the number said
  // Whether anything narrows the data base down (a range, a filter or a
  // date): a whole export of an empty data base is no selection of nobody.
  bool Narrows() const {
    return range.has_from || range.has_to || !filters.empty() || since != 0 ||
           before != 0;
  }
};

// The options of a selection, to go into a command's option table.
constexpr ToolOption kSelectionOptions[] = {
    {"order", 0, true},  {"from", 0, true},  {"to", 0, true},
    {"where", 0, true},  {"since", 0, true}, {"before", 0, true},
    {"count", 0, false},
};

// The command's own options followed by those of the selection.
template <size_t N>
constexpr auto WithSelectionOptions(const ToolOption (&own)[N]) {
  constexpr size_t kShared = std::size(kSelectionOptions);
  std::array<ToolOption, N + kShared> all{};
  for (size_t i = 0; i < N; ++i) all[i] = own[i];
  for (size_t i = 0; i < kShared; ++i) all[N + i] = kSelectionOptions[i];
  return all;
}

// The lines of --help that tell the selection's options.
extern const char kSelectionHelp[];

// One --where text (UTF-8) as a filter; false with a one-line reason.
bool ParseFieldFilter(const std::string& utf8, FieldFilter& filter,
                      std::string& error);

// A date as MM/DD/YYYY or YYYY-MM-DD (one-digit months and days too,
// blanks around it ignored), a real day of the calendar: its YYYYMMDD
// number, else 0.
int32_t ReadDate(std::string_view text);

// Reads the selection's options from the parsed command line. kRunCommand,
// or the status of a bad use (reported: one line, exit 2).
int ReadSelection(const CommandSyntax& syntax, const CommandLine& line,
                  Selection& selection);

// Whether the filters and dates take the customer (the key range is the
// walk's); undated is set when only its Date, reading as no date, kept it
// out.
bool Takes(const Selection& selection, const CustomerRecord& customer,
           bool& undated);

struct SelectionCounts {
  int64_t chosen = 0;   // customers handed to visit
  int64_t undated = 0;  // left out for a Date that reads as no date
};

// Walks the key range of the selection (WalkCustomers) and hands each
// customer it takes to visit. The result and error as WalkCustomers'; a
// note of the customers left out as undated goes to standard error.
bool WalkSelection(ReadOnlyDataBase& base, const Selection& selection,
                   const std::function<void(const CustomerRecord& customer,
                                            int32_t record_number)>& visit,
                   SelectionCounts& counts, WalkCounts& walk_counts,
                   std::string& error);

// Says on standard error that nobody was chosen; returns the exit status
// of a selection of nobody (1).
int NobodyChosen();
