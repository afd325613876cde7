/*
 * Finds the stored customers that are the same person as a given one. CustomersOfNameKey gathers
 * those sharing a name key from the store, and MatchSamePerson narrows such a list by company, zip
 * and street without going back to the store. Both sides of a comparison go through
 * FoldForMatching first, so case, accents and spacing make no difference.
 */
#include "tool/contacts/customer_identity.h"

#include <string>
#include <vector>

#include "base/text.h"
#include "tool/contacts/transliterate.h"

std::string FoldForMatching(std::string_view cp437) {
  const std::string letters = UpperCase(BaseLettersOfCp437(cp437));
  std::string folded;
  folded.reserve(letters.size());
  // A blank is only noted and gets written before the next character that is kept, so "  Smith
  // Co " becomes "SMITH CO".
  bool gap = false;
  for (const char c : letters) {
    if (c == ' ') {
      gap = true;
      continue;
    }
    if (gap && !folded.empty()) folded.push_back(' ');
    gap = false;
    folded.push_back(c);
  }
  return folded;
}

std::vector<KnownCustomer> CustomersOfNameKey(CustomerStore& store,
                                              const std::string& name_key) {
  std::vector<KnownCustomer> found;
  const FindResult first = store.Find(Order::kName, name_key);
  if (first.match != FindMatch::kExact) return found;
  KnownCustomer stored;
  stored.record_number = first.position.record_number;
  store.Read(stored.record_number, stored.customer);
  found.push_back(stored);
  OrderPosition at = first.position;
  // The walk goes forward only, so it relies on Find giving the first customer of the key.
  for (;;) {
    const StepResult step = store.Step(at, true, stored.customer);
    if (step.outcome != StepOutcome::kFound ||
        step.position.key != first.position.key) {
      break;
    }
    at = step.position;
    stored.record_number = at.record_number;
    found.push_back(stored);
  }
  return found;
}

namespace {

using Text = std::string CustomerRecord::*;

// Those of the candidates whose text is the customer's, folded.
std::vector<const KnownCustomer*> Matching(
    const std::vector<const KnownCustomer*>& candidates,
    const CustomerRecord& customer, Text text) {
  // Two empty texts are equal, so a customer without a company matches the stored ones without a
  // company.
  const std::string wanted = FoldForMatching(customer.*text);
  std::vector<const KnownCustomer*> kept;
  for (const KnownCustomer* candidate : candidates) {
    if (FoldForMatching(candidate->customer.*text) == wanted) {
      kept.push_back(candidate);
    }
  }
  return kept;
}

}  // namespace

IdentityMatch MatchSamePerson(const CustomerRecord& customer,
                              const std::vector<KnownCustomer>& same_name) {
  std::vector<const KnownCustomer*> all;
  all.reserve(same_name.size());
  for (const KnownCustomer& stored : same_name) all.push_back(&stored);
  std::vector<const KnownCustomer*> left =
      Matching(all, customer, &CustomerRecord::Company);
  for (const Text narrower : {&CustomerRecord::Zip, &CustomerRecord::Street}) {
    // A single customer of the company is taken even when its zip and street differ, as after a
    // move.
    if (left.size() <= 1) break;
    std::vector<const KnownCustomer*> narrowed =
        Matching(left, customer, narrower);
    // With three candidates and none of that zip, all three go on to the street.
    if (!narrowed.empty()) left = std::move(narrowed);
  }
  IdentityMatch match;
  if (left.empty()) return match;
  if (left.size() == 1) {
    match.outcome = IdentityOutcome::kFound;
    match.record_number = left.front()->record_number;
    return match;
  }
  match.outcome = IdentityOutcome::kSeveral;
  for (const KnownCustomer* stored : left) {
    match.codes.push_back(stored->customer.CustCode);
  }
  return match;
}
