/*
 * Turns a typed path or server name into a DataBasePath, probes, opens or creates that data base
 * through the one store that Customers() returns, and words what went wrong. One of the two parse
 * functions fills the DataBasePath; each opening function then sets the global file names, checks
 * the files and only after that turns to the data file and the indexes. A server_drive other than
 * null marks a data base on a server, for which the look at host files and links is left out.
 * StartToolEngine comes before any of the store's work.
 */
#include "tool/files/data_base.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/text.h"
#include "customer/state/customer_record.h"
#include "customer/state/customer_store.h"
#include "customer/state/database_state.h"
#include "customer/state/path_check.h"
#include "customer/state/store_failure.h"
#include "platform/files.h"

namespace {

constexpr size_t kNameLen = 8;
constexpr const char* kDataBaseExtensions[] = {".DAT", ".IXC", ".IXN", ".IXZ"};

// Ends the program with status 2 on either path, so the engine does not get control back.
// std::exit does not unwind the stack: local objects of the callers are not destroyed.
void ReportFatal(const StoreFailure& failure) {
  // A server gone away: its words alone, the data base is sound.
  if (failure.connection_lost) {
    std::fprintf(stderr, "ruvbase-tool: %s\n", failure.text.c_str());
    std::exit(2);
  }
  std::string line =
      "ruvbase-tool: engine error " + std::to_string(failure.code);
  if (!failure.text.empty()) line += " (" + failure.text + ")";
  // The record number is given only along with the file it counts in.
  if (!failure.file_name.empty()) {
    line += " on " + failure.file_name + ", record " +
            std::to_string(failure.record_number);
  }
  if (!failure.operation.empty()) line += ", in " + failure.operation;
  line += "; 'ruvbase-tool check' tells what is wrong with the data base";
  std::fprintf(stderr, "%s\n", line.c_str());
  std::exit(2);
}

}  // namespace

namespace {

// The base name of the data base's file (of the name given as path), by
// the name check of the data base selection.
bool ParseDataBaseFile(const std::string& path, const std::string& file,
                       DataBasePath& db, std::string& error) {
  // The last dot begins the extension, so an earlier dot stays in the base name and is left to the
  // character check.
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || UpperCase(file.substr(dot)) != ".DAT") {
    error = path + ": not the path of a .DAT file";
    return false;
  }
  db.base = file.substr(0, dot);
  // Only an extension wholly in lower case gives lower-case names for the other files: "CUST.dat"
  // goes with "CUST.ixc", but "CUST.Dat" with "CUST.IXC".
  db.upper_extensions = file.substr(dot) != ".dat";
  if (db.base.empty() || db.base.size() > kNameLen) {
    error = path + ": the data base name must have 1 to 8 characters";
    return false;
  }
  int bad = FindBadPathChar(db.base, PathPart::kName);
  if (bad == 0 && db.base.back() == ' ') {
    // Points at the first of the trailing blanks, counted from 1: in "AB  " the last other
    // character has index 1, which gives 3. A name of blanks alone gives npos, which becomes -1 in
    // the cast, and so character 1.
    bad = static_cast<int>(db.base.find_last_not_of(' ')) + 2;
  }
  if (bad != 0) {
    error = path + ": character " + std::to_string(bad) +
            " may not stand in a data base name";
    return false;
  }
  return true;
}

}  // namespace

bool ParseDataBasePath(const std::string& path, DataBasePath& db,
                       std::string& error) {
  const std::filesystem::path p(path);
  // The name is judged before the directory, so a bad name is reported even where the directory
  // does not exist. The base name may already be set in db when this fails.
  if (!ParseDataBaseFile(path, p.filename().string(), db, error)) {
    return false;
  }
  std::error_code ec;
  // A bare file name has no parent path and means the current directory; made absolute, it no
  // longer depends on what the current directory is later.
  const std::filesystem::path dir = std::filesystem::absolute(
      p.has_parent_path() ? p.parent_path() : std::filesystem::path("."), ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) {
    error = path + ": no such directory";
    return false;
  }
  // Takes "." and ".." out by the text alone, without following links.
  db.directory = dir.lexically_normal().string();
  return true;
}

