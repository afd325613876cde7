// Inside the parameter file module only (config/state/parameter_file.cpp):
// the record buffer it keeps for the whole run. Nothing else in the
// program includes this (the tests do).
#pragma once

#include "config/state/parameter_file.h"

namespace internal {

// The file's record as last read (LoadParameters) or written
// (SaveParameters).
extern ParameterRecord parameter_buffer;

}  // namespace internal
