#include "config/state/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SettingsTest, LocationFromTheCurrentPath) {
  const struct {
    std::string path;
    char drive;
    std::string dir;
  } cases[] = {
      {"C:\\", 'C', "\\"},
      {"D:\\CUSTDAT", 'D', "\\CUSTDAT\\"},
      {"C:\\CUSTDAT\\", 'C', "\\CUSTDAT\\"},
      // 37 characters are kept, 38 give the root.
      {"C:\\" + std::string(34, 'A'), 'C', "\\" + std::string(34, 'A')},
      {"C:\\" + std::string(33, 'A'), 'C', "\\" + std::string(33, 'A') + "\\"},
      {"C:\\" + std::string(35, 'A'), 'C', "\\"},
      {"C:", 'C', "\\"},
  };
  for (const auto& c : cases) {
    // A blank drive and an empty directory match no case, so a call that left either output
    // unwritten fails here.
    char drive = ' ';
    std::string dir;
    LocationFromPath(c.path, drive, dir);
    EXPECT_EQ(drive, c.drive) << c.path;
    EXPECT_EQ(dir, c.dir) << c.path;
  }
}

TEST(SettingsTest, DefaultsFollowTheScreenType) {
  SetDefaultSettings(false);
  EXPECT_EQ(BoxOutlineAttr, 15);
  EXPECT_EQ(HeaderAttr, 0x70);
  EXPECT_EQ(ModifyAttr, 0x70);
  // This call overwrites the values of the first one, so the three attributes must change; the
  // settings below them are checked for this screen type alone.
  SetDefaultSettings(true);
  EXPECT_EQ(BoxOutlineAttr, 4);
  EXPECT_EQ(HeaderAttr, 0x4F);
  EXPECT_EQ(ModifyAttr, 0x17);
  EXPECT_TRUE(SupplyDate);
  EXPECT_TRUE(BeepOnError);
  EXPECT_FALSE(EliminateSnow);
  EXPECT_FALSE(UpdateClock);
  EXPECT_EQ(LinesPerPage, 66);
  EXPECT_EQ(LabelLinesDown, 6);
  EXPECT_EQ(LabelIndent, "  ");
  EXPECT_EQ(LabelsAcross, 1);
  EXPECT_EQ(LabelSpacesAcross, 34);
  EXPECT_EQ(DataBaseDrive, 'C');
  EXPECT_EQ(DataBaseDir, "\\");
  EXPECT_EQ(BackupDrive, 'C');
  EXPECT_EQ(BackupDir, "\\");
  EXPECT_EQ(ExportDrive, 'C');
  EXPECT_EQ(ExportDir, "\\");
  EXPECT_EQ(DataBaseName, "RUV-SAMP");
  EXPECT_EQ(ExportName, "RUV-SAMP");
}

}  // namespace
