/*
 * Runs the DOS command panel on a temporary data base with scripted keys, then checks the screen,
 * the files the commands left on the host and the open state of the data base. A script is queued
 * first and DosCommandShell then uses it up, so a script has to end with Esc for the panel to
 * return. Stage checks look at the moments between keys, such as the wait after a command, and the
 * expectations after the call look at what reopening left behind. A few tests call the helpers for
 * start results, environment values and drives directly.
 */
#include "shell/panels/command_shell.h"
#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "base/text.h"
#include "customer/panels/database_select.h"
#include "customer/tests/customer_fixture.h"
#include "platform/io_status.h"
#include "platform/tests/temp_dir.h"
#include "screen/ui/field_editor.h"

namespace customer_test {
namespace {

inline Key F9() { return Ext(scan::kF9); }
inline Key End() { return Ext(scan::kEnd); }
inline Key Backspace() { return Key{8, scan::kBackspace}; }
inline Key AnyKey() { return Key{'x', 0}; }

// Gives the tests a fixed interpreter, /bin/sh, whatever SHELL the test run was started with, and
// an open data base BANKCUST. The environment belongs to the whole process, so TearDown puts SHELL
// back for the tests that follow.
class ShellTest : public CustomerFixture {
 protected:
  void SetUp() override {
    CustomerFixture::SetUp();
    const char* shell = getenv("SHELL");
    had_shell_ = shell != nullptr;
    // The text is copied before setenv, because the pointer from getenv may no longer be valid
    // once the variable changes.
    if (had_shell_) saved_shell_ = shell;
    setenv("SHELL", "/bin/sh", 1);
    MakeOpenDataBase("BANKCUST");
    BackupFileName = "C:\\BANKCUST.BAK";
    // FieldKey is shared by the panels and outlives a test; blank makes EditField start behind the
    // text instead of on its first character.
    FieldKey = ' ';
    IoOk = true;
  }

  void TearDown() override {
    if (had_shell_) {
      setenv("SHELL", saved_shell_.c_str(), 1);
    } else {
      // A variable that was absent is removed again, since setting it to an empty text would not
      // be the same state.
      unsetenv("SHELL");
    }
    CustomerFixture::TearDown();
  }

  std::string HostText(const std::string& name) const {
    return platform::testing::ReadHostFile(HostFile(name).string());
  }

  // A customer with only its code, stored with its keys.
  int32_t StoreCustomer(const std::string& code) {
    CustomerRecord r;
    r.CustCode = code;
    r.LastName = code;  // keys of their own in every index
    r.Zip = code;
    r.Attn = "N";
    r.Spare = "N";
    return StoreRecord(r);
  }

