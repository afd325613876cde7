// The find panels: look a customer up by customer code ('C'), by name ('N':
// last and first name) or by zip code ('Z'), and show the record found on
// the FIND Display Panel, from which the user steps through the data base
// in that order.
//
// A value that is not in the index is no error: the first record after it
// is shown ("... Not Found..Next Displayed"), or past the end the last one
// ("... Not Found..Prev Displayed").
#pragma once

// Runs the entry panel of the order until Esc (MenuKey then a blank) or F9
// (ReturnToMain set), here or in the display panel. After each display the
// panel comes back empty for the next search.
void FindRecord(char order);
