// The bounds of --from and --to as keys of an order's index.
#pragma once

#include <string>

#include "customer/state/customer_record.h"

// A bound as typed (UTF-8, any case) as a key of the order's index, its
// letters brought to code page 437 as import brings them (Łoś is stored
// as Los), to be taken as an inclusive prefix of the keys. A code or zip
// bound is its key. A name bound is LAST or LAST,FIRST: LAST alone is a
// prefix of the last name (C takes every last name that begins with C);
// with the comma the last name is whole, padded as the name key pads it,
// and FIRST (its leading blanks dropped) a prefix of the first name, so
// that "SMITH," takes every Smith and no Smithers.
std::string BoundKey(Order order, const std::string& utf8);
