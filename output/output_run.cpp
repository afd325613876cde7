#include "output/output_run.h"

#include "app/app_state.h"
#include "config/settings.h"
#include "customer/customer_record.h"
#include "customer/database_state.h"
#include "platform/keyboard.h"
#include "screen/frame.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t kEscCode = 27;

}  // namespace

IndexFile& SortIndex() {
  switch (SortKey) {
    case 'N':
      return NameIndex;
    case 'Z':
      return ZipIndex;
    default:
      return CodeIndex;
  }
}

std::string_view SortCaption() {
  switch (SortKey) {
    case 'N':
      return " Customer Name";
    case 'Z':
      return " Zip Code";
    default:
      return " Customer Code";
  }
}

void StartWalk() {
  ResetKey(CodeIndex);
  ResetKey(NameIndex);
  ResetKey(ZipIndex);
  CurRecNo = 0;
}

bool NextSortedRecord() {
  KeyString key;
  NextKey(SortIndex(), CurRecNo, key);
  if (!EngineOk) return false;
  GetCustRec(CustomerFile, CurRecNo);
  return true;
}

bool EscPressed() {
  ShowClock();
  if (!platform::KeyWaiting()) return false;
  const uint8_t code = platform::ReadKeyCode();
  if (code == kEscCode) return true;
  // Only the 0 of an extended key has a second code behind it: any other
  // key stands alone, and an Esc typed after it is read at the next poll.
  if (code == 0 && platform::KeyWaiting()) platform::ReadKeyCode();
  return false;
}

std::string CutText(std::string_view text, size_t length) {
  return std::string(text.substr(0, length));
}
