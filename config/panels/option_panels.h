// The three option panels of the ENVIRONMENT menu, through which the user
// changes the working settings (config/state/settings.h):
//
//   ColorPanel        the thirteen colour roles ("C")
//   OptionPanel       the four yes/no options ("O")
//   PrintOptionPanel  the five print layout numbers ("P")
//
// Each panel edits its own copies of the values; F10 takes them over into
// the working settings, where they take effect at once, and then offers to
// write them to the parameter file. Esc leaves the panel without changing
// the settings; F9 leaves it with ReturnToMain set, so that the menus unwind
// to the MAIN menu.
#pragma once

void ColorPanel();
void OptionPanel();
void PrintOptionPanel();