bool ParseServerDataBaseName(const std::string& name, DataBasePath& db,
                             std::string& error) {
  // The name must begin with a drive letter and a colon; substr throws when it has fewer than two
  // characters. "s:\CUST.DAT" and "s:CUST.DAT" both leave "CUST.DAT", and a separator after that
  // means a directory, which is refused.
  std::string file = name.substr(2);
  if (!file.empty() && (file[0] == '\\' || file[0] == '/')) file.erase(0, 1);
  if (file.find_first_of("\\/") != std::string::npos) {
    error = NoSuchDirectoryText(name);
    return false;
  }
  if (!ParseDataBaseFile(name, file, db, error)) return false;
  db.directory.clear();
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  db.server_drive =
      static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return true;
}

std::string NoSuchDirectoryText(const std::string& name) {
  return name +
         ": no such drive or directory (drives other than C are mapped by "
         "RUVBASE_DRIVE_<letter>)";
}

void StartToolEngine() {
  // The handler is set first, so that a failure while the store starts is already reported by it.
  SetStoreFailureHandler(ReportFatal);
  StartCustomerStore();
}

std::string DataBaseFileName(const DataBasePath& db, const char* extension) {
  std::string ext = extension;
  if (!db.upper_extensions) {
    for (char& c : ext) c = static_cast<char>(std::tolower(c));
  }
  // A data base that is not on a server is named on drive C whatever its host directory is. The
  // case of the base name is kept: "Cust" with lower-case extensions gives "C:\Cust.dat".
  return std::string(1, db.server_drive != '\0' ? db.server_drive : 'C') +
         ":\\" + db.base + ext;
}

std::string DataBaseHostPath(const DataBasePath& db, const char* extension) {
  // A server's data base has no host path: its DOS name stands for it.
  if (db.server_drive != '\0') return DataBaseFileName(db, extension);
  // Drops the three characters of "C:\" so that the bare file name can be joined to the host
  // directory.
  return (std::filesystem::path(db.directory) /
          DataBaseFileName(db, extension).substr(3))
      .string();
}

std::string DataFileHostPath(const DataBasePath& db) {
  return DataBaseHostPath(db, ".DAT");
}

void NameDataBaseFiles(const DataBasePath& db) {
  // Only for a data base on this host: on a server the directory is empty.
  if (db.server_drive == '\0') platform::SetStartDirectory(db.directory);
  DataFileName = DataBaseFileName(db, ".DAT");
  CodeIndexName = DataBaseFileName(db, ".IXC");
  NameIndexName = DataBaseFileName(db, ".IXN");
  ZipIndexName = DataBaseFileName(db, ".IXZ");
}

namespace {

// Names the files and refuses a set with a file that is not a regular one
// or whose data file another program holds: kOpened when neither.
OpenOutcome CheckDataBaseFiles(const DataBasePath& db) {
  // The names must be set first, since DataBaseThere looks for the file under DataFileName.
  NameDataBaseFiles(db);
  // Asked before the store is: a link that leads out of the directory shows as a missing file, and
  // would otherwise pass for a data base that is not there and may be created.
  if (!SpecialFileText(db).empty()) return OpenOutcome::kNotRegular;
  switch (Customers().CheckFiles(false).refusal) {
    case FilesRefusal::kNone:
      break;
    case FilesRefusal::kNotRegular:
      return OpenOutcome::kNotRegular;
    case FilesRefusal::kInUse:
      return OpenOutcome::kInUse;
  }
  return OpenOutcome::kOpened;
}

// Opens the checked data file, which exists, and repairs its free list.
OpenOutcome OpenCheckedDataFile() {
  const DataFileOutcome data = Customers().OpenDataFile(true);
  if (DataFileOpened(data)) return OpenOutcome::kOpened;
  // Whatever else kept the file from opening is reported as one outcome, kNoDataFile.
  return data == DataFileOutcome::kInUse ? OpenOutcome::kInUse
                                         : OpenOutcome::kNoDataFile;
}

// Whether the data base named is there: its data file, or on a server its
// schema (the store connects to find out).
bool DataBaseThere(const DataBasePath& db) {
  if (db.server_drive == '\0') return platform::FileExists(DataFileName);
  // Any outcome but kNoFile counts as there, even a file in use; the opening that follows then
  // reports the real reason.
  return Customers().OpenDataFile(false) != DataFileOutcome::kNoFile;
}

// The open data base closed again when it may only be read here.
OpenOutcome RefusedWhenReadOnly(OpenOutcome opened, bool read_only) {
  if (!read_only) return opened;
  CloseToolDataBase();
  return OpenOutcome::kReadOnly;
}

}  // namespace

