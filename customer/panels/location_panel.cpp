/*
 * Shows and edits the drive, directory and name fields of a panel, working through each field's
 * value pointer directly on the caller's strings. PaintLocationFields has to come first, since
 * EditLocationFields draws no labels or arrows. After an edit that did not end in Esc, CheckField
 * completes and tests that one field, and only a field that passes lets its key move on or accept.
 * Fields the user never enters are not checked, so the caller has to supply usable starting
 * values.
 */
#include "customer/panels/location_panel.h"

#include <cstddef>
#include <string_view>

#include "app/state/app_state.h"
#include "base/text.h"
#include "config/state/settings.h"
#include "customer/state/path_check.h"
#include "screen/services/screen.h"
#include "screen/ui/field_editor.h"
#include "screen/ui/frame.h"

namespace {

constexpr int kLabelColumn = 2;
constexpr int kArrowColumn = 22;
constexpr int kValueColumn = 27;
constexpr int kHintColumn = 64;
constexpr char kCursorOnFirst = 'X';  // any non-blank FieldKey

std::string PositionMessage(std::string_view text, int position) {
  return std::string(text) + IntToText(static_cast<uint32_t>(position), 2, ' ');
}

// Checks (and completes) the value of a field just edited and shows it
// again; shows the message of a failed check with a beep. True when the
// field passed.
bool CheckField(const LocationPanel& panel, const LocationField& f) {
  std::string& value = *f.value;
  std::string message;
  switch (f.kind) {
    case LocationKind::kDrive:
      if (value.empty()) value = std::string(1, DataBaseDrive);
      // The fill-in above guarantees a first character to test. Lower case would be refused, which
      // is why the fields are edited in upper case.
      if (value[0] < 'A' || value[0] > 'Z') {
        message = "Invalid Drive Specified .. Please Respecify";
      }
      break;
    case LocationKind::kDir: {
      if (value.empty()) value = "\\";
      if (value[0] != '\\') {
        message = "Dir Must Begin With \"\\\"";
      } else if (const int p = FindBadPathChar(value, PathPart::kDirectory);
                 p != 0) {
        message =
            PositionMessage("Invalid Character Found In Directory..Pos ", p);
      }
      // The closing backslash is added even when a check above has failed, so "DATA" comes back as
      // "DATA\" with its message. An empty value became a single backslash and is already closed.
      if (value.back() != '\\') {
        if (value.size() < static_cast<size_t>(f.capacity)) {
          value += '\\';
        } else if (message.empty()) {
          // A full directory has no room for its closing backslash.
          message = "Directory Too Long .. No Room For The Final \\";
        }
      }
      break;
    }
    case LocationKind::kName:
      // The default name passes through the same character check as a typed one.
      if (value.empty()) value = DataBaseName;
      if (value.empty()) {
        message = panel.name_missing;
      } else if (const int p = FindBadPathChar(value, PathPart::kName);
                 p != 0) {
        message = PositionMessage(panel.name_bad, p);
      }
      break;
  }
  ShowLocationValue(f);
  if (message.empty()) return true;
  ShowMessage(message, true);
  return false;
}

}  // namespace

void ShowLocationValue(const LocationField& f) {
  const uint8_t modify = Attr(ModifyAttr);
  // Blanking the full width removes the tail of a longer old value; a drive is simply overwritten.
  if (f.kind != LocationKind::kDrive) {
    WriteAt(std::string(static_cast<size_t>(f.capacity), ' '), kValueColumn,
            f.row, modify);
  }
  WriteAt(*f.value, kValueColumn, f.row, modify);
}

void PaintLocationFields(const LocationPanel& panel) {
  for (const LocationField& f : panel.fields) {
    WriteAt(f.label, kLabelColumn, f.row, Attr(DisplayLowAttr));
    WriteAt(PromptArrow, kArrowColumn, f.row, Attr(ArrowAttr));
    ShowLocationValue(f);
    WriteAt(f.hint, kHintColumn, f.row, Attr(DisplayLowAttr));
  }
}

// Needs at least one field and a starting number from 1 to the field count, as the number indexes
// the span unchecked.
bool EditLocationFields(const LocationPanel& panel, int& field) {
  const int count = static_cast<int>(panel.fields.size());
  bool retry = false;
  for (;;) {
    const LocationField& f = panel.fields[static_cast<size_t>(field - 1)];
    FieldKey = (f.kind == LocationKind::kDrive || retry) ? kCursorOnFirst : ' ';
    EditField(*f.value, f.capacity, kValueColumn, f.row, FieldKey,
              FieldCase::kUpper);
    // Esc returns before CheckField, so the field is left neither checked nor completed.
    if (FieldKey == kFieldKeyEsc) return false;
    retry = !CheckField(panel, f);
    // A refusal also drops the key that ended the edit, so F10 must be pressed again once the
    // value is corrected.
    if (retry) continue;
    switch (FieldKey) {
      case kFieldKeyTab:
      case kFieldKeyEnter:
      case kFieldKeyDown:
        // Wraps in 1-based numbers: with three fields, 3 % 3 + 1 gives 1 and 1 % 3 + 1 gives 2.
        field = field % count + 1;
        break;
      case kFieldKeyShiftTab:
      case kFieldKeyUp:
        field = field == 1 ? count : field - 1;
        break;
      case kFieldKeyF10:
        return true;
      default:
        break;
    }
  }
}
