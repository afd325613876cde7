// The commands `labels`, `envelopes`, `list` and `sheets` of ruvbase-tool:
// the customers of a data base as label sheets, envelopes or the printed
// list, in PDF
// (or PostScript), to a file, standard output or the spooler, with a
// picture of the first page on request. Each runs on the command line of
// tool/cli/options.h and returns the exit status (0 done, 2 could not run).
#pragma once

#include "tool/cli/options.h"

extern const CommandSyntax kLabels;
extern const CommandSyntax kEnvelopes;
extern const CommandSyntax kList;
extern const CommandSyntax kSheets;

int Labels(int argc, char** argv);
int Envelopes(int argc, char** argv);
int List(int argc, char** argv);
int Sheets(int argc, char** argv);
