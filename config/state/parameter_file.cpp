/*
 * Translates between a fixed-layout byte record and the program's global settings, and moves that
 * record to and from disk. A load reads into a local record; only after the read and the close
 * have both succeeded does it replace the shared buffer and go through CopyIntoSettings, which
 * also puts usable values into the buffer where it finds bad numbers, drives or paths. A save runs
 * the other way, from settings to buffer to a newly created file. The public functions share one
 * file handle, so each closes what an earlier call left open before it opens or creates the file.
 */
#include "config/state/parameter_file.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/little_endian.h"
#include "config/state/parameter_file_internal.h"
#include "config/state/settings.h"
#include "customer/state/path_check.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "platform/terminal.h"

// Starts as all zeros, so until a load or a save of all groups has filled it, a save of one group
// writes zeros for the others.
ParameterRecord internal::parameter_buffer{};

namespace {

// Offsets of the fields in the record.
constexpr size_t kColorsAt = 0;
// Three words, bytes 26 to 31, between the thirteen colour words and the options; a load ignores
// them and a save of the colours zeroes them.
constexpr size_t kColorReservedAt = 26;
constexpr size_t kSupplyDateAt = 32;
constexpr size_t kBeepOnErrorAt = 33;
constexpr size_t kEliminateSnowAt = 34;
constexpr size_t kUpdateClockAt = 35;
constexpr size_t kOptionReservedAt = 36;
constexpr size_t kLinesPerPageAt = 38;
constexpr size_t kLabelLinesDownAt = 40;
constexpr size_t kLabelIndentAt = 42;
constexpr size_t kLabelsAcrossAt = 44;
constexpr size_t kLabelSpacesAcrossAt = 46;
constexpr size_t kPrintReservedAt = 48;
// From here on a name takes 9 bytes and a directory 36, the length byte plus the capacity: 54 + 9
// = 63 and 63 + 36 = 99. The last name starts at 220 and ends the record at 229 bytes, so moving
// an offset makes existing files unreadable.
constexpr size_t kDataBaseNameAt = 54;
constexpr size_t kDataBaseDirAt = 63;
constexpr size_t kDataBaseDriveAt = 99;
constexpr size_t kExportNameAt = 100;
constexpr size_t kExportDirAt = 109;
constexpr size_t kExportDriveAt = 145;
constexpr size_t kBackupDirAt = 146;
constexpr size_t kBackupDriveAt = 182;
constexpr size_t kReservedDirAt = 183;
constexpr size_t kReservedCharAt = 219;
constexpr size_t kReservedNameAt = 220;

ParameterRecord& buffer = internal::parameter_buffer;  // by its short name
platform::File file;

// --- Field access -----------------------------------------------------------

uint16_t GetWord(const ParameterRecord& r, size_t at) {
  return LoadU16(&r[at]);
}

void PutWord(ParameterRecord& r, size_t at, uint16_t value) {
  StoreU16(&r[at], value);
}

void PutZeroWords(ParameterRecord& r, size_t at, int count) {
  for (int i = 0; i < count; ++i) PutWord(r, at + 2 * i, 0);
}

// A counted string of the capacity; false when its length byte exceeds it.
bool GetCounted(const ParameterRecord& r, size_t at, int capacity,
                std::string& text) {
  const int length = r[at];
  // On this exit the text keeps what it held before, so callers must test the result before they
  // use it.
  if (length > capacity) return false;
  text.assign(reinterpret_cast<const char*>(&r[at + 1]),
              static_cast<size_t>(length));
  return true;
}

// Writes the text (cut to the capacity) as a counted string; the bytes
// behind it are zeroed.
void PutCounted(ParameterRecord& r, size_t at, int capacity,
                std::string_view text) {
  const size_t length = std::min(text.size(), static_cast<size_t>(capacity));
  r[at] = static_cast<uint8_t>(length);
  // Runs over the whole capacity, not just the length, so that a shorter text leaves no remains of
  // a longer one in the file.
  for (size_t i = 0; i < static_cast<size_t>(capacity); ++i) {
    r[at + 1 + i] = i < length ? static_cast<uint8_t>(text[i]) : 0;
  }
}

// A counted string filled to its capacity with blanks.
void PutBlankCounted(ParameterRecord& r, size_t at, int capacity) {
  PutCounted(r, at, capacity, std::string(static_cast<size_t>(capacity), ' '));
}

char OptionByte(bool on) { return on ? 'Y' : 'N'; }

// --- Reading with healing ---------------------------------------------------

// A number of the print group; out of range it takes its default, in the
// buffer too.
uint16_t LoadNumber(ParameterRecord& r, size_t at, uint16_t low, uint16_t high,
                    uint16_t fallback) {
  const uint16_t value = GetWord(r, at);
  if (value >= low && value <= high) return value;
  // A stored LinesPerPage of 120 fails the test against 9..99, so 66 goes into the buffer as well
  // as to the caller; without this, a later save of another group would write the 120 back.
  PutWord(r, at, fallback);
  return fallback;
}

char LoadDrive(ParameterRecord& r, size_t at, char fallback) {
  const auto value = static_cast<char>(r[at]);
  // Only capitals pass, so a stored 'c' is replaced too. The fallback is taken as given, without
  // this test.
  if (value >= 'A' && value <= 'Z') return value;
  r[at] = static_cast<uint8_t>(fallback);
  return fallback;
}

// A directory must begin with a backslash and pass the directory check; one
// that lacks its closing backslash gets it when there is room.
std::string LoadDir(ParameterRecord& r, size_t at,
                    const std::string& fallback) {
  std::string dir;
  // The order of the tests matters: GetCounted fills the string, and front() may not be called on
  // an empty one.
  bool good = GetCounted(r, at, kMaxDirLength, dir) && !dir.empty() &&
              dir.front() == '\\';
  if (good && dir.back() != '\\') {
    // A stored "\DATA" of 5 characters becomes "\DATA\" and goes back into the buffer with length
    // 6. At 35 characters there is no room for the backslash, and the fallback is used.
    good = dir.size() < static_cast<size_t>(kMaxDirLength);
    if (good) {
      dir.push_back('\\');
      PutCounted(r, at, kMaxDirLength, dir);
    }
  }
  // Comes after the backslash is added, so the check sees the directory in its final form. If it
  // fails, the fallback overwrites what was just put into the buffer.
  if (good && FindBadPathChar(dir, PathPart::kDirectory) != 0) good = false;
  if (good) return dir;
  PutCounted(r, at, kMaxDirLength, fallback);
  return fallback;
}

std::string LoadName(ParameterRecord& r, size_t at) {
  std::string name;
  if (GetCounted(r, at, kMaxNameLength, name) &&
      FindBadPathChar(name, PathPart::kName) == 0) {
    return name;
  }
  PutCounted(r, at, kMaxNameLength, kDefaultName);
  return std::string(kDefaultName);
}

// Copies the record into the working settings, healing the record.
void CopyIntoSettings(ParameterRecord& r) {
  const bool color_screen = platform::ColorTerminal();
  // Both arrays follow the order of the record, so one index serves all three: HeaderAttr, at
  // index 8, is read from offset 16 and has entry 8 as its default.
  const auto roles = ColorRoles();
  const auto defaults = DefaultColorRoles(color_screen);
  for (size_t i = 0; i < roles.size(); ++i) {
    const size_t at = kColorsAt + 2 * i;
    uint16_t value = GetWord(r, at);
    if (value > 255) {
      value = defaults[i];
      PutWord(r, at, value);
    }
    *roles[i] = value;
  }

  // A zero byte or a small 'y' also counts as off. The byte stays in the buffer as read until a
  // save refreshes the options.
  SupplyDate = r[kSupplyDateAt] == 'Y';
  BeepOnError = r[kBeepOnErrorAt] == 'Y';
  EliminateSnow = r[kEliminateSnowAt] == 'Y';
  UpdateClock = r[kUpdateClockAt] == 'Y';

  LinesPerPage = LoadNumber(r, kLinesPerPageAt, 9, 99, kDefaultLinesPerPage);
  LabelLinesDown =
      LoadNumber(r, kLabelLinesDownAt, 6, 99, kDefaultLabelLinesDown);
  // The count is cut, not replaced by a default: 200 gives 80 blanks. The buffer keeps the 200
  // until a save of the print group stores the size of LabelIndent.
  LabelIndent.assign(
      std::min<size_t>(GetWord(r, kLabelIndentAt), kMaxLabelIndent), ' ');
  LabelsAcross = LoadNumber(r, kLabelsAcrossAt, 1, 4, kDefaultLabelsAcross);
  LabelSpacesAcross =
      LoadNumber(r, kLabelSpacesAcrossAt, 30, 99, kDefaultLabelSpacesAcross);

  char current_drive = 'C';
  std::string current_dir;
  // Fetched once, so that all fields falling back in this load get the same location. Drive and
  // directory are judged separately, so a good stored directory can end up paired with the current
  // drive.
  DefaultLocation(current_drive, current_dir);
  DataBaseName = LoadName(r, kDataBaseNameAt);
  DataBaseDir = LoadDir(r, kDataBaseDirAt, current_dir);
  DataBaseDrive = LoadDrive(r, kDataBaseDriveAt, current_drive);
  ExportName = LoadName(r, kExportNameAt);
  ExportDir = LoadDir(r, kExportDirAt, current_dir);
  ExportDrive = LoadDrive(r, kExportDriveAt, current_drive);
  BackupDir = LoadDir(r, kBackupDirAt, current_dir);
  BackupDrive = LoadDrive(r, kBackupDriveAt, current_drive);
}

// Closes the file if it is open; any error is ignored.
void CloseQuietly() {
  // Goes past IoStep, so that cleaning up after a failed step does not replace the result that
  // step recorded.
  if (platform::FileIsOpen(file)) (void)platform::FileClose(file);
}

}  // namespace

