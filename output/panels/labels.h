// Mailing labels on the printer: the label run that prints every customer
// in rows of one to four labels across ("List To Labels"), and the single
// label of the browse list and the display panel. The texts of a label are
// in output/state/label_text.h.
//
// The layout follows the print options of config/state/settings.h: LabelIndent
// before every row, LabelSpacesAcross columns from one label to the next,
// LabelsAcross labels a row, LabelLinesDown lines from one label to the
// next (five text lines, the rest blank). Lines go out through PrintLine
// (output/panels/print_list.h), one print run a call.
#pragma once

// The label run: alignment labels (repeated with A, Enter goes on, Esc
// leaves), then every customer of the index chosen by SortKey, filling the
// labels across before moving down; the last row may be partial. Esc stops
// it before the next customer, dropping labels of an unfinished row. After
// a complete run the message area says so.
void PrintLabels();

// Prints CustRec as one label at the left: each line LabelIndent and its
// text cut to 80, an empty line as a single blank, then the blank lines to
// LabelLinesDown. IoOk true afterwards means the label was printed. Shows
// nothing and does not look at the keyboard.
void PrintSingleLabel();
