// Envelopes: the page is the envelope itself in landscape, one customer a
// page, the address in the zone where the post reads it. All lengths in
// points (1/72 inch).
//
// The built-in envelopes are the common US and ISO sizes: for the US ones
// the zone is the optical reader's read area of the US postal service's
// addressing rules (5/8 in to 2 3/4 in above the bottom edge, 1/2 in from
// each side, which keeps the address clear of the barcode strip along the
// bottom), for the ISO ones the window of the German window-envelope
// standard, so that one print suits window and plain envelopes alike. An
// envelope of one's own comes from an envelope file (ParseEnvelopeFile,
// format in ruvbase-tool(1)).
#pragma once

#include <span>
#include <string>

// Where the address block stands in its zone.
enum class AddressPlace {
  kWindow,   // at the zone's top left, as a window shows it
  kCentred,  // a little left of the envelope's centre, centred in height
};

struct Envelope {
  std::string name;
  double width = 0;  // the long side, across the page
  double height = 0;
  // The address zone: its left and bottom edges from the envelope's left
  // and bottom edges, its width and height.
  double zone_left = 0;
  double zone_bottom = 0;
  double zone_width = 0;
  double zone_height = 0;
  AddressPlace place = AddressPlace::kWindow;
  std::string media;  // the spooler's name of the size (lp -o media=...)
};

// The built-in envelopes, in the order --help names them.
std::span<const Envelope> BuiltInEnvelopes();

// The built-in envelope of that name (any case); false when there is none.
bool FindEnvelope(const std::string& name, Envelope& envelope);

// Reads an envelope from the text of an envelope file; on failure error
// holds "line N: reason" or what makes the envelope unusable.
bool ParseEnvelopeFile(const std::string& text, Envelope& envelope,
                       std::string& error);
