// Inside the viewer only (viewer/viewer.cpp): the state of the viewing.
// Nothing else in the viewer programs includes this (the tests do).
#pragma once

#include "viewer/viewer.h"

namespace viewer::internal {

// The state of the running (or last) viewing; ViewerStart resets it.
extern ViewerState viewer_state;

}  // namespace viewer::internal
