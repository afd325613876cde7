// The format of an output from its options and its name.
#include "tool/cli/output_format.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace {

using F = OutputFormat;

struct Case {
  const char* name;
  F optioned;
  bool pages;  // labels and list, else export
  F chosen;    // kNone: refused
};

TEST(OutputFormatTest, TheOptionThenTheNameThenTheDefault) {
  const Case cases[] = {
      // The extension in any case; the last dot of the file's own name.
      {"out.db", F::kNone, false, F::kSqlite},
      {"OUT.Sqlite3", F::kNone, false, F::kSqlite},
      {"a.csv.json", F::kNone, false, F::kJson},
      {"dir/cards.VCF", F::kNone, false, F::kVcard},
      {"book.ldif", F::kNone, false, F::kLdif},
      {"C:\\SHOP\\OUT.JSON", F::kNone, false, F::kJson},
      // No extension, a dot of a directory or a hidden file's only dot,
      // another command's extension: the default.
      {"out", F::kNone, false, F::kCsv},
      {"-", F::kNone, false, F::kCsv},
      {"v1.d/out", F::kNone, false, F::kCsv},
      {".json", F::kNone, false, F::kCsv},
      {"out.pdf", F::kNone, false, F::kCsv},
      {"out.csv", F::kNone, true, F::kPdf},
      {"out.", F::kNone, true, F::kPdf},
      {"page.PNG", F::kNone, true, F::kPng},
      {"doc.ps", F::kNone, true, F::kPostScript},
      // The option where the name says nothing of it, or the same.
      {"out.txt", F::kJson, false, F::kJson},
      {"out.pdf", F::kSqlite, false, F::kSqlite},
      {"out.json", F::kJson, false, F::kJson},
      {"-", F::kPostScript, true, F::kPostScript},
      // The name says another of the command's formats.
      {"out.json", F::kCsv, false, F::kNone},
      {"out.db", F::kVcard, false, F::kNone},
      {"out.LDIF", F::kVcard, false, F::kNone},
      {"out.pdf", F::kPostScript, true, F::kNone},
      {"out.png", F::kPostScript, true, F::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::span<const OutputFormat> formats =
        c.pages ? kPageFormats : kExportFormats;
    OutputFormat chosen = F::kNone;
    std::string error;
    EXPECT_EQ(ChooseFormat(c.name, c.optioned, formats, chosen, error),
              c.chosen != F::kNone);
    if (c.chosen != F::kNone) {
      EXPECT_EQ(chosen, c.chosen);
      EXPECT_EQ(error, "");
    } else {
      EXPECT_EQ(error, std::string(c.name) + ": the name says " +
                           FormatText(FormatOfName(c.name)) +
                           ", the options say " + FormatText(c.optioned));
    }
  }
}

TEST(OutputFormatTest, TheRefusalNamesBothFormats) {
  OutputFormat chosen = F::kNone;
  std::string error;
  EXPECT_FALSE(ChooseFormat("list.ps", F::kPng, kPageFormats, chosen, error));
  EXPECT_EQ(error, "list.ps: the name says PostScript, the options say PNG");
}

}  // namespace
