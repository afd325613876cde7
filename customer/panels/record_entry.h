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

#include "customer/state/customer_record.h"

// What the panel is for: adding records, changing the record of a find
// (kEdit) or of the browse list (kList), or showing a record (kFind, paint
// only).
enum class EntryMode { kAdd, kEdit, kList, kFind };

// The mode of the record display and of the delete it offers: the browse
// list's record (kListMode: entry kList) or a record found in an order
// (FindMode: entry kFind with that order).
struct PanelMode {
  EntryMode entry;
  Order order;  // the find order; unused for the list
};
constexpr PanelMode kListMode{EntryMode::kList, kPanelsFallback};
constexpr PanelMode FindMode(Order order) { return {EntryMode::kFind, order}; }

// The record number being changed in kEdit and kList mode. kEdit takes it
// from CurRecNo on save; for kList the caller sets it before the call.
extern int32_t EditRecNo;

// When true, the next PaintRecordPanel also clears rows 4 to 21 and draws
// the labels. Callers set it before their first paint and clear it after.
extern bool PaintLabels;

// Runs the panel in mode kAdd (one new record after another, until Esc),
// kEdit or kList (changes the record in CustRec, numbered CurRecNo or
// EditRecNo; returns on Esc or after the first save that passed its checks
// and found its code free). On return CustRec holds what the panel showed,
// saved or not. A save that found the customer deleted meanwhile by another
// program saved nothing and returns as an Esc does (FieldKey), the caller
// reading the customer again to find it gone.
void RecordEntry(EntryMode mode);

// Paints the panel in mode kAdd (values blank, today's date when SupplyDate
// is on, ATTN), kEdit or kList (the values of CustRec for editing) or kFind
// (the values of CustRec, read-only colours); then the clock.
void PaintRecordPanel(EntryMode mode);

// "Record Was Deleted By Another User" with a beep: the customer a panel
// acted on was deleted meanwhile by another program sharing the data base.
void ShowDeletedElsewhere();

// " Data Base Is Read Only" with a beep: the open data base may only be
// read here (CustomerStore::ReadOnly), or the utility does not work on it.
void ShowReadOnly();
