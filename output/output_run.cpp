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

// The walk's range: the entry the search found, given out by the first
// step; the upper bound; the end reached before NextKey reports it.
bool FirstPending = false;
int32_t FirstRecord = 0;
KeyString FirstKey;
bool Bounded = false;
KeyString UpperBound;
bool WalkEnded = false;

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
  FirstPending = false;
  Bounded = false;
  WalkEnded = false;
}

void StartRangeWalk(const KeyRange& range) {
  StartWalk();
  Bounded = range.HasTo;
  UpperBound = range.To;
  if (!range.HasFrom) return;
  FirstKey = range.From;
  SearchKey(SortIndex(), FirstRecord, FirstKey);
  FirstPending = EngineOk;
  WalkEnded = !EngineOk;
}

bool NextSortedRecord() {
  if (WalkEnded) return false;
  KeyString key;
  if (FirstPending) {
    FirstPending = false;
    CurRecNo = FirstRecord;
    key = FirstKey;
  } else {
    NextKey(SortIndex(), CurRecNo, key);
    if (!EngineOk) return false;
  }
  if (Bounded && key.compare(0, UpperBound.size(), UpperBound) > 0) {
    WalkEnded = true;
    return false;
  }
  GetCustRec(CustomerFile, CurRecNo);
  return true;
}

bool EscPressed() {
  ShowClock();
  if (!platform::KeyWaiting()) return false;
  if (platform::ReadKeyCode() == kEscCode) return true;
  if (platform::KeyWaiting()) platform::ReadKeyCode();
  return false;
}

std::string CutText(std::string_view text, size_t length) {
  return std::string(text.substr(0, length));
}
