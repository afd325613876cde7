/*
 * Supplies envelope descriptions, either from a fixed table or from the text of an envelope file.
 * The table's entries are computed by two helpers, one per family of sizes, which turn inches or
 * millimetres into points. A file goes through ReadSizeFile, which uses the keyword table to pick
 * the reader of a line; the finished envelope is then checked and given its media name. Both
 * lookups fill the caller's envelope only on success.
 */
#include "tool/sheets/envelopes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "base/text.h"
#include "tool/sheets/sheets.h"
#include "tool/sheets/size_file.h"

namespace {

constexpr double kIn = kPointsPerInch;
constexpr double kMm = kPointsPerMm;

// The read area of the optical readers on a US letter: from 5/8 inch to
// 2 3/4 inches above the bottom edge, 1/2 inch in from either side.
constexpr double kReadAreaSide = 0.5 * kIn;
constexpr double kReadAreaBottom = 0.625 * kIn;
constexpr double kReadAreaTop = 2.75 * kIn;

// Takes inches and derives the zone from the read area. For 9.5 x 4.125 the page is 684 x 297
// points and the zone starts 36 from the left and 45 from the bottom, 612 wide and 153 high. The
// values follow the order of Envelope's members, so a member added in between shifts them.
Envelope UsEnvelope(const char* name, double long_side, double short_side,
                    const char* media) {
  return {name,
          long_side * kIn,
          short_side * kIn,
          kReadAreaSide,
          kReadAreaBottom,
          long_side * kIn - 2 * kReadAreaSide,
          kReadAreaTop - kReadAreaBottom,
          AddressPlace::kCentred,
          media};
}

// A window of 90 x 45 mm, left and bottom its distances from the left and
// bottom edges (millimetres).
Envelope WindowEnvelope(const char* name, double long_side, double short_side,
                        double left, double bottom, const char* media) {
  return {name,       long_side * kMm,       short_side * kMm,
          left * kMm, bottom * kMm,          90 * kMm,
          45 * kMm,   AddressPlace::kWindow, media};
}

const std::array<Envelope, 6> kEnvelopes = {
    UsEnvelope("10", 9.5, 4.125, "na_number-10_4.125x9.5in"),
    UsEnvelope("monarch", 7.5, 3.875, "na_monarch_3.875x7.5in"),
    WindowEnvelope("DL", 220, 110, 20, 15, "iso_dl_110x220mm"),
    WindowEnvelope("C6", 162, 114, 20, 15, "iso_c6_114x162mm"),
    WindowEnvelope("C5", 229, 162, 20, 60, "iso_c5_162x229mm"),
    WindowEnvelope("C4", 324, 229, 20, 60, "iso_c4_229x324mm"),
};

// What makes an envelope unusable, or empty when it is sound.
std::string EnvelopeFault(const Envelope& e) {
  // Lengths that were never set keep their default of 0 and are caught by the first two checks. A
  // zone that just touches the right or top edge is accepted.
  if (e.width <= 0 || e.height <= 0) return "no page size";
  if (e.zone_width <= 0 || e.zone_height <= 0) return "no address zone";
  if (e.zone_left + e.zone_width > e.width ||
      e.zone_bottom + e.zone_height > e.height) {
    return "the address zone is not on the envelope";
  }
  return "";
}

bool ReadName(std::istringstream& words, Envelope& e) {
  return static_cast<bool>(words >> e.name);
}

bool ReadPage(std::istringstream& words, Envelope& e) {
  // The order of the pointers decides which length goes where: first the width, the long side
  // across the page, then the height.
  double* const size[] = {&e.width, &e.height};
  return ParseLengths(words, size);
}

bool ReadAddress(std::istringstream& words, Envelope& e) {
  // Left, bottom, width, height; the first two are distances from the envelope's left and bottom
  // edges, not from the top.
  double* const zone[] = {&e.zone_left, &e.zone_bottom, &e.zone_width,
                          &e.zone_height};
  return ParseLengths(words, zone);
}

bool ReadPlace(std::istringstream& words, Envelope& e) {
  std::string place;
  std::string extra;
  // Exactly one word is allowed; a second one makes the line invalid.
  if (!(words >> place) || (words >> extra)) return false;
  if (place == "window") {
    e.place = AddressPlace::kWindow;
  } else if (place == "centre" || place == "center") {
    e.place = AddressPlace::kCentred;
  } else {
    return false;
  }
  return true;
}

// Ties each keyword to the function that reads the rest of its line into the envelope. A reader
// returns false for a line it cannot use.
constexpr FileKeyword<Envelope> kKeywords[] = {
    {"name", ReadName},
    {"page", ReadPage},
    {"address", ReadAddress},
    {"place", ReadPlace},
};

// The spooler's custom size of the envelope: its short side, then its
// long side, in millimetres.
std::string CustomMedia(const Envelope& e) {
  // Rounds to hundredths of a millimetre, which removes the noise of the conversion through
  // points. A page of 9 x 4 inches becomes Custom.101.6x228.6mm, whichever side was given first.
  const auto mm = [](double points) {
    return std::round(points / kMm * 100) / 100;
  };
  char media[64];
  std::snprintf(media, sizeof media, "Custom.%gx%gmm",
                mm(std::min(e.width, e.height)),
                mm(std::max(e.width, e.height)));
  return media;
}

}  // namespace

std::span<const Envelope> BuiltInEnvelopes() { return kEnvelopes; }

bool FindEnvelope(const std::string& name, Envelope& envelope) {
  // Both names are compared in upper case, so "dl" finds DL and "Monarch" finds monarch.
  const std::string wanted = UpperCase(name);
  for (const Envelope& e : kEnvelopes) {
    if (UpperCase(e.name) == wanted) {
      envelope = e;
      return true;
    }
  }
  return false;
}

bool ParseEnvelopeFile(const std::string& text, Envelope& envelope,
                       std::string& error) {
  // Filled apart from the caller's envelope, which stays untouched when reading or checking fails.
  // The name set next holds unless the file gives one.
  Envelope e;
  e.name = "custom";
  if (!ReadSizeFile<Envelope>(
          text, kKeywords,
          "lengths need a unit: mm, cm, in or pt; place window or centre", e,
          error)) {
    return false;
  }
  if (const std::string fault = EnvelopeFault(e); !fault.empty()) {
    error = fault;
    return false;
  }
  // Made only after the check, as it needs both sides of the page to be known.
  e.media = CustomMedia(e);
  envelope = e;
  return true;
}
