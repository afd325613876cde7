#include "utility/state/backup_restore.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "customer/state/customer_file.h"
#include "customer/state/database_files.h"
#include "dates/state/date_text.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "utility/state/slot_scan.h"

namespace {

// The bytes a copy appends between two starts of their writeback: the
// disk writes while the copy goes on, and its sync at the end waits for
// the last of them only.
constexpr int64_t kWritebackBytes = int64_t{8} << 20;

// Copies the slots of from that keep(record) accepts to the end of to, in
// slot order, the bytes as they are, one append per block read; each slot
// read is handed to after_slot with its number.
template <typename Keep, typename AfterSlot>
void CopySlots(DataFile& from, DataFile& to, Keep keep, AfterSlot after_slot) {
  std::vector<uint8_t> out(static_cast<size_t>(kSlotScanBlock) * CustRecLen);
  int32_t kept = 0;
  int32_t unsent_from = RecSlots(to);  // the first slot not yet sent
  ScanSlots(
      from,
      [&](int32_t slot, const uint8_t* record) {
        const bool copy = keep(record);
        if (copy) {
          std::copy_n(
              record, CustRecLen,
              out.begin() + static_cast<std::ptrdiff_t>(kept) * CustRecLen);
          ++kept;
        }
        after_slot(slot, copy);
      },
      [&] {
        AppendRecs(to, kept, out.data());
        kept = 0;
        const int32_t unsent = RecSlots(to) - unsent_from;
        if (int64_t{unsent} * CustRecLen >= kWritebackBytes) {
          StartRecordWriteback(to, unsent_from, unsent);
          unsent_from = RecSlots(to);
        }
      });
}

}  // namespace

bool IsBackupTrailer(const CustomerRecord& record) {
  return record.CustCode == kBackupTrailerCode;
}

namespace {

// Makes the new backup: fill puts the customers into BackupFile, then the
// trailer follows and the new backup takes the old one's place.
template <typename Fill>
bool MakeBackup(const CopyProgress& progress, Fill fill) {
  // Until the new backup is complete the files are half made: a hangup
  // ends the program without closing them.
  const platform::HangupEndsAtOnce half_made;
  if (BackupOpen) {
    CloseFile(BackupFile);
    BackupOpen = false;
  }
  // The old backup stays whole until the new one has taken its place, and
  // so does its handle: a new backup that cannot be made leaves the counts
  // of the old one (BackupRecordsInUse) for the restore.
  DataFile fresh;
  MakeReplacement(fresh, BackupFileName, CustRecLen);
  if (!EngineOk) return false;
  BackupFile = fresh;
  BackupOpen = true;

  fill();

  // The trailer's other fields are left blank.
  CustRec = CustomerRecord{};
  CustRec.CustCode = std::string(kBackupTrailerCode);
  CustRec.Company = DateTimeText().substr(0, kCompanyLen);
  int32_t trailer = 0;
  AddCustRec(BackupFile, trailer);
  if (progress) progress(trailer);

  PutInPlace(BackupFile, BackupFileName);
  BackupSelected = true;
  CloseFile(BackupFile);
  BackupOpen = false;
  return true;
}

}  // namespace

bool WriteBackup(const CopyProgress& progress) {
  return MakeBackup(progress, [&] {
    // The live records, copied as they are.
    int32_t copied = 0;
    CopySlots(
        CustomerFile, BackupFile,
        [](const uint8_t* record) { return !CustomerSlotIsFree(record); },
        [&](int32_t slot, bool copy) {
          CurRecNo = slot;
          if (copy) ++copied;
          if (progress) progress(copied);
        });
    CurRecNo = RecSlots(CustomerFile);
  });
}

bool WriteBackupOf(const BackupSource& source, const CopyProgress& progress) {
  return MakeBackup(progress, [&] {
    // The customers in their on-disk form, one append per block.
    std::vector<uint8_t> out(static_cast<size_t>(kSlotScanBlock) * CustRecLen);
    int32_t kept = 0;
    int32_t copied = 0;
    const auto append = [&] {
      AppendRecs(BackupFile, kept, out.data());
      kept = 0;
    };
    source([&](const CustomerRecord& customer) {
      const CustomerBytes bytes = ToBytes(customer);
      std::copy(bytes.begin(), bytes.end(),
                out.begin() + static_cast<std::ptrdiff_t>(kept) * CustRecLen);
      CurRecNo = ++copied;
      if (progress) progress(copied);
      if (++kept == kSlotScanBlock) append();
    });
    if (kept > 0) append();
  });
}

void ReadBackupCustomers(
    const std::function<void(const CustomerRecord& customer)>& visit) {
  CustomerRecord customer;
  CustomerBytes bytes;
  ScanSlots(
      BackupFile,
      [&](int32_t, const uint8_t* record) {
        if (CustomerSlotIsFree(record) ||
            CustCodeOfBytes(record) == kBackupTrailerCode) {
          return;
        }
        std::copy_n(record, CustRecLen, bytes.begin());
        FromBytesInto(bytes, customer);
        visit(customer);
      },
      [] {});
}

bool RestoreFromBackup(const CopyProgress& progress) {
  const platform::HangupEndsAtOnce half_made;
  // The data file stays whole (and held) until the restored one is complete
  // and has taken its place.
  DataFile restored;
  MakeReplacement(restored, DataFileName, CustRecLen);
  if (!EngineOk) {
    if (DataBaseOpen) CloseFile(CustomerFile);
    DataBaseOpen = false;
    return false;
  }
  // The live records but the trailer, copied as they are.
  int32_t copied = 0;
  CopySlots(
      BackupFile, restored,
      [](const uint8_t* record) {
        return !CustomerSlotIsFree(record) &&
               CustCodeOfBytes(record) != kBackupTrailerCode;
      },
      [&](int32_t, bool copy) {
        if (copy) CurRecNo = ++copied;
        if (progress) progress(CurRecNo);
      });
  // The index files belong to the old data file: they go, unwritten, before
  // the restored one takes its place, so that an end before the rebuild
  // has them made anew at the next open instead of used.
  for (IndexFile* index : {&CodeIndex, &NameIndex, &ZipIndex}) {
    ReleaseIndex(*index);
  }
  IndexesOpen = false;
  for (const std::string* name :
       {&CodeIndexName, &NameIndexName, &ZipIndexName}) {
    // An index file that is not there is as good as deleted; one that
    // stays is made anew by the rebuild all the same.
    (void)platform::FileDelete(*name);
  }
  PutInPlace(restored, DataFileName);
  // The old data file has no name any more: nothing of it is written.
  if (DataBaseOpen) ReleaseFile(CustomerFile);
  CustomerFile = restored;
  DataBaseOpen = true;
  return true;
}
