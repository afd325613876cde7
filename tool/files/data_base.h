// The data base a command works on, named by the host path of its .DAT
// file; the .IXC, .IXN and .IXZ files stand beside it. Its directory
// becomes drive C, so that the engine reaches the files by their DOS
// names (C:\NAME.DAT) and resolves them as ruvbase does. A data base on a
// drive mapped to a server (S:\NAME.DAT) keeps its drive: the customer
// store reaches it there (customer/state/customer_store.h).
#pragma once

#include <string>

struct DataBasePath {
  std::string directory;  // the host directory, absolute
  std::string base;       // the base name as given
  // The extensions as given: ".dat" names the other files in lower case.
  bool upper_extensions = true;
  // The drive letter of a data base on a server drive, else '\0' (files).
  char server_drive = '\0';
};

// Takes the path apart. The base name must pass the name check of the data
// base selection (at most 8 characters, no character that may not stand in
// a file name) and the extension must be .DAT in either case. On failure
// error holds a one-line reason.
bool ParseDataBasePath(const std::string& path, DataBasePath& db,
                       std::string& error);

// A DOS-form name on a drive mapped to a server ("S:\SHOP.DAT", or
// "S:SHOP.DAT": the drive has the one directory `\`), with the name rules
// of ParseDataBasePath. False with a one-line reason; a name in any other
// directory is not found (NoSuchDirectoryText), as on a drive not mapped.
bool ParseServerDataBaseName(const std::string& name, DataBasePath& db,
                             std::string& error);

// "NAME: no such drive or directory (...)": the reason for a DOS-form name
// whose drive or directory is not there.
std::string NoSuchDirectoryText(const std::string& name);

// The engine ready for a command-line program: its start-up, and fatal
// failures reported on standard error with exit status 2.
void StartToolEngine();

enum class OpenOutcome {
  kOpened,
  kCreated,
  kInUse,         // another program (a running ruvbase) holds the data base
  kNoDataFile,    // the .DAT file does not exist (or cannot be opened)
  kNoIndexFile,   // the .DAT file opened, an index file did not (or it was
                  // not closed cleanly)
  kIndexDamaged,  // an index closed cleanly does not agree with the data
                  // file (damaged_index_name)
  kCreateFailed,  // a new data file could not be made
  kNotRegular,    // one of the files is a FIFO, a device or a directory:
                  // nothing was opened or changed
  kReadOnly,      // the data base may only be read here (a server's role
                  // that may not change it, or a utility the server's data
                  // base does not have yet): closed again, nothing changed
};

// Makes the data base's directory drive C and sets the four file names of
// the open-data-base state (DataFileName ...), opening nothing.
void NameDataBaseFiles(const DataBasePath& db);

// Whether the data base is there (its data file, or on a server its
// schema), opening nothing of it: kOpened, or kNotRegular or kInUse when
// one of its files may not be touched.
OpenOutcome ProbeToolDataBase(const DataBasePath& db, bool& exists);

// Opens the data base as the open-data-base state (customer/
// database_state.h); with create, makes it when its data file is missing.
// Refuses a data base another program holds before touching any file, and
// holds its lock (the engine's) while it is open. A data file that was not
// closed cleanly has its free list made anew from its slots, as the data
// base selection does. A data base that may only be read here is refused
// (kReadOnly) once open, and closed again.
OpenOutcome OpenToolDataBase(const DataBasePath& db, bool create);
// Opens the data file alone (the indexes are about to be made anew), with
// the same refusal and repair; kReadOnly for a data base whose utilities
// do not work on it (CustomerStore::UtilitiesAvailable) or that may only be
// read here.
OpenOutcome OpenToolDataFile(const DataBasePath& db);

// Closes what is open, index handles left open by a failed open too.
void CloseToolDataBase();

// A one-line message for an outcome that is not kOpened or kCreated.
std::string OpenFailureText(OpenOutcome outcome, const DataBasePath& db);

// After NameDataBaseFiles: a one-line refusal when one of the four files
// exists but is not a regular file (a FIFO, a device, a directory, also
// through a link), is a link that goes round ("too many levels of symbolic
// links") or one that leads out of the data base's directory, else empty.
// Every command asks before it opens (or makes) any of them.
std::string SpecialFileText(const DataBasePath& db);

// True when one of the four files is a symbolic link.
bool HasLinkedFile(const DataBasePath& db);

// "index NAME.IXC is damaged: run 'ruvbase-tool rebuild'" for the index
// damaged_index_name names.
std::string IndexDamagedText();

// The DOS name of one of the data base's files ("C:\NAME.IXC").
std::string DataBaseFileName(const DataBasePath& db, const char* extension);

// The host path of one of the data base's files (".IXC"), as it is made.
std::string DataBaseHostPath(const DataBasePath& db, const char* extension);
// The host path of the .DAT file, for messages.
std::string DataFileHostPath(const DataBasePath& db);

// True when the host path is one of the data base's own files (its data,
// index or backup file, whatever the case of its name or the path that
// reaches it): a file a command must not write over. The data base's files
// must have been named (NameDataBaseFiles).
bool IsDataBaseFile(const DataBasePath& db, const std::string& host_path);
