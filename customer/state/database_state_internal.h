// Inside the open data base only (customer/state/database_state.cpp): what
// it keeps beside the state customer/state/database_state.h shows. Nothing
// else in the program includes this (the tests do).
#pragma once

namespace internal {

// The last OpenIndexFiles believed the four files by their seals alone: a
// close that writes nothing need not seal them again.
extern bool seals_held;

}  // namespace internal
