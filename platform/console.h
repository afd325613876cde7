// What a command-line program (the companion of ruvbase) asks of the
// terminal it was started from, without taking it over.
#pragma once

namespace platform {

// True when standard error is a terminal (a progress bar may be drawn on
// it).
bool StandardErrorIsTerminal();

}  // namespace platform
