// Small text helpers shared by every layer above: numbers as text and the
// upper case of the code page's letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The decimal digits of the value, filled on the left with the fill
// character up to the width; wider digits come back alone.
std::string IntToText(uint32_t value, int width, char fill);

// A count or date part as IntToText shows it; negative values (never meant
// to be shown) become 0.
uint32_t NotNegative(int32_t value);

// The text with a..z turned into A..Z; other bytes unchanged.
std::string UpperCase(std::string_view text);
