// Running the built programs from a benchmark: a command timed through
// the shell (the size of a file it made is Size of bench/figures.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/figures.h"

// The built ruvbase-tool (its path comes from the build).
#ifndef RUVBASE_TOOL
#define RUVBASE_TOOL "ruvbase-tool"
#endif

// Runs the command; the seconds it took. A non-zero status is reported on
// standard error.
inline double Run(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  if (status != 0) {
    std::fprintf(stderr, "bench: \"%s\" gave %d\n", command.c_str(), status);
  }
  return took.count();
}
