// The export file for the forms program NU-FORMS ("List To File"): the
// NU-FORMS File Entry Panel that names the file, and the export that writes
// every customer of the index chosen by SortKey into it.
//
// The file is plain text, twelve lines a customer, one for each field of
// the customer record in record order (CustCode, Date, LastName,
// FirstName, Company, Street, CityState, Zip, BusPhone, HomePhone,
// Comments, Attn): the field's text exactly as stored, then CR LF. Nothing
// comes before the first customer or after the last. The name is drive,
// ":", directory, a name of one to eight characters and ".NUF"; drive and
// directory reach the host as every DOS name does (platform/files.h). A
// name that is a FIFO or a character device is written in place, never
// replaced, and one that takes nothing for 10 seconds opens the not-ready
// box, as a printer does; a socket or a directory cannot be created
// (platform::FileCreateOutput).
//
// Outcomes follow the I/O status convention (platform/io_status.h).
#pragma once

#include <string>
#include <string_view>

// The whole path of the export file, at most 60 characters.
extern std::string ExportFileName;

// Paints the panel: heading, the drive, directory and name fields with the
// values being edited, the note on the extension and the key legend.
void PaintExportPanel();

// Runs the panel and creates the file. IoOk true: ExportFileName is
// created empty and open for writing, and the accepted drive, directory and
// name are in ExportDrive, ExportDir and ExportName (and in the parameter
// file when it exists). IoOk false: the user left with Esc (FieldKey is
// Esc) or the file could not be created (FieldKey is F10). An existing file
// is replaced only after Enter on the "Selected File Already Exists"
// prompt; Esc there goes back to the panel.
void EnterExportFile();

// Adds the text and CR LF to the export file's lines held back (IoOk set,
// the message area cleared): the run sends them 64 KB at a time and at its
// end, also when it ends on Esc.
void ExportLine(std::string_view text);

// The whole operation: the panel (and its error panel when the file cannot
// be created), the progress panel, every customer's twelve lines, the close
// and the closing panel. Esc during the walk, or a write fault answered
// with abort, closes the file with what was written and returns without a
// message. A write that fails otherwise stops the export and shows the
// "Error Closing File:" panel, as a failed close does.
void ExportList();
