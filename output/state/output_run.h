// What the three output runs (the printed list, the labels and the export
// file) share: the order that SortKey chooses and its caption, and the walk
// of the customer store through that order into CustRec. The Esc check
// made before each record is in output/panels/esc_poll.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "customer/state/customer_record.h"

// The order SortKey chooses: the code while it names none (kRunsFallback).
Order SortOrder();

// The caption of that order: " Customer Code", " Customer Name" or
// " Zip Code".
std::string_view SortCaption();

// Starts the walk of the whole of SortOrder (the store's Walk, every entry
// checked) and sets CurRecNo to 0. The data base is only read until
// EndWalk.
void StartWalk();
// Gives up the walk: every run calls it once it is through with the walk,
// whether it reached the end or stopped early.
void EndWalk();

// The next customer of the walk into CustRec, its number into CurRecNo.
// False after the last one (CustRec untouched) and when the walk found the
// order's index damaged.
bool NextSortedRecord();

// True when the walk ended on damage: the run is to stop, its printer job
// dropped, and ShowIndexDamaged (screen/ui/frame.h) said.
bool WalkFoundDamage();

// The text cut to at most length characters.
std::string CutText(std::string_view text, size_t length);
