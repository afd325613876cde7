// The commands `labels`, `list` and `sheets` of ruvbase-tool: the
// customers of a data base as label sheets or as the printed list, in PDF
// (or PostScript), to a file, standard output or the spooler, with a
// picture of the first page on request. Each takes its arguments after
// the command name and returns the exit status (0 done, 2 could not run).
#pragma once

#include <string>
#include <vector>

int LabelsCommand(const std::vector<std::string>& args);
int ListCommand(const std::vector<std::string>& args);
int SheetsCommand(const std::vector<std::string>& args);
