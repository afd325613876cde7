// Operations that the menus reach but that are not in the program yet. Each
// one returns at once, so its menu item goes back to the menu. When an
// operation arrives, its line goes from here (and pending_operations.cpp)
// and the menus include its own header instead.
#pragma once

#include <string_view>

void BackupDataBase();    // backup
void VerifyRestore();     // restore
void ShowDataBaseInfo();  // data base information screen
