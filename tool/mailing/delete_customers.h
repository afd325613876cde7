// The command `delete` of ruvbase-tool: customers deleted by their codes
// as the program deletes one (record and keys through the customer store,
// synced before each is said to be gone), after a question when standard
// input is a terminal, else only with --yes.
#pragma once

#include <string>
#include <vector>

#include "tool/cli/options.h"

extern const CommandSyntax kDelete;

int DeleteCustomers(int argc, char** argv);

// The codes of a list, one a line (LF or CR LF, blanks around a code and
// empty lines left out), as typed (UTF-8).
std::vector<std::string> CodesOfList(const std::string& text);
