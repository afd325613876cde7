// Read-only views of what modules of the program keep to themselves (their
// *_internal.h), for the tests and benchmarks that check it.
#pragma once

#include "config/state/parameter_file.h"
#include "config/state/parameter_file_internal.h"
#include "customer/panels/browse_list.h"
#include "customer/panels/browse_list_internal.h"

// The parameter file's record buffer as it stands.
inline const ParameterRecord& ParameterBuffer() {
  return internal::parameter_buffer;
}

// The browse list's window of the running (or last) list.
inline const BrowseWindow& CurrentBrowseWindow() {
  return internal::browse_window;
}
