// The printed list (output/state/list_line.h) as the pages of the document of
// tool/sheets/page_output.h: on every page the list's six header lines (with
// the page number), then as many customer lines as the paper holds, in a
// monospaced font, so that the columns stand as on the printer.
#pragma once

#include <string>

// Starts the list on a document already started with this paper size.
void StartListPages(double width, double height);

// The next customer's list line (code page 437).
void AddListLine(const std::string& line);

// Puts out the last page (a list without customers is its header alone).
void FinishListPages();
