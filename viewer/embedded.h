// The document built into this viewer program. Each program links its own
// generated definition of these (see make_payload.cpp).
#pragma once

#include <cstddef>

namespace viewer {

extern const unsigned char kEmbeddedPayload[];
extern const size_t kEmbeddedPayloadSize;
// The title shown on row 0.
extern const char kEmbeddedTitle[];

}  // namespace viewer
