// A document viewer program: shows the document built into it.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/printer.h"
#include "platform/terminal.h"
#include "viewer/embedded.h"
#include "viewer/payload.h"
#include "viewer/viewer.h"

#ifndef RUVBASE_VERSION
#define RUVBASE_VERSION "0"
#endif
#ifndef RUVBASE_PROGRAM
#define RUVBASE_PROGRAM "viewer"
#endif

int main(int argc, char** argv) {
  // --help and --version answer without the terminal; other arguments are
  // ignored.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "usage: %s\n\n"
          "Shows \"%s\"\n"
          "full screen in a terminal of at least 80 x 25: the cursor keys,\n"
          "PgUp, PgDn, Home and End move; F finds text, C finds it again, N\n"
          "goes to a line, T prints (LPT1, LPT2 or a file name), F1 to F10\n"
          "jump to the document's marks; Esc ends.\n"
          "%s(1) tells more.\n",
          RUVBASE_PROGRAM, viewer::kEmbeddedTitle, RUVBASE_PROGRAM);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts(RUVBASE_PROGRAM " " RUVBASE_VERSION);
      return 0;
    }
  }
  viewer::Document doc;
  // A damaged payload leaves an empty document: the viewer still runs.
  viewer::ParsePayload(viewer::kEmbeddedPayload, viewer::kEmbeddedPayloadSize,
                       doc);
  if (!platform::StartTerminal()) {
    std::fprintf(stderr, RUVBASE_PROGRAM ": %s\n",
                 platform::TerminalRefusal().c_str());
    return 1;
  }
  platform::PrinterSetUp();
  viewer::RunViewer(doc, viewer::kEmbeddedTitle);
  platform::EndTerminal();
  return 0;
}
