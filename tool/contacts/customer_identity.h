// Whether a customer of a file is one the data base has already: the rule
// of the import and of the duplicates finder. A customer is the same
// person as a stored one when its name key (MakeNameKey) is the stored
// one's and its company is the same; when several such customers are
// stored, the zip and then the street narrow them down. Texts are the
// same when they are equal folded (FoldForMatching); the keys themselves
// stay as the program makes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"

// The code page 437 text as it is compared: upper case, letters with
// accents as their base letters, each run of blanks as one blank, none at
// either end.
std::string FoldForMatching(std::string_view cp437);

struct KnownCustomer {
  int32_t record_number = 0;
  CustomerRecord customer;
};

// The customers of the store whose name key is name_key, in name order.
// A step that meets damage ends the list there.
std::vector<KnownCustomer> CustomersOfNameKey(CustomerStore& store,
                                              const std::string& name_key);

enum class IdentityOutcome {
  kNew,      // none of them is the same person
  kFound,    // one is: record_number
  kSeveral,  // the zip and the street leave more than one: codes
};

struct IdentityMatch {
  IdentityOutcome outcome = IdentityOutcome::kNew;
  int32_t record_number = 0;
  std::vector<std::string> codes;  // kSeveral: their codes, as stored
};

// Which of same_name (customers of the customer's name key) is the
// customer: those of its company, narrowed when several by the zip, then
// by the street (a narrowing that would leave none is not made).
IdentityMatch MatchSamePerson(const CustomerRecord& customer,
                              const std::vector<KnownCustomer>& same_name);
