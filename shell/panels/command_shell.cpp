#include "shell/panels/command_shell.h"

#include <string>
#include <string_view>

#include "app/state/app_state.h"
#include "base/text.h"
#include "config/state/settings.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "screen/services/screen.h"
#include "screen/ui/field_editor.h"
#include "screen/ui/frame.h"
#include "utility/panels/rebuild_panel.h"

namespace {

constexpr int kCommandLength = 74;
constexpr int kCommandColumn = 7;
constexpr int kCommandRow = 6;
constexpr int kResultRow = 25;
constexpr int kPromptColumn = 40;
constexpr int kWaitCursorColumn = 66;
constexpr int kWaitCursorRow = 24;
constexpr size_t kScreenWidth = 80;

// The backup is selected again when it can be opened or created; a backup
// that cannot is passed over without a word.
void CheckBackup() {
  if (BackupDrive != kNoBackupDrive) Customers().ProbeBackup();
}

// Opens the data file and the three indexes again (a program the command
// ran may have worked on the files and been killed over them: a stale free
// list is repaired, a stale index is refused). On failure nothing of the
// data base stays open (so that no operation can reach a data file without
// its indexes) and the message is returned.
const char* Reopen() {
  switch (Customers().Reopen(ShowIndexCheckBox)) {
    case ReopenOutcome::kReopened:
      return nullptr;
    case ReopenOutcome::kDataFileFailed:
      return "ERROR RE-OPENING CURRENT DATA BASE";
    case ReopenOutcome::kIndexFailed:
      break;
  }
  return "ERROR RE-OPENING CURRENT INDEX";
}

// One command: the screen cleared, the command run with the terminal in
// its normal mode, the start result and the key prompt below its output,
// a key, and the terminal taken back.
void RunCommand(const std::string& command) {
  platform::ClearScreen();
  platform::SuspendTerminal();
  platform::ClearNormalScreen();
  const int16_t result = ExecuteCommand(command);
  DetectVideo();
  const std::string text = StartResultText(result);
  if (!text.empty()) {
    WriteAt(text, 1, kResultRow, Attr(ErrorMessageAttr));
  }
  WriteAt(" Press ANY KEY To Continue ", kPromptColumn, kResultRow,
          Attr(PromptAttr));
  platform::SetCursorAt(kWaitCursorColumn - 1, kWaitCursorRow - 1);
  platform::ShowRowOnNormalScreen(kResultRow - 1);
  WaitForKey();
  platform::ResumeTerminal();
}

}  // namespace

void DosCommandShell() {
  std::string command;
  char saved_drive = 'C';
  std::string saved_dir;
  DefaultLocation(saved_drive, saved_dir);
  Customers().CloseForCommand();  // the name stays on the status line

  bool command_ran = false;
  for (;;) {
    if (command_ran) {
      platform::ClearScreen();
      DrawFrame();
      command_ran = false;
    }
    ClearRows(4, 21);
    ShowHeading(" DOS COMMAND ENTRY PANEL ", 4, Attr(HeaderAttr));
    ShowKeyLegend("\"F10\" - Enter   \"Esc\" - Leave", 21);
    WriteAt(PromptArrow, 1, kCommandRow, Attr(ArrowAttr));
    WriteAt(std::string(kCommandLength, ' '), kCommandColumn, kCommandRow,
            Attr(ModifyAttr));
    EditField(command, kCommandLength, kCommandColumn, kCommandRow, FieldKey,
              FieldCase::kAsTyped);
    if (FieldKey == kFieldKeyEnter || FieldKey == kFieldKeyF10) {
      RunCommand(command);
      command_ran = true;
    } else if (FieldKey == kFieldKeyEsc) {
      break;
    } else {
      ShowInvalidKey();
    }
  }

  // Commands change only their own drive and directory: the program's stay
  // where they were (saved_dir is the one directory of the drive).
  SelectDrive(saved_drive);
  CheckBackup();
  const char* failure = Reopen();
  if (failure != nullptr) {
    IoOk = false;
    OpenDataBaseName.clear();
  }
  DrawFrame();
  if (failure != nullptr) ShowMessage(failure, true);
}

int16_t ExecuteCommand(std::string_view command) {
  std::string interpreter;
  GetEnvValue("SHELL", interpreter);
  return static_cast<int16_t>(
      platform::RunCommandInterpreter(interpreter, command));
}

std::string StartResultText(int16_t result) {
  switch (result) {
    case 0:
      return "";
    case 2:
      return "File/Path Not Found";
    case 8:
      return "Not Enough Memory To Load Program";
    case 10:
      return "Bad Environment";
    case 11:
      return "Illegal .EXE File Format";
    default: {
      std::string text = "UNKNOWN ERROR .. Completion Code = ";
      if (result < 0) {
        text += "-" + IntToText(static_cast<uint32_t>(-result), 1, ' ');
      } else {
        text += IntToText(static_cast<uint32_t>(result), 2, ' ');
      }
      if (text.size() > kScreenWidth) text.resize(kScreenWidth);
      return text;
    }
  }
}

void GetEnvValue(std::string_view name, std::string& value) {
  std::string key = UpperCase(name);
  if (!key.empty() && key.back() == '=') key.pop_back();
  value = key.empty() ? std::string() : platform::GetEnv(key);
}

bool SelectDrive(char letter) {
  const std::string current = platform::CurrentDosDirectory();
  return !current.empty() && UpperCase(std::string_view(&letter, 1)) ==
                                 std::string_view(current.data(), 1);
}
