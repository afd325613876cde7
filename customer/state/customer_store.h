// The customer store: the one way in which the panels, the utilities, the
// command shell and the tool work on the customers of the open data base.
// Its operations are the ones a user's actions need, each with its outcome
// returned as a value; nothing above it sees a file, a page or a record
// slot. A customer is named by the number the store gives it (the record
// number of the status line): the caller keeps it, and hands it back to
// read, change or delete that customer.
//
// The store of today keeps the customers in the data base's files (the data
// file and its three indexes); a store that keeps them elsewhere answers
// the same operations with the same outcomes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "customer/state/customer_record.h"

// When the store makes a save durable. A user's acknowledgement ("Record
// Successfully Written") may only follow a save that is on the disk:
// kBeforeReturn. A run that saves many customers and answers once at its
// end (the import) asks kByCaller: the close of the data base at its end
// makes them durable.
enum class SaveSync { kBeforeReturn, kByCaller };

// What became of a save.
enum class SaveOutcome {
  kWritten,    // the customer and its keys are stored
  kCodeTaken,  // another customer has the code: nothing was written
  kFailed,     // the store refused a part of the save (see SaveResult)
  kReadOnly,   // the data base may only be read here: nothing was written
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::kFailed;
  // The customer's number: the one added or changed, or, for kCodeTaken on
  // an add, the customer that has the code.
  int32_t record_number = 0;
  // A change only: the orders whose key could not be moved to the
  // customer's new one (code, name, zip), in that order. The record itself
  // was written then; its entry in that order may be missing.
  bool key_not_moved[3] = {false, false, false};
  // A change only, with kFailed: another program changed (kChanged) or
  // deleted (kDeleted) the customer since it was read as before; nothing
  // was written. (Only a data base that several programs share sees it.)
  enum class Elsewhere {
    kNone,
    kChanged,
    kDeleted
  } elsewhere = Elsewhere::kNone;
  // With kFailed: the user gave the save up when the data base's server went
  // away in the middle of it (the drive's not-ready box, abort); the
  // server's words (libpq's first line), for the message area. Nothing was
  // written.
  std::string fault;
};

// What became of a delete.
struct DeleteResult {
  bool deleted = false;
  // When deleted: another program had deleted the customer first, so that
  // this delete removed nothing. (Only a data base that several programs
  // share sees it.)
  bool elsewhere = false;
  // When not deleted: the order (code, name, zip) whose key could not be
  // removed. The keys removed before it are put back; the record stays.
  Order refused_by = Order::kCode;
  // When not deleted: the data base may only be read here (ReadOnly);
  // nothing was removed.
  bool read_only = false;
  // When not deleted: the user gave the delete up when the data base's
  // server went away in the middle of it; the server's words, as
  // SaveResult::fault. Nothing was removed.
  std::string fault;
};

// A place in an order: the entry of one customer, by its key in that order
// and its number. The caller keeps it. A record_number of 0 is no place:
// a step forward from it gives the first entry of the order, a step
// backward the last.
struct OrderPosition {
  Order order = Order::kCode;
  std::string key;
  int32_t record_number = 0;
};

// How a step from a position ended.
enum class StepOutcome {
  kFound,    // the entry next to it: its customer read
  kEnd,      // none past it: the position is no place again
  kLost,     // the entry stepped from is no longer in the order
  kDamaged,  // the entry reached leads to no live customer of its key
};

struct StepResult {
  StepOutcome outcome = StepOutcome::kEnd;
  OrderPosition position;  // the entry reached (kFound, kDamaged)
};

// The entries a run of steps reached (CustomerStore::Steps).
struct StepRun {
  struct Entry {
    OrderPosition position;
    CustomerRecord customer;
  };
  std::vector<Entry> found;  // the entries found (kFound), in the steps' order
  // kFound when all that were asked for were found; else the outcome of the
  // step that ended the run (kEnd, kLost, kDamaged), with, for kDamaged, the
  // position of the entry it reached.
  StepOutcome outcome = StepOutcome::kFound;
  OrderPosition position;
};

// A range of keys of an order: from the first key not below from (when
// has_from) to the last key whose first to.size() characters are not above
// to (when has_to), so that a bound is an inclusive prefix. Keys compare
// byte by byte, as the order sorts them; a range that sets neither bound
// is the whole order.
struct OrderRange {
  bool has_from = false;
  std::string from;
  bool has_to = false;
  std::string to;
};

