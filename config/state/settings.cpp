/*
 * Defines the global settings with their start values and works out the defaults that depend on
 * the screen or the current directory. ColorRoles makes the colour variables reachable by index,
 * and DefaultColorRoles lists its values in the same order, so that loops can pair them by
 * position.
 */
#include "config/state/settings.h"

#include "platform/files.h"

// The start values of the colours equal the colour-screen row of DefaultColorRoles; a change to
// one needs the same change in the other.
uint16_t BoxOutlineAttr = 4;
uint16_t BoxInsertAttr = 3;
uint16_t ArrowAttr = 4;
uint16_t ErrorMessageAttr = 14;
uint16_t DisplayHighAttr = 13;
uint16_t DisplayLowAttr = 2;
uint16_t MenuHighAttr = 15;
uint16_t MenuLowAttr = 3;
uint16_t HeaderAttr = 0x4F;
uint16_t PromptAttr = 0x4F;
uint16_t InfoHighAttr = 5;
uint16_t InfoLowAttr = 2;
uint16_t ModifyAttr = 0x17;

bool SupplyDate = true;
bool BeepOnError = true;
bool EliminateSnow = false;
bool UpdateClock = false;

uint16_t LinesPerPage = kDefaultLinesPerPage;
uint16_t LabelLinesDown = kDefaultLabelLinesDown;
std::string LabelIndent(kDefaultLabelIndent, ' ');
uint16_t LabelsAcross = kDefaultLabelsAcross;
uint16_t LabelSpacesAcross = kDefaultLabelSpacesAcross;

char DataBaseDrive = 'C';
std::string DataBaseDir = "\\";
std::string DataBaseName(kDefaultName);
char BackupDrive = 'C';
std::string BackupDir = "\\";
char ExportDrive = 'C';
std::string ExportDir = "\\";
std::string ExportName(kDefaultName);

std::array<uint16_t*, kColorRoleCount> ColorRoles() {
  // The entries point at the variables themselves, so a write through them changes the setting at
  // once. Reordering them would make existing parameter files load colours into the wrong roles.
  return {&BoxOutlineAttr,  &BoxInsertAttr,  &ArrowAttr,    &ErrorMessageAttr,
          &DisplayHighAttr, &DisplayLowAttr, &MenuHighAttr, &MenuLowAttr,
          &HeaderAttr,      &PromptAttr,     &InfoHighAttr, &InfoLowAttr,
          &ModifyAttr};
}

std::array<uint16_t, kColorRoleCount> DefaultColorRoles(bool color_screen) {
  if (color_screen) {
    return {4, 3, 4, 14, 13, 2, 15, 3, 0x4F, 0x4F, 5, 2, 0x17};
  }
  return {15, 7, 15, 15, 15, 7, 15, 7, 0x70, 0x70, 15, 7, 0x70};
}

void LocationFromPath(std::string_view full_path, char& drive,
                      std::string& dir) {
  // Two characters for drive and colon plus 35 for the directory. A longer path keeps its drive
  // but gets the root directory.
  constexpr size_t kLongestPath = 37;
  drive = full_path.empty() ? 'C' : full_path[0];
  if (full_path.size() > kLongestPath) {
    dir.assign(1, '\\');
  } else {
    // "C:\DATA" gives "\DATA" here and "\DATA\" below, while "C:\" gives "\" and needs nothing
    // added. An empty path ends as drive C and "\".
    dir.assign(full_path.size() > 2 ? full_path.substr(2) : std::string_view());
  }
  if ((dir.empty() || dir.back() != '\\') &&
      dir.size() < static_cast<size_t>(kMaxDirLength)) {
    dir.push_back('\\');
  }
}

void DefaultLocation(char& drive, std::string& dir) {
  LocationFromPath(platform::CurrentDosDirectory(), drive, dir);
}

void SetDefaultSettings(bool color_screen) {
  const auto roles = ColorRoles();
  const auto defaults = DefaultColorRoles(color_screen);
  for (size_t i = 0; i < roles.size(); ++i) *roles[i] = defaults[i];

  SupplyDate = true;
  BeepOnError = true;
  EliminateSnow = false;
  UpdateClock = false;

  LinesPerPage = kDefaultLinesPerPage;
  LabelLinesDown = kDefaultLabelLinesDown;
  LabelIndent.assign(kDefaultLabelIndent, ' ');
  LabelsAcross = kDefaultLabelsAcross;
  LabelSpacesAcross = kDefaultLabelSpacesAcross;

  DefaultLocation(DataBaseDrive, DataBaseDir);
  // Copied from the data base location, so that all three start out the same.
  BackupDrive = DataBaseDrive;
  BackupDir = DataBaseDir;
  ExportDrive = DataBaseDrive;
  ExportDir = DataBaseDir;
  DataBaseName = kDefaultName;
  ExportName = kDefaultName;
}
