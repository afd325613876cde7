// The customer record panel: the one screen on which a record is typed in
// or changed, and its read-only form for the record display.
//
// The panel edits CustRec in place, twelve fields in this order: code, date,
// last name, first name, company, street, city and state, zip, business
// phone, home phone, comments, ATTN flag. Saving keeps the data file and the
// three indexes in step, touching an index only where the record's key for
// it changed.
#pragma once

#include <cstdint>
#include <string_view>

// The record number being changed in "EDIT" and "LIST" mode. "EDIT" takes
// it from CurRecNo on save; for "LIST" the caller sets it before the call.
extern int32_t EditRecNo;

// When true, the next PaintRecordPanel also clears rows 4 to 21 and draws
// the labels. Callers set it before their first paint and clear it after.
extern bool PaintLabels;

// Runs the panel in mode "ADD" (one new record after another, until Esc),
// "EDIT" or "LIST" (changes the record in CustRec, numbered CurRecNo or
// EditRecNo; returns on Esc or after the first save that passed its checks
// and found its code free). On return CustRec holds what the panel showed,
// saved or not.
void RecordEntry(std::string_view mode);

// Paints the panel in mode "ADD" (values blank, today's date when
// SupplyDate is on, ATTN), "EDIT" (the values of CustRec for editing) or
// "FIND" (the values of CustRec, read-only colours); then the clock.
void PaintRecordPanel(std::string_view mode);
