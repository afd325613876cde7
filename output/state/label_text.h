// The texts of a mailing label: the five lines of a customer's label and
// the line of an alignment label, laid out by the print options of
// config/state/settings.h (LabelIndent, LabelSpacesAcross, LabelsAcross).
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "customer/state/customer_record.h"

// The widest row of labels across that goes to the printer.
constexpr size_t kLabelRowWidth = 140;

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