// A walk through the customers of an order, in its order, every entry
// checked before it is believed (output/state/walk_check.h).
class OrderWalk {
 public:
  OrderWalk() = default;
  OrderWalk(const OrderWalk&) = delete;
  OrderWalk& operator=(const OrderWalk&) = delete;
  virtual ~OrderWalk() = default;

  // The next customer and its number: true. False after the last one of
  // the range, and when the walk met damage (Damaged).
  virtual bool Next(CustomerRecord& customer, int32_t& record_number) = 0;

  // The walk stopped on a damaged order: an entry that leads to no live
  // customer of its key or comes out of order, a customer reached twice,
  // or, in a walk of the whole order, fewer or more customers than the
  // data base holds. What Next handed out is not to be used then.
  virtual bool Damaged() const = 0;
};

// How a find met the key it was given.
enum class FindMatch {
  kExact,  // an entry of that key
  kNext,   // none of it: the first entry after it
  kLast,   // none at it or after it: the last entry of the order
  kNone,   // the order holds no entry (or the data base no customer)
};

struct FindResult {
  FindMatch match = FindMatch::kNone;
  OrderPosition position;  // the entry found, unless kNone
};

// --- Types of the data base's open, close and utilities

// Why the files of a data base were refused before any was touched.
enum class FilesRefusal {
  kNone,        // none: they may be opened (or made)
  kNotRegular,  // one exists but is no regular file (FIFO, device, folder)
  kInUse,       // another program (a running copy) holds one of them
};

struct FilesCheck {
  FilesRefusal refusal = FilesRefusal::kNone;
  std::string file_name;  // the DOS name of the file refused
};

// What became of the backup probe.
enum class BackupProbe {
  kSelected,    // the backup opened (or was made empty) and may be used
  kInUse,       // another program holds it
  kRefused,     // the file exists (or may) but cannot be opened
  kNotCreated,  // there was none and it could not be made
};

// What the open of the data file found.
enum class DataFileOutcome {
  kOpened,    // opened; it had been closed cleanly
  kRepaired,  // opened; it had not been closed cleanly, its free list was
              // made to agree with its records again
  kNoFile,    // there is no file of that name (nor, maybe, its directory):
              // a data base may be made or restored in its place
  kInUse,     // another program holds it
  kRefused,   // it exists (or may) but cannot be opened: nothing may be
              // made over it
};

// True for the outcomes that leave the data file open.
inline bool DataFileOpened(DataFileOutcome outcome) {
  return outcome == DataFileOutcome::kOpened ||
         outcome == DataFileOutcome::kRepaired;
}

// What the open of the three indexes found.
enum class IndexOutcome {
  kOpened,     // all three believed and open
  kNotOpened,  // one is missing, cannot be opened or was not closed cleanly
  kDamaged,    // one closed cleanly does not agree with the data file
};

struct IndexOpen {
  IndexOutcome outcome = IndexOutcome::kNotOpened;
  std::string damaged_index_name;  // kDamaged: its DOS name
};

// What became of the making of a new data base.
enum class CreateOutcome { kCreated, kInUse, kFailed };

// What became of the reopen after a shell command.
enum class ReopenOutcome {
  kReopened,
  kDataFileFailed,  // the data file could not be opened again
  kIndexFailed,     // an index could not be opened again or believed
};

// The backup opened for a restore: its customers in use and its last
// record, the trailer of a backup this program made.
struct BackupContents {
  bool opened = false;
  int32_t records_in_use = 0;
  // The record of the backup's last record number in use; blank when it
  // has none, or its records in use are not the first ones.
  CustomerRecord last;
};

// Told the figure the status line shows while a backup or restore copies:
// the customers copied so far (a backup) or the number of the customer
// just restored (a restore).
using CopyProgress = std::function<void(int32_t counter)>;

// A customer whose code key the customer of a smaller number has.
struct DuplicateCode {
  int32_t record_number = 0;
  int32_t first_record_number = 0;  // the one that keeps the code
  std::string code_key;
};

