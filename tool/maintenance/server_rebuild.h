// The rebuild from the command line on a data base whose keys are kept
// beside its fields (a server's): every key made again from its fields
// and the indexes anew by the store's own rebuild, with the duplicate
// codes listed first as the files' rebuild lists them.
#pragma once

#include <ostream>

#include "tool/maintenance/rebuild.h"

// The data base must be open (its data file: OpenToolDataFile). Lists
// every customer whose code key one of a smaller number has; without
// delete_duplicates and with duplicates found, stops there with nothing
// changed; otherwise rebuilds, the duplicates deleted.
RebuildReport RebuildThroughStore(bool delete_duplicates, std::ostream& out);