  bool had_shell_ = false;
  std::string saved_shell_;
};

TEST_F(ShellTest, PanelAndOneCommand) {
  // The first key list is empty, so the first stage sees the panel before anything is typed.
  Script({}, {{[] {
                 EXPECT_TRUE(RowHas(4, " DOS COMMAND ENTRY PANEL "));
                 // CellAt counts columns and rows from 0 while RowHas and At count from 1: cell
                 // (30, 3) is column 31 of row 4, inside the heading.
                 EXPECT_EQ(platform::CellAt(30, 3).attr, Attr(HeaderAttr));
                 EXPECT_TRUE(
                     RowHas(21, " Press \"F10\" - Enter   \"Esc\" - Leave "));
                 EXPECT_EQ(At(1, 6, 5), PromptArrow);
                 EXPECT_EQ(platform::CellAt(0, 5).attr, Attr(ArrowAttr));
                 EXPECT_EQ(At(7, 6, 74), std::string(74, ' '));
                 EXPECT_EQ(platform::CellAt(6, 5).attr, Attr(ModifyAttr));
                 // The last cell of the field: 74 characters from column 7 end in column 80, which
                 // is 79 counted from 0.
                 EXPECT_EQ(platform::CellAt(79, 5).attr, Attr(ModifyAttr));
                 EXPECT_EQ(Cursor().column, 7);
                 EXPECT_EQ(Cursor().row, 6);
               },
               Keys(Text("echo from the shell > out.txt"), Enter())},
              {[this] {
                 // The command has run and ended: its output is complete.
                 EXPECT_EQ(HostText("out.txt"), "from the shell\n");
                 // The screen was cleared; only the key prompt stands.
                 for (int row = 1; row < 25; ++row) {
                   EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
                 }
                 // The start result would stand here; it is empty for 0, so nothing is written
                 // left of the prompt.
                 EXPECT_EQ(At(1, 25, 39), std::string(39, ' '));
                 EXPECT_EQ(At(40, 25, 27), " Press ANY KEY To Continue ");
                 EXPECT_EQ(platform::CellAt(39, 24).attr, Attr(PromptAttr));
                 // The prompt's 27 characters from column 40 end in column 66, and the cursor
                 // waits one row above that last cell.
                 EXPECT_EQ(Cursor().column, 66);
                 EXPECT_EQ(Cursor().row, 24);
               },
               {AnyKey()}},
              {[] {
                 // The whole screen is painted again, the command kept.
                 EXPECT_TRUE(RowHas(2, "RUV-BASE"));
                 EXPECT_TRUE(RowHas(25, "Data Base : BANKCUST"));
                 EXPECT_TRUE(RowHas(4, " DOS COMMAND ENTRY PANEL "));
                 // The command has 29 characters; the thirtieth cell shows that nothing follows
                 // it.
                 EXPECT_EQ(At(7, 6, 30), "echo from the shell > out.txt ");
               },
               {Esc()}}});
  DosCommandShell();
  // Expectations inside a stage that is never reached cannot fail, so the test must also ask
  // whether the stages ran.
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(IoOk);
}

TEST_F(ShellTest, TheFilesAreClosedAroundTheCommandsAndOpenedAgain) {
  StoreCustomer("ONE");
  int32_t two = StoreCustomer("TWO");
  // Deleted with its keys, as the program deletes.
  GetCustRec(CustomerFile, two);
  // The keys are made from CustRec, so the record has to be read before this loop and its keys
  // removed from all three orders before the record itself goes.
  for (const Order order : {Order::kCode, Order::kName, Order::kZip}) {
    KeyString key = MakeOrderKey(order, CustRec);
    DeleteKey(OrderIndex(order), two, key);
  }
  DeleteRec(CustomerFile, two);
  // Header of the file as a command copies it: 282 bytes.
  Script(Keys(Text("head -c 282 BANKCUST.DAT > header.bin"), Enter()),
         {{[this] {
             // The stage runs while the panel waits for a key after the command. Reopening comes
             // only after Esc, so the files must still be closed here.
             EXPECT_FALSE(DataBaseOpen);
             EXPECT_FALSE(IndexesOpen);
             EXPECT_FALSE(BackupOpen);
             EXPECT_FALSE(platform::FileIsOpen(CustomerFile.Stream));
             EXPECT_FALSE(platform::FileIsOpen(CodeIndex.Data.Stream));
             // The close wrote the header: the free list holds record 2.
             const std::string header = HostText("header.bin");
             ASSERT_EQ(header.size(), 282U);
             // The length 8 is given because the text holds zero bytes and would otherwise end at
             // the first. Read as 32-bit numbers, low byte first, the bytes are 2 and 1.
             EXPECT_EQ(header.substr(0, 8),
                       std::string("\x02\0\0\0\x01\0\0\0", 8));
           },
           {AnyKey()}},
          {nullptr, {Esc()}}});
  DosCommandShell();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_TRUE(IoOk);
  EXPECT_TRUE(DataBaseOpen);
  EXPECT_TRUE(IndexesOpen);
  EXPECT_FALSE(BackupOpen);
  // Two customers were stored and one deleted, so one is live, and the code index agrees with one
  // entry.
  EXPECT_EQ(LiveRecs(CustomerFile), 1);
  EXPECT_EQ(Entries(CodeIndex).size(), 1U);
  EXPECT_EQ(OpenDataBaseName, "BANKCUST");
  EXPECT_TRUE(RowHas(25, "Data Base : BANKCUST"));
  EXPECT_EQ(Message(), "");
  // The missing backup file was created empty and counts as selected.
  EXPECT_TRUE(BackupSelected);
  // An empty file is its header alone, the same 282 bytes the command copied from the data file.
  EXPECT_EQ(HostText("BANKCUST.BAK").size(), 282U);
  EXPECT_FALSE(platform::FileIsOpen(BackupFile.Stream));
  // Records can be added as before, with their keys.
  StoreCustomer("THREE");
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(LiveRecs(CustomerFile), 2);
  EXPECT_EQ(Entries(NameIndex).size(), 2U);
}

TEST_F(ShellTest, ABackupThatCannotBeMadeKeepsTheSelection) {
  BackupFileName = "Q:\\BANKCUST.BAK";  // no such drive
  // Both starting values are tried, because a failed probe must neither set the selection nor
  // clear it.
  for (const bool selected : {false, true}) {
    BackupSelected = selected;
    Script({Esc()});
    DosCommandShell();
    EXPECT_EQ(BackupSelected, selected);
    EXPECT_TRUE(IoOk);
    EXPECT_TRUE(DataBaseOpen);
  }
}

TEST_F(ShellTest, BackupDriveZKeepsNoBackup) {
  // Even with a drive Z to put it on.
  setenv("RUVBASE_DRIVE_Z", dir_.c_str(), 1);
  BackupDrive = 'Z';
  BackupFileName = "Z:\\BANKCUST.BAK";
  BackupSelected = false;
  Script({Esc()});
  DosCommandShell();
  unsetenv("RUVBASE_DRIVE_Z");
  EXPECT_FALSE(BackupSelected);
  // Drive Z is mapped to the test directory, so a probe would have had a place to create this
  // file.
  EXPECT_FALSE(HostFileExists("BANKCUST.BAK"));
  EXPECT_TRUE(DataBaseOpen);
}

TEST_F(ShellTest, TheCommandTextIsKeptAndCanBeEdited) {
  Script(Keys(Text("echo first > a.txt"), Enter()),
         {{nullptr, {AnyKey()}},
          {[] {
             EXPECT_EQ(At(7, 6, 19), "echo first > a.txt ");
             // The field starts with the cursor on its first character.
             EXPECT_EQ(Cursor().column, 7);
           },
           Keys(End(), Backspace(), Backspace(), Backspace(), Backspace(),
                Backspace(), Text("b.txt"), Ext(scan::kF10))},
          {nullptr, {AnyKey()}},
          {[] { EXPECT_EQ(At(7, 6, 19), "echo first > b.txt "); }, {Esc()}}});
  DosCommandShell();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(HostText("a.txt"), "first\n");
  // End puts the cursor at place 19, behind the 18 characters. Five Backspaces remove a.txt and
  // leave the blank before it, since trailing blanks are cut only when the edit ends. F10 then
  // runs the new text just as Enter does.
  EXPECT_EQ(HostText("b.txt"), "first\n");
}

TEST_F(ShellTest, KeysThatMoveBetweenFieldsAreRefused) {
  // These keys end the edit with values that are neither Enter, F10 nor Esc, so the panel refuses
  // them and edits again.
  for (const Key key : {Tab(), ShiftTab(), Up(), Down(), F9()}) {
    t::ResetBeepCount();
    ReturnToMain = false;
    Script({key}, {{[] {
                      // The message outlasts the repainting of the panel, which clears rows 4 to
                      // 21 only; it stands on row 23 until the next key is read.
                      EXPECT_EQ(Message(), " Invalid Key .. Please Re-Enter");
                      EXPECT_EQ(t::BeepCount(), 1);
                      EXPECT_TRUE(RowHas(4, " DOS COMMAND ENTRY PANEL "));
                    },
                    {Esc()}}});
    DosCommandShell();
    // The scan code is widened to int so that a failure prints a number and not a character.
    EXPECT_TRUE(AllStagesRan()) << int{key.scan};
    EXPECT_FALSE(ReturnToMain);
    EXPECT_TRUE(IoOk);
  }
}

TEST_F(ShellTest, StartFailuresAreShownBelow) {
  // Without SHELL the interpreter's name is empty and the start gives result 2, so the command
  // never runs.
  unsetenv("SHELL");
  Script(Keys(Text("echo never > never.txt"), Enter()),
         {{[] {
             EXPECT_EQ(At(1, 25, 20), "File/Path Not Found ");
             EXPECT_EQ(platform::CellAt(0, 24).attr, Attr(ErrorMessageAttr));
             EXPECT_EQ(At(40, 25, 27), " Press ANY KEY To Continue ");
           },
           {AnyKey()}},
          {nullptr, {Esc()}}});
  DosCommandShell();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_FALSE(HostFileExists("never.txt"));
  // A command that could not start leaves IoOk alone; the panel clears it only when reopening the
  // data base fails.
  EXPECT_TRUE(IoOk);
  EXPECT_TRUE(DataBaseOpen);
}

TEST_F(ShellTest, AnExitStatusIsNoStartFailure) {
  // 127 is the status shells give for a command not found. The interpreter itself did start, so
  // the result is 0 and no text appears.
  Script(Keys(Text("exit 127"), Enter()),
         {{[] { EXPECT_EQ(At(1, 25, 39), std::string(39, ' ')); }, {AnyKey()}},
          {nullptr, {Esc()}}});
  DosCommandShell();
  EXPECT_TRUE(AllStagesRan());
}

TEST(StartResultText, TextsOfTheResults) {
  EXPECT_EQ(StartResultText(0), "");
  EXPECT_EQ(StartResultText(2), "File/Path Not Found");
  EXPECT_EQ(StartResultText(8), "Not Enough Memory To Load Program");
  EXPECT_EQ(StartResultText(10), "Bad Environment");
  EXPECT_EQ(StartResultText(11), "Illegal .EXE File Format");
  // Results that are not negative are padded to two places, so 5 has two blanks before it and 40
  // has one.
  EXPECT_EQ(StartResultText(5), "UNKNOWN ERROR .. Completion Code =  5");
  EXPECT_EQ(StartResultText(40), "UNKNOWN ERROR .. Completion Code = 40");
  // A negative result is written as a minus sign and the number without padding.
  EXPECT_EQ(StartResultText(-3), "UNKNOWN ERROR .. Completion Code = -3");
}

TEST_F(ShellTest, GetEnvValueUpperCasesTheName) {
  setenv("RUVBASE_SHELL_TEST", "a=b", 1);
  // The old text shows that the value is replaced, not added to.
  std::string value = "old";
  for (const char* name :
       {"RUVBASE_SHELL_TEST", "ruvbase_shell_test", "Ruvbase_Shell_Test="}) {
    GetEnvValue(name, value);
    EXPECT_EQ(value, "a=b") << name;
  }
  unsetenv("RUVBASE_SHELL_TEST");
  GetEnvValue("RUVBASE_SHELL_TEST", value);
  EXPECT_EQ(value, "");
  // Dropping the "=" leaves no name at all, which gives an empty value without asking the
  // environment.
  GetEnvValue("=", value);
  EXPECT_EQ(value, "");
}

TEST_F(ShellTest, OnlyDriveCIsCurrent) {
  EXPECT_TRUE(SelectDrive('C'));
  EXPECT_TRUE(SelectDrive('c'));
  EXPECT_FALSE(SelectDrive('D'));
  // Asking for D moved nothing: SelectDrive only compares the letter with the current drive.
  EXPECT_EQ(platform::CurrentDosDirectory(), "C:\\");
}

TEST_F(ShellTest, ACommandsOwnDirectoryChangesNothing) {
  Script(Keys(Text("mkdir sub && cd sub && pwd > here.txt"), Enter()),
         {{nullptr, {AnyKey()}},
          {nullptr, Keys(Ext(scan::kHome), Ext(scan::kF6),
                         Text("pwd > there.txt"), Enter())},
          {nullptr, {AnyKey()}},
          {nullptr, {Esc()}}});
  DosCommandShell();
  EXPECT_TRUE(AllStagesRan());
  EXPECT_EQ(HostText("sub/here.txt"), (dir_ / "sub").string() + "\n");
  // The cd took place in the first command's own process, so the second command starts in the test
  // directory again.
  EXPECT_EQ(HostText("there.txt"), dir_.string() + "\n");
  EXPECT_EQ(platform::CurrentDosDirectory(), "C:\\");
  EXPECT_TRUE(IoOk);
  EXPECT_TRUE(DataBaseOpen);
}

// What the user sees when reopening fails, and what is left open.
void ExpectReopenFailure(const std::string& message) {
  EXPECT_FALSE(IoOk);
  // The message is shown after the frame is drawn; the other way round, DrawFrame would paint over
  // it.
  EXPECT_EQ(Message(), message);
  EXPECT_FALSE(DataBaseOpen);
  EXPECT_FALSE(IndexesOpen);
  EXPECT_FALSE(BackupOpen);
  EXPECT_FALSE(platform::FileIsOpen(CustomerFile.Stream));
  EXPECT_FALSE(platform::FileIsOpen(CodeIndex.Data.Stream));
  EXPECT_FALSE(platform::FileIsOpen(NameIndex.Data.Stream));
  EXPECT_FALSE(platform::FileIsOpen(ZipIndex.Data.Stream));
  EXPECT_EQ(OpenDataBaseName, "");
  EXPECT_TRUE(RowHas(2, "RUV-BASE"));  // the frame is painted
  // The name is cleared before the frame is drawn, so the status line no longer shows it.
  EXPECT_FALSE(RowHas(25, "BANKCUST"));
}

TEST_F(ShellTest, DeletedFilesCannotBeOpenedAgain) {
  struct Case {
    const char* command;
    const char* message;
  };
  const Case cases[] = {
      {"rm BANKCUST.DAT", "ERROR RE-OPENING CURRENT DATA BASE"},
      {"rm BANKCUST.IXC", "ERROR RE-OPENING CURRENT INDEX"},
      {"rm BANKCUST.IXN BANKCUST.IXZ", "ERROR RE-OPENING CURRENT INDEX"},
      {"rm BANKCUST.IXZ", "ERROR RE-OPENING CURRENT INDEX"},
  };
  for (const Case& c : cases) {
    // A failed case leaves no data base open, so the next one starts from a new one.
    if (!DataBaseOpen) MakeOpenDataBase("BANKCUST");
    IoOk = true;
    t::ResetBeepCount();
    Script(Keys(Text(c.command), Enter()),
           {{nullptr, {AnyKey()}}, {nullptr, {Esc()}}});
    DosCommandShell();
    EXPECT_TRUE(AllStagesRan()) << c.command;
    ExpectReopenFailure(c.message);
    // The one beep comes with the failure message; the keys of the script cause none.
    EXPECT_EQ(t::BeepCount(), 1) << c.command;
  }
}

TEST_F(ShellTest, AfterAFailedReopenTheSelectionIsTheOnlyWayOn) {
  Script(Keys(Text("rm BANKCUST.IXN"), Enter()),
         {{nullptr, {AnyKey()}}, {nullptr, {Esc()}}});
  DosCommandShell();
  ExpectReopenFailure("ERROR RE-OPENING CURRENT INDEX");
  // No data base is open, so Esc in the selection ends the program rather
  // than returning to the menus with a data file and no indexes.
  EXPECT_EXIT(
      {
        t::PushKey(Esc());
        SelectDataBase();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace customer_test
