// The boxes the maintenance utilities show in the work area (rows 4 to 21),
// each a ShowWorkBox (screen/ui/frame.h) with its texts.
#pragma once

#include <string_view>

// A box from (left, 11) to (right, 13) with the text centred on row 12 in
// DisplayHighAttr: what runs while a utility works.
void ShowProgressBox(int left, int right, std::string_view text);

// A box from (left, 10) to (right, 14) with two lines centred in
// ErrorMessageAttr on rows 11 and 13 and the legend "ANY KEY to LEAVE";
// waits for a key.
void ShowFailureBox(int left, int right, std::string_view first,
                    std::string_view second);

// True, with the message " Data Base Is Read Only", when the utility (backup,
// restore, index rebuild, the information screen) does not work on the open
// data base, or writes to it (writes) and it may only be read here: the
// utility is not to run.
bool UtilityRefused(bool writes);