// What the index rebuild tells its caller; every member may be left empty.
struct RebuildHooks {
  // After each record number is read, live or deleted.
  std::function<void(int32_t record_number)> record_read;
  // A customer whose code key another customer of a smaller number has,
  // before it is deleted: its number, code key and name key.
  std::function<void(int32_t record_number, const std::string& code_key,
                     const std::string& name_key)>
      duplicate_found;
  // That duplicate has been deleted.
  std::function<void(int32_t record_number)> duplicate_deleted;
  // Once every record is read and before anything is changed, when there
  // are duplicates: all of them, by record number. false stops the rebuild
  // with the files as they were (RebuildCounts::stopped); left empty, the
  // duplicates are deleted.
  std::function<bool(const std::vector<DuplicateCode>& duplicates)>
      delete_duplicates;
  // The free list of the data file made anew from its free records too, as
  // the repair after an unclean end makes it.
  bool remake_free_list = false;
};

struct RebuildCounts {
  int32_t keyed = 0;          // customers now in all three orders
  int32_t duplicates = 0;     // customers deleted (or, stopped, found)
  int32_t deleted_slots = 0;  // record numbers that were free already
  bool stopped = false;       // delete_duplicates said no: nothing changed
};

// A customer as a store that keeps its keys beside its fields holds it
// (CustomerStore::WalkStored): for the check of such a data base.
struct StoredRow {
  int32_t record_number = 0;
  CustomerRecord customer;
  std::string keys[3];  // the code, name and zip keys as stored
};

// Customers with their numbers, one at a time (CustomerStore::WalkNumbers,
// LoadNumbered): a feed hands each to the visit it is given.
using NumberedVisit =
    std::function<void(int32_t record_number, const CustomerRecord& customer)>;
using NumberedFeed = std::function<void(const NumberedVisit& put)>;

// The figures of the DATA BASE Information Screen.
struct DataBaseFigures {
  bool data_file_open = false;
  bool indexes_open = false;
  bool backup_selected = false;  // the backup opened or could be made
  int32_t allocated = 0;  // the record numbers the data base has room for
  int32_t used = 0;       // the customers in it
};

// --- Many customers at once

// A load of many customers at once (CustomerStore::StartLoad), shaped so
// that a store can take them in one go, as a new data base is filled.
class CustomerLoad {
 public:
  CustomerLoad() = default;
  CustomerLoad(const CustomerLoad&) = delete;
  CustomerLoad& operator=(const CustomerLoad&) = delete;
  // A load destroyed before its Finish is finished then.
  virtual ~CustomerLoad() = default;

  // The number of the customer whose code key is code_key, in the data
  // base or added by this load; false when none has it.
  virtual bool FindCode(const std::string& code_key,
                        int32_t& record_number) = 0;

  // Told how many customers are about to come (a guess), so that the load
  // makes room for them at once; it takes more or fewer all the same.
  virtual void Expect(size_t customers) { (void)customers; }

  // Adds the customer with its three keys, with the rule and outcomes of
  // the store's Add with SaveSync::kByCaller: refuses (kCodeTaken, the
  // holder named) a code that another customer has, one this load added
  // included; record_number of kWritten is the number the customer has
  // once the load is finished. A customer kept back is stored by Finish.
  virtual SaveResult Add(const CustomerRecord& customer) = 0;

  // Stores what the load kept back: every customer added is then in the
  // data base with its keys (durable when the data base is closed, as a
  // save of kByCaller). A fault of the disk is fatal here as at every
  // write. The load adds nothing after it.
  virtual void Finish() = 0;
};

// --- Reading a data base without changing it

enum class ReadingOpen {
  kOpened,
  kInUse,       // another program holds the data base: nothing opened
  kNoDataFile,  // the data file is missing or cannot be opened
};

// What stopped a walk of a data base open for reading short of its end.
enum class ReadingFault {
  kNone,  // none: the walk went to the end of its range
  // The order's index is missing, cannot be opened or was not closed
  // cleanly (the rebuild makes it anew).
  kIndexUnusable,
  // A page of the index on the way could not be read or is damaged:
  // detail says what, index_name names the index. Nothing was handed out.
  kIndexUnreadable,
  // A walk of the whole order: the customers the data base holds could
  // not be counted (its data file cannot be read). Nothing was handed out.
  kRecordsUncounted,
  // The customer numbered record_number could not be read.
  kRecordUnreadable,
  // The walk met damage (OrderWalk::Damaged); so does an index whose seal
  // is broken, before anything is handed out.
  kDamaged,
};

