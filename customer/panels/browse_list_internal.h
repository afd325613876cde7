// Inside the browse list only (customer/panels/browse_list.cpp): the window
// it keeps. Nothing else in the program includes this (the tests do).
#pragma once

#include "customer/panels/browse_list.h"

namespace internal {

// The window of the running (or last) list.
extern BrowseWindow browse_window;

}  // namespace internal
