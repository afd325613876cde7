// A small program for the end-to-end test of the engine's fatal error path:
// it paints a screen, then makes the engine fail, so that the error box, the
// key wait, the screen left behind and the exit code can be seen in a real
// terminal.
//
//   ruv_engine_fatal_demo size     a data file opened with another record
//                                  size (error 1003)
//   ruv_engine_fatal_demo memory   no memory at start-up (error 1005)
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/terminal.h"
#include "screen/ui/fatal_box.h"
#include "storage/engine.h"
#include "storage/testing/engine_testing.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "size";
  if (!platform::StartTerminal()) return 2;
  for (int row = 0; row < platform::kScreenRows; ++row) {
    platform::PutTextAt(0, row, std::string(80, '.'), 0x1E);
  }
  platform::PutTextAt(2, 1, "ENGINE DEMO", 0x1E);
  platform::Present();
  if (mode == "memory") SetEngineAllocationFailsForTest(true);
  InstallFatalBox();
  InitEngine();
  DataFile file;
  MakeFile(file, "CUST.DAT", 146);
  uint8_t record[146] = {};
  int32_t n = 0;
  AddRec(file, n, record);
  CloseFile(file);
  OpenFile(file, "CUST.DAT", 282);
  platform::EndTerminal();
  return 3;  // the fatal path did not end the program
}
