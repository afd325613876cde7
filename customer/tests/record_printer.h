// How a test's failure message shows a CustomerRecord: its Status and each
// text by its field's name, escaped as gtest shows a string.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "customer/state/customer_record.h"

inline void PrintTo(const CustomerRecord& record, std::ostream* out) {
  *out << "{Status " << record.Status;
  for (const CustomerTextField& field : CustomerTextFields()) {
    *out << ", " << field.name << " "
         << ::testing::PrintToString(record.*field.member);
  }
  *out << "}";
}
