/*
 * Turns the words of a size file's line into lengths in points, and builds the error message for a
 * line that could not be read.
 */
#include "tool/sheets/size_file.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tool/sheets/sheets.h"

bool ParseLength(const std::string& word, double& points) {
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  if (end == word.c_str()) return false;
  // The unit must touch the number: "63.5 mm" arrives as two words, and the first fails with an
  // empty unit.
  const std::string unit(end);
  if (unit == "mm") {
    points = value * kPointsPerMm;
  } else if (unit == "cm") {
    points = value * 10 * kPointsPerMm;
  } else if (unit == "in") {
    points = value * kPointsPerInch;
  } else if (unit == "pt") {
    points = value;
  } else {
    return false;
  }
  // strtod also takes "inf" and "nan", so "infmm" gets this far; points is already overwritten
  // when false is returned.
  return value >= 0 && std::isfinite(value);
}

bool ParseLengths(std::istringstream& words, std::span<double* const> points) {
  for (double* p : points) {
    std::string word;
    if (!(words >> word) || !ParseLength(word, *p)) return false;
  }
  std::string extra;
  return !(words >> extra);
}

bool KeywordLineFault(const std::string& keyword, bool known, int number,
                      const char* hint, std::string& error) {
  error = "line " + std::to_string(number) + ": ";
  if (known) {
    error += "bad " + keyword + " (" + hint + ")";
  } else {
    error += "unknown keyword " + keyword;
  }
  // Constant, so that ReadSizeFile can return this call's result as its own failure.
  return false;
}
