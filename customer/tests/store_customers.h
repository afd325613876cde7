// The customers of the store's tests: a code, a last name and a zip, the
// rest as a new customer of record entry has it.
#pragma once

#include <string>

#include "customer/state/customer_record.h"

namespace customer_test {

inline CustomerRecord Customer(const std::string& code, const std::string& last,
                               const std::string& zip) {
  CustomerRecord r;
  r.CustCode = code;
  r.LastName = last;
  r.Zip = zip;
  r.Attn = "N";
  r.Spare = "N";
  return r;
}

}  // namespace customer_test
