// The working settings: colour roles, options, print layout and the
// locations of the data base, its backup and the export file. Read by the
// whole program; set at start-up (defaults or the parameter file) and by the
// option panels and the data base selection.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The thirteen colour roles, in the order of the parameter file.
extern uint16_t BoxOutlineAttr;
extern uint16_t BoxInsertAttr;
extern uint16_t ArrowAttr;
extern uint16_t ErrorMessageAttr;
extern uint16_t DisplayHighAttr;
extern uint16_t DisplayLowAttr;
extern uint16_t MenuHighAttr;
extern uint16_t MenuLowAttr;
extern uint16_t HeaderAttr;
extern uint16_t PromptAttr;
extern uint16_t InfoHighAttr;
extern uint16_t InfoLowAttr;
extern uint16_t ModifyAttr;

// Options.
extern bool SupplyDate;
extern bool BeepOnError;
extern bool EliminateSnow;
extern bool UpdateClock;

// Print layout.
extern uint16_t LinesPerPage;       // 9..99
extern uint16_t LabelLinesDown;     // 6..99
extern std::string LabelIndent;     // blanks only, 0..80
extern uint16_t LabelsAcross;       // 1..4
extern uint16_t LabelSpacesAcross;  // 30..99

// Locations. Directories start and end with a backslash (at most 35
// characters); names are at most 8 characters; drives are letters.
extern char DataBaseDrive;
extern std::string DataBaseDir;
extern std::string DataBaseName;
extern char BackupDrive;  // kNoBackupDrive: no backup is kept
extern std::string BackupDir;
extern char ExportDrive;
extern std::string ExportDir;
extern std::string ExportName;

// Backup drive Z keeps no backup, even where a drive Z exists.
constexpr char kNoBackupDrive = 'Z';

// The thirteen colour roles in file order, BoxOutlineAttr first.
constexpr int kColorRoleCount = 13;
std::array<uint16_t*, kColorRoleCount> ColorRoles();

// Defaults.
std::array<uint16_t, kColorRoleCount> DefaultColorRoles(bool color_screen);
constexpr uint16_t kDefaultLinesPerPage = 66;
constexpr uint16_t kDefaultLabelLinesDown = 6;
constexpr int kDefaultLabelIndent = 2;
constexpr uint16_t kDefaultLabelsAcross = 1;
constexpr uint16_t kDefaultLabelSpacesAcross = 34;
constexpr std::string_view kDefaultName = "RUV-SAMP";
constexpr int kMaxDirLength = 35;
constexpr int kMaxNameLength = 8;
constexpr int kMaxLabelIndent = 80;

// The default location (used for the data base, backup and export) from a
// full current path such as "C:\": the drive is its first character; the
// directory is the path from its third character if the path is at most 37
// characters long, else a single backslash, and gets a backslash appended
// unless it ends with one (and there is room within 35 characters).
void LocationFromPath(std::string_view full_path, char& drive,
                      std::string& dir);

// The default location: LocationFromPath of the current drive and
// directory.
void DefaultLocation(char& drive, std::string& dir);

// Sets every setting to its default for a colour or a monochrome screen.
void SetDefaultSettings(bool color_screen);

// The attribute byte of a colour role.
inline uint8_t Attr(uint16_t role) { return static_cast<uint8_t>(role); }
