// The customers of a data base who are probably one person, found in one
// walk and a few sorts of compact keys (never by comparing every pair):
//
//   same name and zip  the name key (MakeNameKey) and the zip equal;
//   same phone         7 or more digits equal, in either phone field of
//                      either customer;
//   similar name       last names equal, one edit apart (a letter inserted,
//                      deleted, changed, or two neighbours swapped) or of
//                      one Soundex code, with the same street or the same
//                      zip, and first names equal or one the initial of
//                      the other;
//   same address       (with households) the same street and zip.
//
// Texts are compared folded as the import's identity rule folds them
// (FoldForMatching); an empty key (no last name, no zip, fewer than 7
// digits, no first name for the similar names) matches nothing. A group
// holds every customer linked to another of it by its reason, so "J." can
// join John and Jane Smith. A group whose customers all stand in a group
// of a stronger reason is not given again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "customer/state/customer_record.h"
#include "tool/files/read_walk.h"

// The reasons, strongest first: the order of the report.
enum class DuplicateReason {
  kSameNameAndZip,
  kSamePhone,
  kSimilarName,
  kSameAddress,
};

// "same name and zip", "same phone", "similar name", "same address".
const char* DuplicateReasonText(DuplicateReason reason);

// True when b is made from a by one letter inserted, deleted or changed,
// or two neighbouring letters swapped (equal texts are not).
bool OneEditApart(std::string_view a, std::string_view b);

// The Soundex code of a folded name (upper case letters; other characters
// are passed over): its first letter and three digits (R163 for ROBERT),
// "" when it has no letter.
std::string SoundexCode(std::string_view folded);

// The digits of a phone number, "" when it has fewer than 7.
std::string PhoneDigits(std::string_view phone);

struct DuplicateOptions {
  bool households = false;  // also customers of the same street and zip
};

struct DuplicateGroup {
  DuplicateReason reason = DuplicateReason::kSameNameAndZip;
  std::vector<int32_t> record_numbers;
};

// Collects the customers of a walk, each kept as a few hashes and its
// folded last name (about 50 bytes), then finds the groups.
class DuplicateFinder {
 public:
  explicit DuplicateFinder(DuplicateOptions options);
  ~DuplicateFinder();
  DuplicateFinder(const DuplicateFinder&) = delete;
  DuplicateFinder& operator=(const DuplicateFinder&) = delete;

  // Room for that many customers (the room of more is made as they come).
  void Reserve(size_t customers);
  void Add(const CustomerRecord& customer, int32_t record_number);
  // The groups of at least two customers, by reason (strongest first),
  // record numbers in the order they were added. Once.
  std::vector<DuplicateGroup> Groups();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

struct FoundGroup {
  DuplicateReason reason = DuplicateReason::kSameNameAndZip;
  std::vector<CustomerRecord> customers;
};

// The groups with their customers read by read (false: deleted since,
// left out; a group left with fewer than two is dropped), likeliest first:
// by reason, strongest first; then larger groups first; then by the name
// key and code of their first customer. The customers of a group in name
// key order, then by code.
std::vector<FoundGroup> RankGroups(
    const std::vector<DuplicateGroup>& groups,
    const std::function<bool(int32_t, CustomerRecord&)>& read);

// The ranked groups of the data base (open read-only), found in one walk
// in code order. False with the reason as WalkCustomers gives it.
bool FindDuplicates(ReadOnlyDataBase& base, const DuplicateOptions& options,
                    std::vector<FoundGroup>& groups, std::string& error);

// The report: each group a line "N. REASON: K customers" and a line for
// each customer (code, "LAST, FIRST", street, city and state, zip, in
// columns), a blank line between groups; UTF-8.
std::string DuplicatesText(const std::vector<FoundGroup>& groups);

// The same as CSV (RFC 4180, CR LF, UTF-8): a header row Group, Reason,
// CustCode, LastName, FirstName, Street, CityState, Zip, then a row for
// each customer of each group, numbered from 1 as in the report.
std::string DuplicatesCsv(const std::vector<FoundGroup>& groups);
