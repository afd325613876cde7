#include "config/state/parameter_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "config/state/settings.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "platform/testing/platform_testing.h"
#include "screen/services/screen.h"
#include "tests/support/module_views.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
namespace pt = platform::testing;

using Bytes = std::vector<uint8_t>;

// Runs each test in a fresh empty directory (the program's start
// directory, drive C).
class ParameterFileTest : public ProgramTest {
 protected:
  fs::path File() const { return dir_ / kParameterFileName; }

  Bytes ReadFile() const {
    std::ifstream in(File(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Truncates, so a shorter record leaves no tail of an earlier, longer one behind.
  void WriteFile(const Bytes& bytes) const {
    std::ofstream out(File(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // Loads the bytes as the parameter file.
  void Load(const Bytes& bytes) {
    // Leaves IoOk for the caller to check, since one test loads a file that must be refused.
    WriteFile(bytes);
    LoadParameters();
  }
};

// Takes a span so that it reads both a file's bytes and the record buffer. Low byte first: 0x34
// followed by 0x12 gives 0x1234.
uint16_t Word(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

void SetWord(Bytes& b, size_t at, uint16_t value) {
  b[at] = static_cast<uint8_t>(value);
  b[at + 1] = static_cast<uint8_t>(value >> 8);
}

std::string Counted(std::span<const uint8_t> b, size_t at) {
  return std::string(reinterpret_cast<const char*>(&b[at + 1]), b[at]);
}

// "EXPORT" at 100 stores 6 there and the letters in bytes 101 to 106; the rest of the field keeps
// what it held. The field width is not checked, so the text must fit.
void SetCounted(Bytes& b, size_t at, const std::string& text) {
  b[at] = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    b[at + 1 + i] = static_cast<uint8_t>(text[i]);
  }
}

// A valid file with values other than the defaults everywhere.
Bytes SampleFile() {
  // Filled with zeros first, so the reserved words that are not set below read as 0 and the
  // reserved strings as empty.
  Bytes b(kParameterRecordSize, 0);
  for (size_t i = 0; i < 13; ++i)
    SetWord(b, 2 * i, static_cast<uint16_t>(i + 1));
  b[32] = 'N';
  b[33] = 'N';
  b[34] = 'Y';
  b[35] = 'Y';
  b[36] = b[37] = ' ';
  SetWord(b, 38, 60);
  SetWord(b, 40, 9);
  SetWord(b, 42, 5);
  SetWord(b, 44, 3);
  SetWord(b, 46, 40);
  // A name takes 9 bytes and a directory 36, each with its length byte, and a drive takes one: 54
  // + 9 = 63 and 63 + 36 = 99. The backup at 146 has only a directory and a drive.
  SetCounted(b, 54, "BANKCUST");
  SetCounted(b, 63, "\\CUSTDAT\\");
  b[99] = 'D';
  SetCounted(b, 100, "EXPORT");
  SetCounted(b, 109, "\\OUT\\");
  b[145] = 'E';
  SetCounted(b, 146, "\\CUSTBK\\");
  b[182] = 'B';
  return b;
}

TEST_F(ParameterFileTest, DefaultsAreWrittenFieldByField) {
  SaveParameters(ParameterGroups::kAll);
  ASSERT_TRUE(IoOk);
  const Bytes b = ReadFile();
  ASSERT_EQ(b.size(), 229u);
  const uint16_t colors[] = {4, 3, 4, 14, 13, 2, 15, 3, 0x4F, 0x4F, 5, 2, 0x17};
  // Role i is the word at 2 * i, so the thirteen colours end at byte 25 and the reserved words
  // begin at 26.
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(Word(b, 2 * i), colors[i]) << i;
  for (size_t at : {26, 28, 30, 48, 50, 52}) EXPECT_EQ(Word(b, at), 0) << at;
  EXPECT_EQ(std::string(b.begin() + 32, b.begin() + 38), "YYNN  ");
  EXPECT_EQ(Word(b, 38), 66);
  EXPECT_EQ(Word(b, 40), 6);
  EXPECT_EQ(Word(b, 42), 2);
  EXPECT_EQ(Word(b, 44), 1);
  EXPECT_EQ(Word(b, 46), 34);
  EXPECT_EQ(Counted(b, 54), "RUV-SAMP");
  EXPECT_EQ(Counted(b, 63), "\\");
  EXPECT_EQ(b[99], 'C');
  EXPECT_EQ(Counted(b, 100), "RUV-SAMP");
  EXPECT_EQ(Counted(b, 109), "\\");
  EXPECT_EQ(b[145], 'C');
  EXPECT_EQ(Counted(b, 146), "\\");
  EXPECT_EQ(b[182], 'C');
  // The reserved counted strings carry their full length of blanks.
  EXPECT_EQ(Counted(b, 183), std::string(35, ' '));
  EXPECT_EQ(b[219], ' ');
  EXPECT_EQ(Counted(b, 220), std::string(8, ' '));
}

TEST_F(ParameterFileTest, MonochromeDefaults) {
  SetDefaultSettings(false);
  SaveParameters(ParameterGroups::kAll);
  const Bytes b = ReadFile();
  // The three roles that carry a background get 0x70, which is foreground 0 on background 7.
  const uint16_t colors[] = {15, 7,    15,   15, 15, 7,   15,
                             7,  0x70, 0x70, 15, 7,  0x70};
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(Word(b, 2 * i), colors[i]) << i;
}

TEST_F(ParameterFileTest, LoadTakesEveryField) {
  Load(SampleFile());
  ASSERT_TRUE(IoOk);
  const auto roles = ColorRoles();
  // SampleFile gives role i the value i + 1, all different, so two roles swapped by the load would
  // both fail.
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(*roles[i], i + 1) << i;
  EXPECT_FALSE(SupplyDate);
  EXPECT_FALSE(BeepOnError);
  EXPECT_TRUE(EliminateSnow);
  EXPECT_TRUE(UpdateClock);
  EXPECT_EQ(LinesPerPage, 60);
  EXPECT_EQ(LabelLinesDown, 9);
  EXPECT_EQ(LabelIndent, std::string(5, ' '));
  EXPECT_EQ(LabelsAcross, 3);
  EXPECT_EQ(LabelSpacesAcross, 40);
  EXPECT_EQ(DataBaseName, "BANKCUST");
  EXPECT_EQ(DataBaseDir, "\\CUSTDAT\\");
  EXPECT_EQ(DataBaseDrive, 'D');
  EXPECT_EQ(ExportName, "EXPORT");
  EXPECT_EQ(ExportDir, "\\OUT\\");
  EXPECT_EQ(ExportDrive, 'E');
  EXPECT_EQ(BackupDir, "\\CUSTBK\\");
  EXPECT_EQ(BackupDrive, 'B');
}

TEST_F(ParameterFileTest, SaveRoundTripsTheSettings) {
  Load(SampleFile());
  SaveParameters(ParameterGroups::kAll);
  ASSERT_TRUE(IoOk);
  // Takes the loaded values out of the settings again, so what is checked below can only have come
  // from the file just saved.
  SetDefaultSettings(true);
  LoadParameters();
  ASSERT_TRUE(IoOk);
  EXPECT_EQ(BoxOutlineAttr, 1);
  EXPECT_EQ(ModifyAttr, 13);
  EXPECT_TRUE(UpdateClock);
  EXPECT_EQ(LabelSpacesAcross, 40);
  EXPECT_EQ(BackupDir, "\\CUSTBK\\");
  EXPECT_EQ(ExportDrive, 'E');
}

TEST_F(ParameterFileTest, OptionBytesOtherThanYAreOff) {
  Bytes b = SampleFile();
  // Only a capital Y turns an option on; a small y, a blank and a zero byte all read as off and
  // are not refused.
  b[32] = 'y';
  b[33] = ' ';
  b[34] = 0;
  b[35] = 'Y';
  Load(b);
  EXPECT_FALSE(SupplyDate);
  EXPECT_FALSE(BeepOnError);
  EXPECT_FALSE(EliminateSnow);
  EXPECT_TRUE(UpdateClock);
}

TEST_F(ParameterFileTest, IndentCountAbove80GivesEightyBlanks) {
  // Too large a count is cut to 80 and not replaced by the default of 2, unlike the other print
  // numbers. 65535 has all 16 bits set and would be -1 if it were read as signed.
  for (uint16_t count : {95, 81, 65535}) {
    Bytes b = SampleFile();
    SetWord(b, 42, count);
    Load(b);
    EXPECT_EQ(LabelIndent, std::string(80, ' ')) << count;
  }
  Bytes b = SampleFile();
  SetWord(b, 42, 2);
  Load(b);
  EXPECT_EQ(LabelIndent, "  ");
}

TEST_F(ParameterFileTest, SelectorsRefreshOnlyTheirGroups) {
  Bytes b = SampleFile();
  SetWord(b, 26, 0x1234);  // reserved words behind the colours
  SetWord(b, 48, 0x5678);  // and behind the print numbers
  b[36] = 'x';             // reserved characters behind the options
  Load(b);
  // Changed after the load, so the settings and the record buffer now disagree, for the box
  // outlines 99 against 1. The value a save writes shows whether its selector refreshed the group.
  BoxOutlineAttr = 99;
  SupplyDate = true;
  LinesPerPage = 88;
  DataBaseName = "NEWNAME";
  BackupDrive = 'Z';

  SaveParameters(ParameterGroups::kNone);
  Bytes saved = ReadFile();
  ASSERT_EQ(saved.size(), 229u);
  EXPECT_EQ(Word(saved, 0), 1);  // as the buffer last held them
  EXPECT_EQ(Word(saved, 26), 0x1234);
  EXPECT_EQ(saved[32], 'N');
  EXPECT_EQ(saved[36], 'x');
  EXPECT_EQ(Word(saved, 38), 60);
  EXPECT_EQ(Word(saved, 48), 0x5678);
  EXPECT_EQ(Counted(saved, 54), "NEWNAME");  // locations always
  EXPECT_EQ(saved[182], 'Z');
  EXPECT_EQ(Counted(saved, 183), std::string(35, ' '));

  SaveParameters(ParameterGroups::kColors);
  saved = ReadFile();
  EXPECT_EQ(Word(saved, 0), 99);
  // Refreshing a group also resets the reserved words behind it, so 0x1234 becomes 0 here, while
  // the save with kNone carried it over.
  EXPECT_EQ(Word(saved, 26), 0);
  EXPECT_EQ(saved[32], 'N');
  EXPECT_EQ(Word(saved, 38), 60);

  SaveParameters(ParameterGroups::kOptions);
  saved = ReadFile();
  EXPECT_EQ(saved[32], 'Y');
  EXPECT_EQ(saved[36], ' ');
  EXPECT_EQ(Word(saved, 38), 60);

  SaveParameters(ParameterGroups::kPrint);
  saved = ReadFile();
  EXPECT_EQ(Word(saved, 38), 88);
  EXPECT_EQ(Word(saved, 48), 0);
}

TEST_F(ParameterFileTest, ShortOrMissingFileIsAFailedRead) {
  Bytes b = SampleFile();
  // One byte short of a full record. The read must fail as a whole, before a setting takes a value
  // from the partial record.
  b.resize(228);
  Load(b);
  EXPECT_FALSE(IoOk);
  EXPECT_EQ(BoxOutlineAttr, 4);  // settings untouched
  EXPECT_EQ(DataBaseName, "RUV-SAMP");

  fs::remove(File());
  LoadParameters();
  EXPECT_FALSE(IoOk);
}

TEST_F(ParameterFileTest, ExistsOnlyProbes) {
  EXPECT_FALSE(ParameterFileExists());
  // The probe must not create the file it looks for.
  EXPECT_FALSE(fs::exists(File()));
  WriteFile(SampleFile());
  EXPECT_TRUE(ParameterFileExists());
  LoadParameters();  // closes the probe's handle first
  EXPECT_TRUE(IoOk);
  EXPECT_TRUE(ParameterFileExists());
  SaveParameters(ParameterGroups::kAll);  // replaces the file the probe opened
  EXPECT_TRUE(IoOk);
  EXPECT_EQ(ReadFile().size(), 229u);
}

// One bad field: what the setting and the healed record read afterwards.
struct BadField {
  const char* what;
  // Plain function pointers, so the lambdas in the table capture nothing and work only on their
  // argument and the global settings.
  void (*spoil)(Bytes&);
  void (*check)(const ParameterRecord& healed);
};

TEST_F(ParameterFileTest, BadValuesTakeTheirDefaultAndTheRestIsUsed) {
  // The word at 8 is the fifth role, DisplayHighAttr. '@' and '[' are the characters just before A
  // and just after Z. A directory that lacks only its closing backslash gets one if there is room:
  // \CUSTDAT has 8 characters, but a backslash and 34 letters already fill the 35, so the default
  // is taken instead.
  const BadField cases[] = {
      {"colour word above 255", [](Bytes& b) { SetWord(b, 8, 256); },
       [](const ParameterRecord& h) {
         EXPECT_EQ(DisplayHighAttr, 13);
         EXPECT_EQ(Word(h, 8), 13);
       }},
      {"lines per page 0", [](Bytes& b) { SetWord(b, 38, 0); },
       [](const ParameterRecord& h) {
         EXPECT_EQ(LinesPerPage, 66);
         EXPECT_EQ(Word(h, 38), 66);
       }},
      {"lines per page 500", [](Bytes& b) { SetWord(b, 38, 500); },
       [](const ParameterRecord&) { EXPECT_EQ(LinesPerPage, 66); }},
      {"label lines down 5", [](Bytes& b) { SetWord(b, 40, 5); },
       [](const ParameterRecord& h) {
         EXPECT_EQ(LabelLinesDown, 6);
         EXPECT_EQ(Word(h, 40), 6);
       }},
      {"labels across 9", [](Bytes& b) { SetWord(b, 44, 9); },
       [](const ParameterRecord& h) {
         EXPECT_EQ(LabelsAcross, 1);
         EXPECT_EQ(Word(h, 44), 1);
       }},
      {"labels across 0", [](Bytes& b) { SetWord(b, 44, 0); },
       [](const ParameterRecord&) { EXPECT_EQ(LabelsAcross, 1); }},
      {"spaces across 29", [](Bytes& b) { SetWord(b, 46, 29); },
       [](const ParameterRecord& h) {
         EXPECT_EQ(LabelSpacesAcross, 34);
         EXPECT_EQ(Word(h, 46), 34);
       }},
      {"name length byte 9", [](Bytes& b) { b[54] = 9; },
       [](const ParameterRecord& h) {
         EXPECT_EQ(DataBaseName, "RUV-SAMP");
         EXPECT_EQ(Counted(h, 54), "RUV-SAMP");
       }},
      {"name with a dot", [](Bytes& b) { SetCounted(b, 100, "AB.CDEF"); },
       [](const ParameterRecord& h) {
         EXPECT_EQ(ExportName, "RUV-SAMP");
         EXPECT_EQ(Counted(h, 100), "RUV-SAMP");
       }},
      {"name with a backslash", [](Bytes& b) { SetCounted(b, 54, "A\\B"); },
       [](const ParameterRecord&) { EXPECT_EQ(DataBaseName, "RUV-SAMP"); }},
      {"directory length byte 36", [](Bytes& b) { b[63] = 36; },
       [](const ParameterRecord& h) {
         EXPECT_EQ(DataBaseDir, "\\");
         EXPECT_EQ(Counted(h, 63), "\\");
       }},
      {"directory without a leading backslash",
       [](Bytes& b) { SetCounted(b, 146, "CUSTBK\\"); },
       [](const ParameterRecord& h) {
         EXPECT_EQ(BackupDir, "\\");
         EXPECT_EQ(Counted(h, 146), "\\");
       }},
      {"empty directory", [](Bytes& b) { b[109] = 0; },
       [](const ParameterRecord&) { EXPECT_EQ(ExportDir, "\\"); }},
      {"directory going up", [](Bytes& b) { SetCounted(b, 63, "\\..\\..\\"); },
       [](const ParameterRecord&) { EXPECT_EQ(DataBaseDir, "\\"); }},
      {"directory with a double backslash",
       [](Bytes& b) { SetCounted(b, 109, "\\A\\\\B\\"); },
       [](const ParameterRecord&) { EXPECT_EQ(ExportDir, "\\"); }},
      {"directory with a slash",
       [](Bytes& b) { SetCounted(b, 63, "\\/etc\\"); },
       [](const ParameterRecord&) { EXPECT_EQ(DataBaseDir, "\\"); }},
      {"directory with a trailing blank",
       [](Bytes& b) { SetCounted(b, 63, "\\CUSTDAT\\ "); },
       [](const ParameterRecord&) { EXPECT_EQ(DataBaseDir, "\\"); }},
      {"directory lacking its closing backslash",
       [](Bytes& b) { SetCounted(b, 63, "\\CUSTDAT"); },
       [](const ParameterRecord& h) {
         EXPECT_EQ(DataBaseDir, "\\CUSTDAT\\");
         EXPECT_EQ(Counted(h, 63), "\\CUSTDAT\\");
       }},
      {"full directory lacking its closing backslash",
       [](Bytes& b) { SetCounted(b, 63, "\\" + std::string(34, 'A')); },
       [](const ParameterRecord&) { EXPECT_EQ(DataBaseDir, "\\"); }},
      {"drive below A", [](Bytes& b) { b[99] = '@'; },
       [](const ParameterRecord& h) {
         EXPECT_EQ(DataBaseDrive, 'C');
         EXPECT_EQ(h[99], 'C');
       }},
      {"drive in lower case", [](Bytes& b) { b[182] = 'b'; },
       [](const ParameterRecord&) { EXPECT_EQ(BackupDrive, 'C'); }},
      {"drive above Z", [](Bytes& b) { b[145] = '['; },
       [](const ParameterRecord&) { EXPECT_EQ(ExportDrive, 'C'); }},
  };
  for (const BadField& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears away what the case before loaded, so a field left untouched by this load cannot pass
    // on an old value.
    SetDefaultSettings(true);
    Bytes b = SampleFile();
    c.spoil(b);
    Load(b);
    ASSERT_TRUE(IoOk);
    // The buffer is checked straight after the load: the replaced value must stand in the record
    // too, not only in the setting.
    c.check(ParameterBuffer());
    // The rest of the file is used.
    EXPECT_EQ(BoxOutlineAttr, 1);
    EXPECT_EQ(LabelIndent.size(), 5u);
    EXPECT_TRUE(UpdateClock);
    // The healed value reaches the file at the next save.
    SaveParameters(ParameterGroups::kNone);
    const Bytes saved = ReadFile();
    ASSERT_EQ(saved.size(), 229u);
    // Only the 54 bytes ahead of the locations are compared; kNone writes these straight from the
    // buffer, while the locations come from the settings at each save.
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 54),
              Bytes(ParameterBuffer().begin(), ParameterBuffer().begin() + 54));
  }
}

TEST_F(ParameterFileTest,
       BadColourOnAMonochromeScreenTakesTheMonochromeDefault) {
  pt::SetColorTerminal(false);
  // Must come after the terminal is switched and before the load, because the default for a bad
  // colour depends on the screen that was detected.
  DetectVideo();
  Bytes b = SampleFile();
  SetWord(b, 16, 0xFFFF);  // HeaderAttr
  Load(b);
  EXPECT_EQ(HeaderAttr, 0x70);
  EXPECT_EQ(Word(ParameterBuffer(), 16), 0x70);
}

TEST_F(ParameterFileTest, BackupDriveZIsKept) {
  Bytes b = SampleFile();
  // Z is a letter in range and means that no backup is kept, so it must come through unchanged;
  // taking the default C would turn the backup on.
  b[182] = 'Z';
  Load(b);
  EXPECT_EQ(BackupDrive, 'Z');
}

}  // namespace
