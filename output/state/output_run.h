// What the three output runs (the printed list, the labels and the export
// file) share: the index that SortKey chooses and its caption, and the walk
// over that index into CustRec. The Esc check made before each record is in
// output/panels/esc_poll.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "storage/engine.h"

// The index SortKey chooses: OrderIndex of its order, CodeIndex while it
// names none (kRunsFallback).
IndexFile& SortIndex();

// The caption of that index: " Customer Code", " Customer Name" or
// " Zip Code".
std::string_view SortCaption();

// Forgets the positions of all three indexes, so that the walk starts at
// the first key, and sets CurRecNo to 0. The walk reads the customer file
// in blocks (StartBlockReads) until EndWalk.
void StartWalk();
// Gives up the walk's blocks: every run calls it once it is through with
// the walk, whether it reached the end or stopped early.
void EndWalk();

// Steps to the next key of SortIndex, its record number into CurRecNo, and
// reads that record into CustRec, checking both (CheckedWalk of
// output/state/walk_check.h). False after the last key (CustRec
// untouched) and when the walk found the index damaged.
bool NextSortedRecord();

// True when the walk ended on damage: the run is to stop, its printer job
// dropped, and ShowIndexDamaged (screen/ui/frame.h) said.
bool WalkFoundDamage();

// The text cut to at most length characters.
std::string CutText(std::string_view text, size_t length);
