#include "tool/files/read_walk.h"

#include <algorithm>
#include <vector>

#include "customer/state/database_state.h"
#include "output/state/walk_check.h"
#include "storage/file_check.h"
#include "tool/cli/options.h"
#include "tool/cli/progress.h"

namespace {

struct WalkIndex {
  const char* extension;
  uint8_t key_length;
  bool duplicates;
  Order order;
};

WalkIndex IndexOf(ExportOrder order) {
  switch (order) {
    case ExportOrder::kName:
      return {".IXN", NameKeyLen, true, Order::kName};
    case ExportOrder::kZip:
      return {".IXZ", ZipKeyLen, true, Order::kZip};
    case ExportOrder::kCode:
      break;
  }
  return {".IXC", CodeKeyLen, false, Order::kCode};
}

// The live records of the data file: from a sound header and free list,
// else (a file not closed cleanly) counted slot by slot.
bool RecordsInUse(const ReadOnlyDataBase& base, int32_t& in_use) {
  const DataFileScan scan = ScanDataFile(DataFileName, CustRecLen);
  if (scan.Readable && scan.Faults.empty()) {
    in_use = scan.Slots - 1 - scan.FreeCount;
    return true;
  }
  in_use = 0;
  return VisitRecords(DataFileName, CustRecLen, base.slots,
                      [&in_use](int32_t, const uint8_t* record) {
                        if (!CustomerSlotIsFree(record)) ++in_use;
                      });
}

// True when the record could be read whole.
bool ReadSlot(platform::File& file, int32_t n, CustomerBytes& bytes) {
  size_t transferred = 0;
  return platform::FileReadAt(file, static_cast<uint64_t>(n) * CustRecLen,
                              bytes.data(), bytes.size(), transferred) == 0 &&
         transferred == bytes.size();
}

// The name of the index of the order; false (error set) when it is missing,
// cannot be read or was not closed cleanly, and when its seal is broken
// (damaged then, the error IndexDamagedText). An index without a seal that
// holds is left to the checks of the walk.
bool UsableIndex(const ReadOnlyDataBase& base, const WalkIndex& index,
                 std::string& name, std::string& error, bool& damaged) {
  name = DataBaseFileName(base.path, index.extension);
  damaged = false;
  if (ScanIndexHeader(name, index.key_length).Unclean) {
    error = OpenFailureText(OpenOutcome::kNoIndexFile, base.path);
    return false;
  }
  if (ScanIndexSeal(DataFileName, CustRecLen, name, index.key_length) !=
      SealVerdict::kBroken) {
    return true;
  }
  damaged = true;
  damaged_index_name = name;
  error = IndexDamagedText();
  return false;
}

// VisitIndexRange over the index of that name, its fault with the hint to
// make it anew.
bool VisitIndex(
    const std::string& name, const WalkIndex& index, const KeyRange& range,
    const std::function<void(const KeyString& key, int32_t record)>& visit,
    std::string& error) {
  if (VisitIndexRange(name, index.key_length, range, visit, error)) {
    return true;
  }
  error = name + ": " + error + "; 'ruvbase-tool rebuild' makes it anew";
  return false;
}

}  // namespace

OpenOutcome OpenReadOnly(const DataBasePath& db, ReadOnlyDataBase& base) {
  base = ReadOnlyDataBase{};
  base.path = db;
  NameDataBaseFiles(db);
  if (!SpecialFileText(db).empty()) return OpenOutcome::kNotRegular;
  const int opened = platform::FileOpenLocked(base.data, DataFileName,
                                              platform::OpenMode::kReadOnly);
  if (opened != 0) {
    return opened == kFileHeldElsewhere ? OpenOutcome::kInUse
                                        : OpenOutcome::kNoDataFile;
  }
  // A length that cannot be read leaves no slots to walk.
  uint64_t length = 0;
  (void)platform::FileLength(base.data, length);
  base.slots =
      static_cast<int32_t>(std::min<uint64_t>(length / CustRecLen, INT32_MAX));
  return OpenOutcome::kOpened;
}

void CloseReadOnly(ReadOnlyDataBase& base) {
  // Only read: a failing close loses nothing.
  if (platform::FileIsOpen(base.data)) (void)platform::FileClose(base.data);
}

bool OpenNamedReadOnly(const std::string& name, ReadOnlyDataBase& base,
                       std::string& error) {
  std::string host;
  DataBasePath db;
  if (!HostFileName(name, host, error) || !ParseDataBasePath(host, db, error)) {
    return false;
  }
  StartToolEngine();
  const OpenOutcome outcome = OpenReadOnly(db, base);
  if (outcome == OpenOutcome::kOpened) return true;
  error =
      outcome == OpenOutcome::kNoDataFile && !platform::FileExists(DataFileName)
          ? DataFileHostPath(db) + ": no such data file"
          : OpenFailureText(outcome, db);
  return false;
}

bool ReadCustomer(ReadOnlyDataBase& base, int32_t n, CustomerRecord& customer) {
  CustomerBytes bytes{};
  if (n < 1 || n >= base.slots || !ReadSlot(base.data, n, bytes) ||
      CustomerSlotIsFree(bytes.data())) {
    return false;
  }
  customer = FromBytes(bytes);
  return true;
}

bool WalkIndexKeys(
    const ReadOnlyDataBase& base, ExportOrder order,
    const std::function<void(const KeyString& key, int32_t record)>& visit,
    std::string& error) {
  const WalkIndex index = IndexOf(order);
  std::string name;
  bool damaged = false;
  return UsableIndex(base, index, name, error, damaged) &&
         VisitIndex(name, index, KeyRange{}, visit, error);
}

bool WalkCustomers(ReadOnlyDataBase& base, ExportOrder order,
                   const KeyRange& range,
                   const std::function<void(const CustomerRecord&)>& visit,
                   WalkCounts& counts, std::string& error) {
  counts = WalkCounts{};
  const WalkIndex index = IndexOf(order);
  std::string name;
  if (!UsableIndex(base, index, name, error, counts.damaged)) return false;
  // Only a walk of the whole index can be counted against the records in
  // use.
  const bool whole = !range.HasFrom && !range.HasTo;
  int32_t in_use = 0;
  if (whole && !RecordsInUse(base, in_use)) {
    error = DataFileHostPath(base.path) + ": the records cannot be read";
    return false;
  }
  WalkCheck check;
  StartWalkCheck(check, index.order, base.slots, in_use);
  Progress progress("read", base.slots - 1);
  CustomerBytes bytes{};
  CustomerRecord record;
  std::string fault;
  const bool walked = VisitIndex(
      name, index, range,
      [&](const KeyString& key, int32_t n) {
        // Nothing more is handed out after a fault or damage.
        if (!fault.empty() || check.damaged) return;
        const bool inside = n >= 1 && n < base.slots;
        if (inside && !ReadSlot(base.data, n, bytes)) {
          fault = DataFileHostPath(base.path) + ": record " +
                  std::to_string(n) + " cannot be read";
          return;
        }
        if (inside) record = FromBytes(bytes);
        if (!CheckWalkEntry(check, key, n, inside ? &record : nullptr)) return;
        visit(record);
        ++counts.customers;
        progress.Show(counts.customers);
      },
      error);
  progress.End();
  if (!walked) return false;
  if (!fault.empty()) {
    error = fault;
    return false;
  }
  if (!check.damaged && (!whole || CheckWalkEnd(check))) return true;
  counts.damaged = true;
  error = IndexDamagedText();
  return false;
}
