/*
 * Brings the modules up, settles colour and settings, marks the data base state closed and paints
 * the frame. ColorScreen is decided before the parameters, because the default settings depend on
 * it.
 */
#include "app/program/startup.h"

#include "app/state/app_state.h"
#include "config/state/parameter_file.h"
#include "config/state/settings.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "platform/io_status.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/critical_error.h"
#include "screen/ui/fatal_box.h"
#include "screen/ui/frame.h"

void StartUp(int argc, const char* const* argv) {
  DetectVideo();
  InstallFatalBox();
  StartCustomerStore();
  InstallCriticalErrorHandler();
  platform::PrinterSetUp();
  platform::KeepPrinterLog(true);

  BuildPromptArrow();
  DetectVideo();
  ColorScreen = Video().segment == 0xB800;
  DiagnosticMode = argc > 1 && IsDiagnosticArgument(argv[1]);

  ParamsLoaded = false;
  if (ParameterFileExists()) {
    // Raised first, so that IoOk afterwards tells how this load went.
    IoOk = true;
    LoadParameters();
    ParamsLoaded = IoOk;
  }
  // A missing file and a failed load both end here; ParamsLoaded stays false although the defaults
  // are now in force.
  if (!ParamsLoaded) {
    SetDefaultSettings(ColorScreen);
    SaveParameters(ParameterGroups::kAll);  // a failure here is not reported
  }

  DataBaseOpen = false;
  IndexesOpen = false;
  BackupOpen = false;
  BackupSelected = false;

  platform::SetTextAttr(7);
  platform::ClearScreen();
  CurRecNo = 1;
  DrawFrame();
}
