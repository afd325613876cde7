/*
 * Opens a data base for reading through the shared customer store and walks its customers in index
 * order, turning each failure into one line for the user. A caller opens, walks and then closes;
 * the ReadOnlyDataBase remembers the path for messages and whether there is something to close.
 * The walk itself goes to the store behind Customers(), so the base passed in must be the one open
 * there.
 */
#include "tool/files/read_walk.h"

#include "customer/state/customer_store.h"
#include "platform/files.h"
#include "tool/cli/options.h"
#include "tool/cli/progress.h"

namespace {

// The one-line reason of a walk that stopped short of its end.
std::string WalkFaultText(const ReadOnlyDataBase& base,
                          const ReadingWalkEnd& end) {
  switch (end.fault) {
    case ReadingFault::kIndexUnusable:
      return OpenFailureText(OpenOutcome::kNoIndexFile, base.path);
    case ReadingFault::kIndexUnreadable:
      return end.index_name + ": " + end.detail +
             "; 'ruvbase-tool rebuild' makes it anew";
    case ReadingFault::kRecordsUncounted:
      return DataFileHostPath(base.path) + ": the records cannot be read";
    case ReadingFault::kRecordUnreadable:
      return DataFileHostPath(base.path) + ": record " +
             std::to_string(end.record_number) + " cannot be read";
    case ReadingFault::kDamaged:
      return IndexDamagedText();
    // Gives an empty text; WalkCustomers returns before asking for one when there is no fault.
    case ReadingFault::kNone:
      break;
  }
  return "";
}

}  // namespace

OpenOutcome OpenReadOnly(const DataBasePath& db, ReadOnlyDataBase& base) {
  base = ReadOnlyDataBase{};
  base.path = db;
  // Must come first: SpecialFileText looks at the four names set here, and so does the existence
  // check in OpenNamedReadOnly after a failure.
  NameDataBaseFiles(db);
  if (!SpecialFileText(db).empty()) return OpenOutcome::kNotRegular;
  switch (Customers().OpenForReading()) {
    case ReadingOpen::kOpened:
      base.open = true;
      return OpenOutcome::kOpened;
    case ReadingOpen::kInUse:
      return OpenOutcome::kInUse;
    case ReadingOpen::kNoDataFile:
      break;
  }
  return OpenOutcome::kNoDataFile;
}

void CloseReadOnly(ReadOnlyDataBase& base) {
  // The flag makes a close after a failed open, or a second close, do nothing to the store.
  if (base.open) Customers().CloseReading();
  base.open = false;
}

bool OpenNamedReadOnly(const std::string& name, ReadOnlyDataBase& base,
                       std::string& error) {
  DataBasePath db;
  // The name is checked before the engine starts, so a bad one costs no start-up.
  if (!DataBaseOfName(name, db, error)) return false;
  StartToolEngine();
  const OpenOutcome outcome = OpenReadOnly(db, base);
  if (outcome == OpenOutcome::kOpened) return true;
  // kNoDataFile also covers a file that is there but cannot be opened; only a missing one gets the
  // plainer message.
  error = outcome == OpenOutcome::kNoDataFile &&
                  !platform::FileExists(DataBaseFileName(db, ".DAT"))
              ? DataFileHostPath(db) + ": no such data file"
              : OpenFailureText(outcome, db);
  return false;
}

bool WalkCustomers(ReadOnlyDataBase& base, ExportOrder order,
                   const OrderRange& range,
                   const std::function<void(const CustomerRecord& customer,
                                            int32_t record_number)>& visit,
                   WalkCounts& counts, std::string& error) {
  counts = WalkCounts{};
  CustomerStore& store = Customers();
  const std::unique_ptr<OrderWalk> walk = store.Walk(order, range);
  Progress progress("read", store.Count());
  CustomerRecord customer;
  int32_t record_number = 0;
  // One record object serves the whole walk and is filled again at each step, so visit must copy
  // whatever it keeps.
  while (walk->Next(customer, record_number)) {
    visit(customer, record_number);
    ++counts.customers;
    progress.Show(counts.customers);
  }
  progress.End();
  // Next returns false both at the end and on a fault, and only WalkEnd tells them apart. By then
  // visit may already have been given customers, which counts.customers still tells.
  const ReadingWalkEnd end = store.WalkEnd(*walk);
  if (end.fault == ReadingFault::kNone) return true;
  // Stays false for the other faults, such as a missing index or an unreadable record, though the
  // walk fails for them too.
  counts.damaged = end.fault == ReadingFault::kDamaged;
  error = WalkFaultText(base, end);
  return false;
}