struct ReadingWalkEnd {
  ReadingFault fault = ReadingFault::kNone;
  std::string index_name;  // the DOS name of the order's index
  std::string detail;      // kIndexUnreadable: the fault, one line
  int32_t record_number = 0;
};

class CustomerStore {
 public:
  CustomerStore() = default;
  CustomerStore(const CustomerStore&) = delete;
  CustomerStore& operator=(const CustomerStore&) = delete;
  virtual ~CustomerStore() = default;

  // The number of customers in the open data base.
  virtual int32_t Count() = 0;

  // Reads the customer numbered record_number into customer: true. False
  // when no customer has that number any more because another program
  // deleted it since it was found (only a data base that several programs
  // share sees it); customer is blank then. A customer that cannot be read
  // is a fault of the data base: the program's fatal error report, no
  // return.
  virtual bool Read(int32_t record_number, CustomerRecord& customer) = 0;

  // The number of the customer whose code key (MakeCodeKey: the code cut to
  // its length, in upper case) is code_key; false when none has it.
  virtual bool FindCode(const std::string& code_key,
                        int32_t& record_number) = 0;

  // The entry of that key in the order (the first of equal keys), else the
  // first after it, else the last; a key longer than the order's key
  // length is compared cut to it. kNone when the data base holds no
  // customer or the order no entry.
  virtual FindResult Find(Order order, const std::string& key) = 0;

  // Adds the customer with its three keys. Refuses (kCodeTaken, the holder
  // named in record_number) a code that another customer has; kFailed when
  // the record or one of its keys could not be stored (the keys after the
  // one refused are not tried). With kBeforeReturn the customer is on the
  // disk when the outcome is kWritten.
  virtual SaveResult Add(const CustomerRecord& customer, SaveSync sync) = 0;

  // Changes the customer numbered record_number from before (as it was read)
  // to after: refuses (kCodeTaken) a new code that another customer has;
  // else writes the record in place and moves each key that changed, going
  // on past a key that could not be moved (key_not_moved says which).
  // kWritten when the record is stored (with kBeforeReturn synced) and the
  // last key move that was needed held; a key left unmoved before one that
  // moved shows only in key_not_moved. A customer that another program
  // changed or deleted since it was read as before is not written
  // (SaveResult::elsewhere).
  virtual SaveResult Change(int32_t record_number, const CustomerRecord& before,
                            const CustomerRecord& after, SaveSync sync) = 0;

  // Deletes the customer numbered record_number, stored as customer: its
  // three keys removed in order (code, name, zip), then the record, synced
  // before the return. A key that cannot be removed stops the delete with
  // nothing changed (refused_by names its order).
  virtual DeleteResult Delete(int32_t record_number,
                              const CustomerRecord& customer) = 0;

  // --- Steps and walks in an order

  // Steps forward or backward in from.order from the entry from names (no
  // place: from the first entry forward, the last backward) and reads the
  // customer of the entry reached into customer. kFound: the entry next to
  // it, in the order's order (equal keys by number). kEnd: none past it
  // (or the order holds none); the position is no place, so that the next
  // step starts at the far end. kLost: from names an entry that is not in
  // the order (its key as given, cut to the order's key length, with its
  // number); nothing was read. A store that several programs share (a
  // server data base) never answers kLost: an entry another program deleted
  // or moved is stepped on from by its key and number, to the entry now
  // next to that place. kDamaged: the entry reached leads to no
  // live customer of that key, damaged_index_name names the order's index
  // (customer/state/database_state.h) and customer is unspecified; the
  // position is that entry's, so a step from it goes on past it.
  // A position stays good across any other operation: a step from an
  // entry that is still in the order finds it again, whatever was added,
  // changed or deleted meanwhile.
  virtual StepResult Step(const OrderPosition& from, bool forward,
                          CustomerRecord& customer) = 0;

  // Up to count steps in a row, the first from from, each next from the
  // entry the one before reached, as Step takes them; the run ends early at
  // a step that finds none. A store on a server reads them in one go.
  virtual StepRun Steps(const OrderPosition& from, bool forward, int count);

  // Starts a walk through the customers of the range of that order, each
  // entry checked as OrderWalk says; the count of the whole order is
  // checked only when the range sets no bound. While a walk is alive the
  // data base is only read (no add, change or delete), nothing else steps
  // in its order and no other walk is started; the walk ends when the
  // object goes.
  virtual std::unique_ptr<OrderWalk> Walk(Order order,
                                          const OrderRange& range) = 0;

