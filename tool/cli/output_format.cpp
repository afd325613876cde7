/*
 * Decides which format an output is written in. ChooseFormat takes what FormatOfName reads from
 * the extension, drops it when it is not among the command's formats, and weighs the rest against
 * the option. FormatText words the refusal, and the tables are constant, so no call affects the
 * next.
 */
#include "tool/cli/output_format.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/text.h"

namespace {

constexpr std::array kExport = {OutputFormat::kCsv, OutputFormat::kJson,
                                OutputFormat::kVcard, OutputFormat::kLdif,
                                OutputFormat::kSqlite};
constexpr std::array kPages = {OutputFormat::kPdf, OutputFormat::kPostScript,
                               OutputFormat::kPng};

struct Extension {
  const char* text;  // upper case, with its dot
  OutputFormat format;
};

// The texts must be upper case, because FormatOfName raises the name's extension before comparing;
// a lower-case entry would never match.
constexpr Extension kExtensions[] = {
    {".CSV", OutputFormat::kCsv},        {".JSON", OutputFormat::kJson},
    {".VCF", OutputFormat::kVcard},      {".LDIF", OutputFormat::kLdif},
    {".DB", OutputFormat::kSqlite},      {".SQLITE", OutputFormat::kSqlite},
    {".SQLITE3", OutputFormat::kSqlite}, {".PDF", OutputFormat::kPdf},
    {".PS", OutputFormat::kPostScript},  {".PNG", OutputFormat::kPng},
};

}  // namespace

const std::span<const OutputFormat> kExportFormats = kExport;
const std::span<const OutputFormat> kPageFormats = kPages;

OutputFormat FormatOfName(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  // A dot that begins the file's name (".pdf") leads no extension.
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  // In "v1.d/out" base is 5 and the last dot is at 2, in the directory, so there is no extension.
  // "a.csv.json" goes by its last dot, and "out." yields just ".", which matches no entry.
  if (dot == std::string::npos || dot <= base) return OutputFormat::kNone;
  const std::string extension = UpperCase(name.substr(dot));
  for (const Extension& e : kExtensions) {
    if (extension == e.text) return e.format;
  }
  return OutputFormat::kNone;
}

std::string FormatText(OutputFormat format) {
  switch (format) {
    case OutputFormat::kCsv:
      return "CSV";
    case OutputFormat::kJson:
      return "JSON";
    case OutputFormat::kVcard:
      return "vCard";
    case OutputFormat::kLdif:
      return "LDIF";
    case OutputFormat::kSqlite:
      return "SQLite";
    case OutputFormat::kPdf:
      return "PDF";
    case OutputFormat::kPostScript:
      return "PostScript";
    case OutputFormat::kPng:
      return "PNG";
    case OutputFormat::kNone:
      break;
  }
  return "none";
}

bool ChooseFormat(const std::string& name, OutputFormat optioned,
                  std::span<const OutputFormat> formats, OutputFormat& chosen,
                  std::string& error) {
  OutputFormat named = FormatOfName(name);
  // Must come before the conflict test: for export, "out.pdf" with an SQLite option is no conflict
  // and gives SQLite.
  if (std::find(formats.begin(), formats.end(), named) == formats.end()) {
    named = OutputFormat::kNone;  // another command's, or none
  }
  if (optioned != OutputFormat::kNone && named != OutputFormat::kNone &&
      named != optioned) {
    error = name + ": the name says " + FormatText(named) +
            ", the options say " + FormatText(optioned);
    return false;
  }
  // formats must not be empty, since front() is then undefined. After a refusal above, chosen is
  // left unchanged.
  chosen = optioned != OutputFormat::kNone ? optioned
           : named != OutputFormat::kNone  ? named
                                           : formats.front();
  return true;
}
