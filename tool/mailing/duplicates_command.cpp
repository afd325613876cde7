/*
 * Runs the command in stages, each of which can end it: the arguments are parsed, the output name
 * resolved, the data base opened and checked against that name, the groups found, and only then
 * the text is built and written. The groups hold their own copies of the customers, so the data
 * base is closed before any output is made. Whether groups were found decides the exit status,
 * while failures leave earlier with a status of their own.
 */
#include "tool/mailing/duplicates_command.h"

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "tool/files/output_file.h"
#include "tool/mailing/duplicates.h"

namespace {

constexpr ToolOption kDuplicatesOptions[] = {
    {"households", 0, false}, {"csv", 0, false}, {"output", 'o', true}};

}  // namespace

const CommandSyntax kDuplicates = {
    "duplicates",
    "DB.DAT [--households] [--csv] [-o FILE]",
    "Lists the groups of customers who are probably one person:\n"
    "  same name and zip  the last and first name (as the name order has\n"
    "                     them) and the zip equal;\n"
    "  same phone         7 or more digits equal, in either phone field;\n"
    "  similar name       last names equal, one letter apart (inserted,\n"
    "                     deleted, changed, two neighbours swapped) or of\n"
    "                     one Soundex code, at the same street or zip, first\n"
    "                     names equal or one the initial of the other;\n"
    "  same address       (--households) the same street and zip.\n"
    "Texts are compared in any case, accents and runs of blanks aside; an\n"
    "empty field matches nothing. Each group shows its reason and each\n"
    "customer's code, name, street, city and zip, the strongest reason\n"
    "first, then the larger groups. Opens the data base read-only.\n"
    "Exit status: 0 none found; 1 some found; 2 bad arguments, unreadable\n"
    "files, a damaged index or a failed write.\n\n"
    "Options:\n"
    "      --households   also customers of the same street and zip\n"
    "      --csv          CSV (Group, Reason, CustCode, LastName, FirstName,\n"
    "                     Street, CityState, Zip)\n"
    "  -o, --output FILE  the file (standard output: -, the default)\n",
    kDuplicatesOptions,
    1,
    1};

int Duplicates(int argc, char** argv) {
  CommandLine line;
  if (const int s = ParseCommandLine(kDuplicates, argc, argv, line);
      s != kRunCommand) {
    return s;
  }
  const std::string name = OptionValue(line, "output", "-");
  std::string output;
  std::string error;
  // The output name is settled before the data base is opened, so a bad name ends the command
  // without a walk.
  if (!HostFileName(name, output, error)) return CommandFailure(error);
  DuplicateOptions options;
  options.households = HasOption(line, "households");

  ReadOnlyDataBase base;
  if (!OpenNamedReadOnly(line.names[0], base, error)) {
    return CommandFailure(error);
  }
  // The check needs base.path, so it follows the open. From here on each way out has to close the
  // data base first.
  if (const int s = RefuseDataBaseFile(base.path, name, output);
      s != kRunCommand) {
    CloseReadOnly(base);
    return s;
  }
  std::vector<FoundGroup> groups;
  // The result is kept rather than tested at once, so that a failed walk closes the data base too
  // before its error is reported.
  const bool whole = FindDuplicates(base, options, groups, error);
  CloseReadOnly(base);
  if (!whole) return CommandFailure(error);

  const bool csv = HasOption(line, "csv");
  const std::string text = csv ? DuplicatesCsv(groups) : DuplicatesText(groups);
  if (!WriteOutputFile(output, text, error)) return CommandFailure(error);
  // CSV on standard output gets no summary, which would become one more line of the CSV. With
  // --csv and a file the summary is still shown.
  if (!line.quiet && (output != "-" || !csv)) {
    // A customer may stand in groups of several reasons: counted once.
    std::set<std::string> codes;
    // The groups S1 S2 and S1 S2 S3 give "2 groups, 3 customers".
    for (const FoundGroup& g : groups) {
      for (const CustomerRecord& c : g.customers) codes.insert(c.CustCode);
    }
    // Parts the summary from the report above it.
    if (output == "-" && !groups.empty()) std::cout << "\n";
    std::cout << (groups.empty()
                      ? std::string("no duplicates found")
                      : std::to_string(groups.size()) +
                            (groups.size() == 1 ? " group, " : " groups, ") +
                            std::to_string(codes.size()) + " customers")
              << "\n";
  }
  return groups.empty() ? kExitDone : kExitFaults;
}