bool ParameterFileExists() {
  CloseQuietly();
  return platform::FileOpen(file, kParameterFileName,
                            platform::OpenMode::kReadWrite) ==
         platform::dos::kOk;
}

void LoadParameters() {
  CloseQuietly();
  // Reset first, so that a failure left by an earlier operation does not count against this load.
  IoOk = true;
  if (!IoStep(platform::FileOpen(file, kParameterFileName,
                                 platform::OpenMode::kReadWrite))) {
    return;
  }
  ParameterRecord read{};
  size_t transferred = 0;
  if (!IoStep(platform::FileReadAt(file, 0, read.data(), read.size(),
                                   transferred))) {
    CloseQuietly();
    return;
  }
  if (!IoStep(platform::FileClose(file))) return;
  buffer = read;
  CopyIntoSettings(buffer);
}

// The buffer is filled before any file step, so it holds the new values even when the write fails.
// With kNone no group branch is taken: only the locations and the reserved trailing fields change.
void SaveParameters(ParameterGroups groups) {
  const bool all = groups == ParameterGroups::kAll;
  if (groups == ParameterGroups::kColors || all) {
    const auto roles = ColorRoles();
    for (size_t i = 0; i < roles.size(); ++i) {
      PutWord(buffer, kColorsAt + 2 * i, *roles[i]);
    }
    PutZeroWords(buffer, kColorReservedAt, 3);
  }
  if (groups == ParameterGroups::kOptions || all) {
    buffer[kSupplyDateAt] = OptionByte(SupplyDate);
    buffer[kBeepOnErrorAt] = OptionByte(BeepOnError);
    buffer[kEliminateSnowAt] = OptionByte(EliminateSnow);
    buffer[kUpdateClockAt] = OptionByte(UpdateClock);
    buffer[kOptionReservedAt] = ' ';
    buffer[kOptionReservedAt + 1] = ' ';
  }
  if (groups == ParameterGroups::kPrint || all) {
    PutWord(buffer, kLinesPerPageAt, LinesPerPage);
    PutWord(buffer, kLabelLinesDownAt, LabelLinesDown);
    // The indent consists of blanks only, so its length is enough to rebuild it in
    // CopyIntoSettings.
    PutWord(buffer, kLabelIndentAt, static_cast<uint16_t>(LabelIndent.size()));
    PutWord(buffer, kLabelsAcrossAt, LabelsAcross);
    PutWord(buffer, kLabelSpacesAcrossAt, LabelSpacesAcross);
    PutZeroWords(buffer, kPrintReservedAt, 3);
  }
  PutCounted(buffer, kDataBaseNameAt, kMaxNameLength, DataBaseName);
  PutCounted(buffer, kDataBaseDirAt, kMaxDirLength, DataBaseDir);
  buffer[kDataBaseDriveAt] = static_cast<uint8_t>(DataBaseDrive);
  PutCounted(buffer, kExportNameAt, kMaxNameLength, ExportName);
  PutCounted(buffer, kExportDirAt, kMaxDirLength, ExportDir);
  buffer[kExportDriveAt] = static_cast<uint8_t>(ExportDrive);
  PutCounted(buffer, kBackupDirAt, kMaxDirLength, BackupDir);
  buffer[kBackupDriveAt] = static_cast<uint8_t>(BackupDrive);
  PutBlankCounted(buffer, kReservedDirAt, kMaxDirLength);
  buffer[kReservedCharAt] = ' ';
  PutBlankCounted(buffer, kReservedNameAt, kMaxNameLength);

  CloseQuietly();
  IoOk = true;
  if (!IoStep(platform::FileCreate(file, kParameterFileName))) return;
  size_t transferred = 0;
  if (!IoStep(platform::FileWriteAt(file, 0, buffer.data(), buffer.size(),
                                    transferred))) {
    CloseQuietly();
    return;
  }
  // A failed sync ends the save as a failure even though the write itself was accepted.
  if (!IoStep(platform::FileSync(file))) {
    CloseQuietly();
    return;
  }
  IoStep(platform::FileClose(file));
}
