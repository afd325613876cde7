// Test support of the companion: texts the tests hold in memory, read the
// way the commands read their files (tool/contacts/text_input.h). Not used by
// ruvbase-tool itself.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tool/contacts/import.h"
#include "tool/contacts/text_input.h"
#include "tool/contacts/vcard.h"
#include "tool/files/data_base.h"
#include "tool/files/read_walk.h"

// Opens the input on a file in memory that holds the bytes (a regular file,
// so it can be read again), in the encoding as TextInput::Open takes it. A
// file that cannot be made ends the test program.
void OpenBytes(TextInput& input, std::string_view bytes,
               const std::string& encoding);

// ImportInput of the bytes as a file in ImportOptions::encoding.
bool ImportFile(std::string_view bytes, const ImportOptions& options,
                std::ostream& messages, ImportCounts& counts,
                std::string& error);

// ImportIntoDataBase with the bytes as the file, in ImportOptions::encoding.
ImportResult ImportIntoDataBase(const DataBasePath& db, std::string_view bytes,
                                const ImportOptions& options,
                                std::ostream& messages, ImportCounts& counts,
                                std::string& error);

// The cards of the UTF-8 text, read one by one with VcardReader. False with
// a one-line reason when a card is not closed by END:VCARD; the cards
// before it are in entries.
bool ReadVcards(std::string_view utf8, std::vector<VcardEntry>& entries,
                std::string& error);

// Every live customer of the data base (open read-only) in the order of
// one index. False with a one-line reason as WalkCustomers; damaged: the
// index is damaged (customers then not to be used).
bool ReadCustomers(ReadOnlyDataBase& base, ExportOrder order,
                   std::vector<CustomerRecord>& customers, bool& damaged,
                   std::string& error);
