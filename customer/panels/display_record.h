// The record display panel: the record in CustRec on the customer record
// panel, read-only, with its actions (F2 change, F3 delete, F4 label).
//
// kListMode is the LIST Display Panel of the browse list: it acts on the
// one record and keeps the list's line of it up to date. FindMode of an
// order (customer code, zip code or name) gives the FIND Display Panel, which
// also steps through the data base in the order of that index (Down/PgDn,
// Up/PgUp, wrapping from the last record to the first and back; Home and End
// for the first and last) and returns to the MAIN menu on F9.
#pragma once

#include <cstdint>
#include <string>

#include "customer/panels/record_entry.h"
#include "customer/state/customer_store.h"
#include "platform/keyboard.h"

// Runs the panel on CustRec (number CurRecNo). For the list the line is the
// list's display line of the record: a saved change rewrites it with
// ListLine, a delete with the deleted mark. For a find order, place is the
// record's entry in that order (the find's position), from which the
// steps go on; no place when it is not known (the first step goes to an
// end). A save that moves the record's key in that order leaves no place
// there (the next step starts at the far end); so does a delete refused
// after it took that key out (VerifyDelete), while a delete goes on from
// the record shown next.
// Returns on Esc, after a delete that leaves nothing to show, and (find
// orders) on F9 with ReturnToMain set. On return CustRec and CurRecNo hold
// the record last shown.
void DisplayRecord(PanelMode mode, std::string& line, OrderPosition place = {});

// F2 of the list and the display panel: the EDIT (kList when list) panel on
// CustRec, numbered CurRecNo (EditRecNo for the list). A saved change
// rewrites the list's line; after an Esc the customer is read again. False
// when it was deleted meanwhile by another program: "Record Was Deleted By
// Another User", the line the deleted mark, and nothing left to show.
bool ChangeRecord(bool list, std::string& line);

// The key reader of the browse list and the display panel: discards keys
// typed ahead, shows the status line with the record number, keeps the clock
// current while no key is waiting (when UpdateClock is on), reads one key
// with the cursor at column 13 of row 23 and clears the message area.
platform::Key ReadPanelKey(int32_t status_record);

// F4 of the list and the display panel: prints the label of CustRec as one
// print run, with IoOk set first; IoOk then tells whether it was printed.
void PrintCustomerLabel();
