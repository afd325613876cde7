// The boxes the maintenance utilities show in the work area (rows 4 to 21):
// all drawn in BoxOutlineAttr with the inside blanked (fill 0, style 1).
#pragma once

#include <string_view>

// Clears rows 4 to 21 and draws the box.
void ShowWorkBox(int left, int top, int right, int bottom);

// A box from (left, 11) to (right, 13) with the text centred on row 12 in
// DisplayHighAttr: what runs while a utility works.
void ShowProgressBox(int left, int right, std::string_view text);

// A box from (left, 10) to (right, 14) with two lines centred in
// ErrorMessageAttr on rows 11 and 13 and the legend "ANY KEY to LEAVE";
// waits for a key.
void ShowFailureBox(int left, int right, std::string_view first,
                    std::string_view second);