  // --- The data base: open, close and the utilities
  //
  // The data base is named by the five DOS names of customer/state/
  // database_state.h (DataFileName ... BackupFileName), which the data base
  // selection (or the tool) sets before the open. An open goes in steps, so
  // that the panels can show what each found: CheckFiles, RemoveLeftovers,
  // ProbeBackup, OpenDataFile, OpenIndexes (or Rebuild), CompleteOpen; a
  // data base that is not there is made (Create) or restored (OpenBackup,
  // Restore, Rebuild) instead. A failure the store cannot hand back (a
  // fault of a file in the middle of its work) is the program's fatal error
  // report, no return, and leaves the flags as the step had them.

  // Tests the files before anything touches them: the first of the data
  // file, the three indexes and, with_backup, the backup file that exists
  // but is no regular file; else the first of the data file and (with
  // backup) the backup file that another program holds. Opens nothing.
  virtual FilesCheck CheckFiles(bool with_backup) = 0;

  // Deletes what a backup or restore killed before its end left beside the
  // data file and (with_backup) the backup file, each unless another
  // program holds it (its backup or restore still at work).
  virtual void RemoveLeftovers(bool with_backup) = 0;

  // Opens the backup, or makes it empty when there is none, repairs it and
  // closes it again; kSelected sets BackupSelected, and BackupCount then
  // tells its customers. A file that exists but cannot be opened is left
  // alone. A damaged one (empty, too short, not a data file) is first
  // renamed whole to NAME.BK! (TakeDamagedBackupName says so), and the
  // probe goes on as for a missing backup.
  virtual BackupProbe ProbeBackup() = 0;

  // The name a probe moved a damaged backup to ("C:\BK\BANKCUST.BK!"),
  // once: the call empties it. Empty when no probe moved one since.
  virtual std::string TakeDamagedBackupName() = 0;

  // The customers in the backup as the last probe (or backup) found them;
  // 0 while no backup is selected.
  virtual int32_t BackupCount() = 0;

  // Opens the data file, and repairs it when it was not closed cleanly.
  // With counts_open the data base counts as open (DataBaseOpen) as soon as
  // the data file is, so that a close, a hangup's too, closes it; else only
  // from CompleteOpen. The indexes are not touched.
  virtual DataFileOutcome OpenDataFile(bool counts_open) = 0;

  // Opens the three indexes of the open data file; IndexesOpen on kOpened.
  // An index is believed only when it was closed cleanly, holds as many
  // entries as the data file customers, and its seal holds beside the data
  // file's; one without a seal (an older program closed it) only after a
  // whole check against the records, and check_starts, when given, is
  // called once before the first such check (a progress box). On a failure
  // the data base is to be rebuilt (Rebuild) or closed.
  virtual IndexOpen OpenIndexes(void (*check_starts)()) = 0;

  // The open is complete: the data base counts as open under that name,
  // with its indexes (after OpenIndexes, Create or Rebuild).
  virtual void CompleteOpen(const std::string& name) = 0;

  // Makes the data base anew, empty: its data file and three indexes, open
  // (DataBaseOpen, IndexesOpen). On a failure nothing of it stays open.
  virtual CreateOutcome Create() = 0;

  // Closes the data base and its backup: the data file when it counts as
  // open (DataBaseOpen; one opened without counts_open is left as it is
  // until CompleteOpen, so that an end meanwhile finds it unclean at the
  // next open), every index handle that is open, a failed open's too, and
  // the backup; the name cleared. The four files of a data base open with
  // its indexes are sealed when any was written.
  virtual void Close() = 0;

  // Closes the files before a shell command runs; the name stays (on the
  // status line) for Reopen.
  virtual void CloseForCommand() = 0;

  // Opens the data file and its indexes again after a command (which may
  // have worked on them and been killed over them: the data file is
  // repaired, an index not believed refused). The data base counts as open
  // from its data file on; on a failure nothing of it stays open.
  virtual ReopenOutcome Reopen(void (*check_starts)()) = 0;

  // Whether backup, restore, index rebuild and the information screen work
  // on the open data base (the files' and a server's do; those that write
  // are not to run while ReadOnly).
  virtual bool UtilitiesAvailable() = 0;

