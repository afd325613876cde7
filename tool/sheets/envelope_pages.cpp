#include "tool/sheets/envelope_pages.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/text.h"
#include "platform/cp437.h"
#include "tool/contacts/transliterate.h"
#include "tool/sheets/sheets.h"

namespace {

// The address keeps this far in from the edges of its zone (a window's
// and an envelope's tolerances are a millimetre or two).
constexpr double kZoneMarginX = 4 * kPointsPerMm;
constexpr double kZoneMarginY = 3 * kPointsPerMm;
// The return address's corner: this far from the top and left edges, and
// this far above the address zone.
constexpr double kReturnMargin = 10 * kPointsPerMm;
constexpr double kReturnGap = 3 * kPointsPerMm;
// A centred address block has its middle at this share of the width.
constexpr double kCentredAt = 0.45;

char32_t UpperCaseOf(char32_t ch) {
  if (ch >= 'a' && ch <= 'z') return ch - ('a' - 'A');
  // Latin-1's small letters (but the division sign) and y with diaeresis.
  if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) return ch - 0x20;
  if (ch == 0xFF) return 0x178;
  return ch;
}

}  // namespace

std::string UpperCaseCp437(std::string_view cp437) {
  std::string upper;
  upper.reserve(cp437.size());
  for (const char c : cp437) {
    const auto code = static_cast<uint8_t>(c);
    const char32_t ch = platform::Cp437ToUnicode(code);
    const char32_t big = UpperCaseOf(ch);
    if (ch == 0xDF) {
      upper += "SS";  // sharp s has no capital of its own here
    } else if (big == ch) {
      upper += c;
    } else if (const int own = platform::UnicodeToCp437(big); own >= 0) {
      upper += static_cast<char>(own);
    } else {
      upper += UpperCase(BaseLettersOfCp437(std::string(1, c)));
    }
  }
  return upper;
}

bool EnvelopePages::Start(const Envelope& envelope,
                          const EnvelopeStyle& style) {
  envelope_ = envelope;
  upper_ = style.upper;
  cut_ = 0;
  const double size = style.text.size;
  const bool found = font_.Open(style.text.font, size);
  fit_.Start(font_, std::min(kLabelFloorSize, size) / size,
             envelope.zone_width - 2 * kZoneMarginX,
             envelope.zone_height - 2 * kZoneMarginY);
  return_lines_.count = 0;
  return_cut_ = false;
  if (!style.return_address.empty()) {
    const double return_size =
        std::min(size, std::max(kLabelFloorSize, size * kReturnShare));
    return_font_.Open(style.text.font, return_size);
    const double zone_top =
        envelope.height - envelope.zone_bottom - envelope.zone_height;
    return_fit_.Start(return_font_,
                      std::min(kLabelFloorSize, return_size) / return_size,
                      std::max(0.0, envelope.width / 2 - kReturnMargin),
                      std::max(0.0, zone_top - kReturnMargin - kReturnGap));
    return_cut_ = !return_fit_.Fit(style.return_address, return_lines_);
  }
  return found;
}

void EnvelopePages::Add(const LabelText& text) {
  LabelText lines = text;
  if (upper_) {
    for (std::string& line : lines) line = UpperCaseCp437(line);
  }
  if (!fit_.Fit(lines, address_)) ++cut_;
  const Envelope& e = envelope_;
  const double inner_left = e.zone_left + kZoneMarginX;
  const double inner_top =
      e.height - e.zone_bottom - e.zone_height + kZoneMarginY;
  const double inner_width = e.zone_width - 2 * kZoneMarginX;
  const double inner_height = e.zone_height - 2 * kZoneMarginY;
  double x = inner_left;
  double y = inner_top;
  if (e.place == AddressPlace::kCentred) {
    const double width = address_.Width();
    x = std::clamp(e.width * kCentredAt - width / 2, inner_left,
                   std::max(inner_left, inner_left + inner_width - width));
    y +=
        std::max(0.0, (inner_height - address_.Height(font_.LineHeight())) / 2);
  }
  document_.AddPage([&](cairo_t* cr) {
    if (return_lines_.count > 0) {
      return_fit_.Draw(cr, return_lines_, kReturnMargin, kReturnMargin);
    }
    fit_.Draw(cr, address_, x, y);
  });
}
