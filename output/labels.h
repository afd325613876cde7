// Mailing labels: the five text lines of a customer's label, the label run
// that prints every customer in rows of one to four labels across ("List
// To Labels"), and the single label of the browse list and the display
// panel.
//
// The layout follows the print options of config/settings.h: LabelIndent
// before every row, LabelSpacesAcross columns from one label to the next,
// LabelsAcross labels a row, LabelLinesDown lines from one label to the
// next (five text lines, the rest blank). Lines go out through PrintLine
// (output/print_list.h), one print run a call.
#pragma once

#include <array>
#include <string>

#include "customer/customer_record.h"

constexpr int kLabelTextLines = 5;
using LabelText = std::array<std::string, kLabelTextLines>;

// The five lines of the record's label, uncut:
//   Attn "Y":             Company / Street / City Zip / empty / "ATTN: " Name
//   no company:           empty / Name / Street / City Zip / empty
//   company:              Name / Company / Street / City Zip / empty
// where Name is FirstName, a blank and LastName, and City Zip is CityState,
// a blank and Zip.
LabelText LabelTexts(const CustomerRecord& record);

// LabelTexts with each line cut to 40 characters, as the label run uses
// them.
LabelText LabelLines(const CustomerRecord& record);

// The line of an alignment label: LabelIndent and 20 asterisks for each
// label across, LabelSpacesAcross columns apart; cut to 140.
std::string AlignmentLine();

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
