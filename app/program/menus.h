// The six selection menus. Each paints its title and items in the work
// area, reads single keys with ReadMenuKey and calls the operation behind
// the item chosen; Esc returns to the caller, and F9 in a sub-menu sets
// ReturnToMain so that every menu level unwinds to MAIN.
#pragma once

// The MAIN menu: runs the data base selection once, then loops on keys
// until Esc.
void MainMenu();

// The sub-menus, each returning to its caller.
void EnvironmentMenu();  // MAIN "O"
void FindMenu();         // MAIN "F"
void OutputMenu();       // MAIN "L"
void SortMenu();         // OUTPUT "F", "L", "P", "S"
void UtilityMenu();      // MAIN "U"
