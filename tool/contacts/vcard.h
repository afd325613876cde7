// vCard (RFC 6350, 4.0; 3.0 and 2.1 read too), the contact format of
// phones and mail programs.
//
// A card gives a customer: N (family and given name; FN split at its last
// blank when there is no N), ORG (the company), ADR (the work address, else
// the home one, else the first: street lines with the extended address and
// the post office box, "City, Region", the postal code), TEL (work to
// BusPhone, home to HomePhone, a mobile where neither is), NOTE (Comments),
// and the fields vCard has no property for as our own X-RUVBASE-CODE,
// X-RUVBASE-DATE and X-RUVBASE-ATTN. Folded lines, backslash escapes,
// TYPE parameters in the 2.1, 3.0 and 4.0 forms, quoted-printable values
// and the CHARSET of 2.1 (the encodings text_encoding.h knows) are read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "customer/state/customer_record.h"
#include "tool/contacts/column_map.h"

// True when the text is vCards (its first line that is not blank is
// BEGIN:VCARD, in any case).
bool LooksLikeVcard(std::string_view utf8);

// A card: its line is where its BEGIN:VCARD stands; CustCode, Date and
// Attn only when the card has them.
using VcardEntry = ContactEntry;

// The most bytes of one property the cards are read with (its name,
// parameters and value, folded lines joined).
constexpr size_t kMaxVcardLineBytes = 65536;

enum class VcardResult {
  kCard,    // the next card
  kEnd,     // no card left
  kBroken,  // a card not closed, one inside another, or the input failed
};

class TextInput;

// Reads the cards of an input one at a time, holding no more than one
// property of kMaxVcardLineBytes: a longer property the import keeps
// refuses its card (VcardEntry::fault), one it does not keep (a PHOTO of
// megabytes) is passed over as it is read, whatever its size.
class VcardReader {
 public:
  explicit VcardReader(TextInput& input);
  // The next card; kBroken with a one-line reason in error.
  VcardResult Next(VcardEntry& entry, std::string& error);

 private:
  struct Line;
  // The next logical line; false at the end of the input.
  bool ReadLine(Line& line);

  TextInput& input_;
  int64_t line_ = 0;  // physical lines read
};

// The customer as a vCard 4.0 card appended to out (CR LF, lines folded at
// 75 bytes); an export is the cards one after the other. Read back, every
// field gives its text again.
void AppendVcard(std::string& out, const CustomerRecord& customer);