OpenOutcome ProbeToolDataBase(const DataBasePath& db, bool& exists) {
  exists = false;
  const OpenOutcome checked = CheckDataBaseFiles(db);
  if (checked != OpenOutcome::kOpened) return checked;
  exists = DataBaseThere(db);
  // On a server the look itself may have opened something, so the store is closed whether or not
  // the data base was found.
  Customers().Close();
  return OpenOutcome::kOpened;
}

// Leaves the indexes alone, so a missing or damaged index does not stop it. CompleteOpen is not
// called here, unlike in OpenToolDataBase, and a store without its utilities is refused as
// read-only.
OpenOutcome OpenToolDataFile(const DataBasePath& db) {
  const OpenOutcome checked = CheckDataBaseFiles(db);
  if (checked != OpenOutcome::kOpened) return checked;
  if (!DataBaseThere(db)) return OpenOutcome::kNoDataFile;
  const OpenOutcome opened = OpenCheckedDataFile();
  if (opened != OpenOutcome::kOpened) return opened;
  CustomerStore& store = Customers();
  return RefusedWhenReadOnly(opened,
                             !store.UtilitiesAvailable() || store.ReadOnly());
}

OpenOutcome OpenToolDataBase(const DataBasePath& db, bool create) {
  const OpenOutcome checked = CheckDataBaseFiles(db);
  if (checked != OpenOutcome::kOpened) return checked;
  CustomerStore& store = Customers();
  const bool exists = DataBaseThere(db);
  // create matters only when the data base is absent: an existing one is opened as usual and gives
  // kOpened, so kCreated tells the caller that it is new.
  if (create && !exists) {
    switch (store.Create()) {
      case CreateOutcome::kCreated:
        break;
      case CreateOutcome::kInUse:
        return OpenOutcome::kInUse;
      case CreateOutcome::kFailed:
        return OpenOutcome::kCreateFailed;
    }
    store.CompleteOpen(db.base);
    return OpenOutcome::kCreated;
  }
  if (!exists) return OpenOutcome::kNoDataFile;
  const OpenOutcome data = OpenCheckedDataFile();
  if (data != OpenOutcome::kOpened) return data;
  switch (store.OpenIndexes(nullptr).outcome) {
    case IndexOutcome::kOpened:
      break;
    case IndexOutcome::kNotOpened:
      return OpenOutcome::kNoIndexFile;
    case IndexOutcome::kDamaged:
      return OpenOutcome::kIndexDamaged;
  }
  // Reached only with the data file and the indexes open; the read-only refusal comes last and
  // closes the store again.
  store.CompleteOpen(db.base);
  return RefusedWhenReadOnly(OpenOutcome::kOpened, store.ReadOnly());
}

void CloseToolDataBase() { Customers().Close(); }

// The two outcomes that are no failure give an empty text.
std::string OpenFailureText(OpenOutcome outcome, const DataBasePath& db) {
  const std::string path = DataFileHostPath(db);
  switch (outcome) {
    case OpenOutcome::kInUse:
      return path +
             ": in use by another program (a running ruvbase); nothing "
             "changed";
    case OpenOutcome::kNoDataFile:
      return path + ": cannot open the data file";
    case OpenOutcome::kNoIndexFile:
      return path +
             ": an index file (.IXC, .IXN, .IXZ) is missing, cannot be "
             "opened or was not closed cleanly; 'ruvbase-tool rebuild' makes "
             "them anew";
    case OpenOutcome::kCreateFailed:
      return path + ": cannot create the data base";
    case OpenOutcome::kIndexDamaged:
      // The index is named from damaged_index_name, not from db.
      return IndexDamagedText();
    case OpenOutcome::kNotRegular:
      // Worked out anew from the files as they are at this call, since the outcome does not say
      // which file was refused or why.
      return SpecialFileText(db);
    case OpenOutcome::kReadOnly:
      return path + ": Data Base Is Read Only";
    case OpenOutcome::kOpened:
    case OpenOutcome::kCreated:
      break;
  }
  return "";
}

