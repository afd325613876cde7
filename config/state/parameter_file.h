// The parameter file RUVBASE1.PRM in the current directory: one record of
// 229 bytes holding the colour roles, the options, the print layout and the
// locations of the data base, its backup and the export file.
//
// The program keeps one record buffer of the file's layout for the whole
// run. Loading fills it from the file; saving refreshes the selected groups
// of it from the working settings (config/state/settings.h) and writes it, so a
// group that a save does not refresh goes out as the buffer last held it.
//
// Outcomes follow the I/O status convention (platform/io_status.h): IoOk
// tells whether a load or save went through, LastIoResult holds the result
// of the last step.
#pragma once

#include <array>
#include <cstdint>

constexpr int kParameterRecordSize = 229;
using ParameterRecord = std::array<uint8_t, kParameterRecordSize>;

// The name of the file, in the current directory.
constexpr const char* kParameterFileName = "RUVBASE1.PRM";

// Opens the existing parameter file for reading and writing and answers
// whether that succeeded; creates nothing. The file is left open: the next
// LoadParameters closes it first, the next SaveParameters replaces it.
bool ParameterFileExists();

// Reads the file into the record buffer and the working settings. A file
// shorter than one record fails the read. On failure (IoOk false) the
// working settings are left as they were.
//
// Values are taken field by field. An option byte other than 'Y' is off; an
// indent count above 80 gives 80 blanks. Any other value out of its range
// takes its default, in the working settings and in the record buffer (so
// the file heals at its next save), and the rest of the file is used:
//   colour word above 255              the role's default for the screen
//   LinesPerPage outside 9..99         66
//   LabelLinesDown outside 6..99       6
//   LabelsAcross outside 1..4          1
//   LabelSpacesAcross outside 30..99   34
//   drive byte outside 'A'..'Z'        the current drive
//   directory with a length byte above 35, not beginning with a backslash
//   or failing the directory check     the current directory
//   (a directory that passes but lacks its closing backslash gets one, when
//   it fits within 35 characters; otherwise it takes the default)
//   name with a length byte above 8 or failing the name check  "RUV-SAMP"
void LoadParameters();

// The groups of the record that a save refreshes from the working settings.
enum class ParameterGroups : char {
  kNone = 'N',
  kColors = 'C',
  kOptions = 'O',
  kPrint = 'P',
  kAll = 'A',  // the colours, the options and the print layout
};

// Refreshes the groups of the record buffer from the working settings and
// writes it as a new file. The locations and the reserved trailing fields
// are refreshed on every call.
void SaveParameters(ParameterGroups groups);
