// The format of a command's output, from the options or from the output's
// name: export writes CSV, JSON, vCard, LDIF or an SQLite data base; labels and
// list a PDF or PostScript document, or a PNG picture of its first page.
//
// The extension of the name (any case) names a format: .csv, .json, .vcf,
// .ldif, .db, .sqlite, .sqlite3; .pdf, .ps, .png. An option that names a format
// wins over a name that names none of the command's (no extension, or
// another one); a name whose extension names another of the command's
// formats than the option is refused.
#pragma once

#include <span>
#include <string>

enum class OutputFormat {
  kNone,  // no format named
  kCsv,
  kJson,
  kVcard,
  kLdif,
  kSqlite,
  kPdf,
  kPostScript,
  kPng,
};

// The formats of export and those of labels and list, the first of each
// its default.
extern const std::span<const OutputFormat> kExportFormats;
extern const std::span<const OutputFormat> kPageFormats;

// The format the name's extension names, or kNone.
OutputFormat FormatOfName(const std::string& name);

// The format as a message names it ("CSV", "vCard", "PostScript").
std::string FormatText(OutputFormat format);

// The format of the output named name (as the user gave it), one of
// formats: optioned (kNone when no option names one), else the name's,
// else the first of formats. False with "NAME: the name says FORMAT, the
// options say FORMAT" when the name's extension names another of formats
// than the option.
bool ChooseFormat(const std::string& name, OutputFormat optioned,
                  std::span<const OutputFormat> formats, OutputFormat& chosen,
                  std::string& error);