namespace {

std::string NotRegularText(platform::FileKind kind) {
  switch (kind) {
    case platform::FileKind::kFifo:
      return "a FIFO, not a regular file";
    case platform::FileKind::kDevice:
      return "a device, not a regular file";
    case platform::FileKind::kDirectory:
      return "a directory, not a regular file";
    default:
      break;
  }
  return "not a regular file";
}

platform::FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return platform::FileKind::kRegular;
  if (S_ISDIR(mode)) return platform::FileKind::kDirectory;
  if (S_ISFIFO(mode)) return platform::FileKind::kFifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return platform::FileKind::kDevice;
  // What is left, such as a socket, gets the general words of NotRegularText.
  return platform::FileKind::kOther;
}

// Why a file of the data base that is a symbolic link cannot be used
// where the drive's rules hide it (a link that leads out of the directory
// or goes round), or empty.
std::string LinkFault(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, while stat below follows it. A missing file or one that is no
  // link has no fault here.
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return "";
  if (stat(path.c_str(), &st) != 0) {
    // A link whose target does not exist is no fault: the file counts as absent. Only a link that
    // goes round is told apart.
    return errno == ELOOP ? "too many levels of symbolic links" : "";
  }
  const platform::FileKind kind = KindOfMode(st.st_mode);
  if (kind != platform::FileKind::kRegular) return NotRegularText(kind);
  // Holds only because the caller asks about files that the drive reports as missing: the target
  // is a regular file, so what hides it is where it lies.
  return "a link that leads out of its directory";
}

}  // namespace

std::string SpecialFileText(const DataBasePath& db) {
  if (db.server_drive != '\0') return "";  // no files of its own
  std::string path;
  std::string fault;
  if (const std::string* name = SpecialDataBaseFile(false)) {
    // The name is a DOS name, so its drive and backslash are dropped before it is joined to the
    // host directory.
    path = (std::filesystem::path(db.directory) / name->substr(3)).string();
    fault = NotRegularText(platform::KindOfFile(*name));
  }
  for (const char* extension : kDataBaseExtensions) {
    // The first fault found is the one reported; going on would put another file's path beside it.
    if (!fault.empty()) break;
    // A link that the drive does show is passed over, so links within the directory are accepted.
    if (platform::KindOfFile(DataBaseFileName(db, extension)) ==
        platform::FileKind::kMissing) {
      path = DataBaseHostPath(db, extension);
      fault = LinkFault(path);
    }
  }
  if (fault.empty()) return "";
  return path.append(": ").append(fault).append(
      "; nothing was opened or changed");
}

bool HasLinkedFile(const DataBasePath& db) {
  if (db.server_drive != '\0') return false;
  for (const char* extension : kDataBaseExtensions) {
    struct stat st {};
    // Any link counts, even one without a target or one that SpecialFileText accepts. A missing
    // file fails lstat and is passed over.
    if (lstat(DataBaseHostPath(db, extension).c_str(), &st) == 0 &&
        S_ISLNK(st.st_mode)) {
      return true;
    }
  }
  return false;
}

std::string IndexDamagedText() {
  // Cuts off the drive and directory: "C:\CUST.IXN" gives "CUST.IXN", and a name without either is
  // taken whole.
  const size_t separator = damaged_index_name.find_last_of("\\:");
  const std::string file = separator == std::string::npos
                               ? damaged_index_name
                               : damaged_index_name.substr(separator + 1);
  return "index " + file + " is damaged: run 'ruvbase-tool rebuild'";
}

bool IsDataBaseFile(const DataBasePath& db, const std::string& host_path) {
  // The backup is counted among the data base's own files here, though it is not in
  // kDataBaseExtensions.
  for (const char* extension : {".DAT", ".IXC", ".IXN", ".IXZ", ".BAK"}) {
    std::string own;
    // A name that does not resolve to a host path cannot match, so the next one is tried.
    if (platform::ResolveName(DataBaseFileName(db, extension), own) != 0) {
      continue;
    }
    std::error_code ec;
    // Compares the files themselves, not the spelling of their paths, so a link or another way of
    // writing the path is recognized too. A file that does not exist matches nothing.
    if (std::filesystem::equivalent(host_path, own, ec) && !ec) return true;
  }
  return false;
}
