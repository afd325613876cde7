// The command `duplicates` of ruvbase-tool: the groups of customers of a
// data base who are probably one person (tool/mailing/duplicates.h), read
// with the data base open read-only, as a report or as CSV. Exit 0 when
// there are none, 1 when some are found, 2 when it could not run.
#pragma once

#include "tool/cli/options.h"

extern const CommandSyntax kDuplicates;

int Duplicates(int argc, char** argv);
