// The working settings: colour roles, options, print layout and the
// locations of the data base, its backup and the export file. Read by the
// whole program; set at start-up (defaults or the parameter file) and by the
// option panels and the data base selection.
#pragma once

#include <cstdint>
#include <string>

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
extern char BackupDrive;
extern std::string BackupDir;
extern char ExportDrive;
extern std::string ExportDir;
extern std::string ExportName;

// Sets every setting to its default for a colour or a monochrome screen.
void SetDefaultSettings(bool color_screen);

// The attribute byte of a colour role.
inline uint8_t Attr(uint16_t role) { return static_cast<uint8_t>(role); }
