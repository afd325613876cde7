// The data base selection: the DATA BASE Entry Panel, on which the user
// names the drive, directory and base name of the data base and the drive
// and directory of its backup, and the opening or creation of that data base.
//
// The five files share the base name: NAME.DAT, NAME.IXC, NAME.IXN and
// NAME.IXZ on the data base drive and directory, NAME.BAK on the backup
// drive and directory (backup drive Z keeps no backup). The result is the
// open-data-base state of customer/state/database_state.h.
#pragma once

// Runs the panel until a data base is open, then returns. Esc returns at
// once, leaving everything as it was, while a data base is open; with none
// open it ends the program (EndProgram).
void SelectDataBase();

// Paints the panel with the values being edited: clears rows 4 to 21, shows
// the clock, the heading, the five fields and the key legend.
void PaintDataBasePanel();
