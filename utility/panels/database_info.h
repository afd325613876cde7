// The DATA BASE Information Screen: where the files of the current data
// base and of its backup are (drive and directory in the DOS form), whether
// they are open or usable, and how many record slots the data file has and
// how many of them are in use. It changes nothing.
#pragma once

// Shows the screen and waits for any key.
void ShowDataBaseInfo();
