// LDIF (RFC 2849), the address book files of mail programs and of
// directories, read and written.
//
// An entry gives a customer: sn and givenName (cn taken apart when there
// are neither, as people write a name), o (the company), street, l and st
// ("City, ST"), postalCode, telephoneNumber (BusPhone), homePhone, mobile
// (where neither phone is), description (Comments), and the fields LDIF has
// no attribute for as our own ruvbaseCustCode, ruvbaseDate and
// ruvbaseAttn. Attribute names in any case and with their options
// ("cn;lang-en"), base64 values (::), folded lines and comments are read;
// a value from a URL (:<) is not fetched. Entries of a group or of a
// directory's own structure (groupOfNames, organizationalUnit ...) give
// nobody.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "customer/state/customer_record.h"
#include "tool/contacts/column_map.h"

// True when the text is LDIF: its first line that is neither blank nor a
// comment begins with "version:" or "dn:" (in any case).
bool LooksLikeLdif(std::string_view utf8);

// The most bytes of one attribute the entries are read with (its name and
// value, folded lines joined).
constexpr size_t kMaxLdifLineBytes = 65536;

enum class LdifResult {
  kEntry,   // the next entry
  kEnd,     // no entry left
  kBroken,  // the input failed
};

class TextInput;

// Reads the entries of an input one at a time, holding no more than one
// attribute of kMaxLdifLineBytes: a longer one the import keeps refuses
// its entry (ContactEntry::fault), one it does not keep (a jpegPhoto) is
// passed over. A line that is no attribute, a value that is not base64 or
// a change record other than an add refuses its entry.
class LdifReader {
 public:
  explicit LdifReader(TextInput& input);
  // The next entry (its line that of its first attribute); kBroken with a
  // one-line reason in error.
  LdifResult Next(ContactEntry& entry, std::string& error);

 private:
  struct Line;
  // The next logical line; false at the end of the input.
  bool ReadLine(Line& line);

  TextInput& input_;
  int64_t line_ = 0;  // physical lines read
};

// The customer as an LDIF inetOrgPerson entry under "ou=customers", named
// by the code (lines folded at 76 bytes; values that are not plain ASCII,
// or begin or end with a blank, in base64), appended to out after the
// empty line that parts entries; an export is kLdifVersionLine, then the
// entries. Read back, every field gives its text again.
constexpr char kLdifVersionLine[] = "version: 1\n";
void AppendLdifEntry(std::string& out, const CustomerRecord& customer);