  // Makes a new backup of the open data base's customers followed by its
  // trailer (utility/state/backup_restore.h), in the place of the old one
  // only once it is complete; BackupSelected then. False when it cannot be
  // made: the old backup stays as it was.
  virtual bool Backup(const CopyProgress& progress) = 0;

  // Opens the backup for a restore and repairs it; nothing else changes.
  virtual BackupContents OpenBackup() = 0;

  // Makes the data file anew from the backup OpenBackup opened (its
  // trailer left out), in the place of the old one only once it is
  // complete; the old indexes are deleted: the data base is open without
  // them, to be rebuilt. False when the new data file cannot be made: then
  // no data file stays open (DataBaseOpen false).
  virtual bool Restore(const CopyProgress& progress) = 0;

  // Makes the three indexes of the open data file anew from its customers;
  // a customer whose code key one of a smaller number has is deleted. On
  // the disk at the return, the indexes open (IndexesOpen).
  virtual RebuildCounts Rebuild(const RebuildHooks& hooks) = 0;

  // The figures of the information screen.
  virtual DataBaseFigures Figures() = 0;

  // --- Many customers at once

  // Starts a load of many customers into the open data base (an import
  // without replacements). From then until the load's Finish the customers
  // are added through the load only: no save, delete, step or walk of the
  // store meanwhile. Into a data base that holds no customer the store may
  // keep them back and store them together at the Finish; into one that
  // holds some, each is added as Add adds it.
  virtual std::unique_ptr<CustomerLoad> StartLoad() = 0;

  // Makes the open data base's customers those feed hands out (numbers
  // rising, codes unique), each under its number, with its keys, in place
  // of those it held, in one go: a data base moved from another keeps its
  // numbers. The files take it only into a data file that holds no record
  // (one just made): false, nothing changed, else. At the return the
  // customers are durable and the indexes open.
  virtual bool LoadNumbered(const NumberedFeed& feed) = 0;

  // True when the open data base may only be read by this program (the
  // server lets its role read the customers but not add, change or delete
  // them: found at the open). Add and Change answer kReadOnly then, Delete
  // read_only, and the utilities that write are not to run. A data base of
  // files answers false.
  virtual bool ReadOnly() { return false; }

  // --- Reading a data base without changing it

  // Opens the data base whose files were named last (the data base's
  // names as the open by name sets them) for reading only: its data file
  // read-only and locked while it is open (a running program that would
  // change it is kept out, and one that runs refuses it), nothing written
  // to any of its files (no open mark, no header, no sync), so that it
  // works on a read-only medium. Until CloseReading only Count, Read,
  // Walk (with WalkEnd) may be asked. Refuses a data base another program
  // holds (kInUse) and a missing or unreadable data file (kNoDataFile).
  virtual ReadingOpen OpenForReading() = 0;

  // Ends the reading; a data base not open for reading is left alone.
  virtual void CloseReading() = 0;

  // How the walk ended (after Next said false): for a walk of a data base
  // open for reading, what stopped it short of its end; for another walk,
  // kDamaged when it met damage, else kNone.
  virtual ReadingWalkEnd WalkEnd(const OrderWalk& walk) = 0;

  // Hands every customer of the data base open for reading to visit with
  // its number, in the order of the numbers: true. False when a record
  // could not be read; what was handed out is not the whole data base then.
  virtual bool WalkNumbers(const NumberedVisit& visit) = 0;

  // Hands every customer of the data base open for reading, by number,
  // with its keys as stored, to visit: true. False, with nothing handed
  // out, for a store whose keys are in index files (their check reads the
  // files themselves).
  virtual bool WalkStored(
      const std::function<void(const StoredRow& stored)>& /*visit*/) {
    return false;
  }
};

// Makes the store ready: once, at the program's start, after the fatal
// error box is installed and before any other operation on customers. A
// shortfall of memory is fatal then.
void StartCustomerStore();

// The store of the open data base: the server store while the data base's
// names are on a drive mapped to a server (customer/state/server_store.h),
// else the files'. The change from one to the other closes what the one
// left had open.
CustomerStore& Customers();

// A load that adds each customer as the store's Add does (kByCaller) and
// keeps nothing back: for a store that has no faster way for the data base
// at hand.
std::unique_ptr<CustomerLoad> LoadOneByOne(CustomerStore& store);
