// A document viewer program: shows the document built into it.
#include <cstdio>

#include "platform/printer.h"
#include "platform/terminal.h"
#include "viewer/embedded.h"
#include "viewer/payload.h"
#include "viewer/viewer.h"

int main() {
  viewer::Document doc;
  // A damaged payload leaves an empty document: the viewer still runs.
  viewer::ParsePayload(viewer::kEmbeddedPayload, viewer::kEmbeddedPayloadSize,
                       doc);
  if (!platform::StartTerminal()) {
    std::fputs("This program needs a terminal.\n", stderr);
    return 1;
  }
  platform::PrinterSetUp();
  viewer::RunViewer(doc, viewer::kEmbeddedTitle);
  platform::EndTerminal();
  return 0;
}
