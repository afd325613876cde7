#include "customer/database_state.h"

#include "customer/customer_record.h"

DataFile CustomerFile;
IndexFile CodeIndex;
IndexFile NameIndex;
IndexFile ZipIndex;
DataFile BackupFile;

std::string DataFileName;
std::string CodeIndexName;
std::string NameIndexName;
std::string ZipIndexName;
std::string BackupFileName;

bool DataBaseOpen = false;
bool IndexesOpen = false;
bool BackupOpen = false;
bool BackupSelected = false;

std::string OpenDataBaseName;

int32_t CurRecNo = 1;

namespace {
constexpr uint8_t kDuplicatesAllowed = 1;
constexpr uint8_t kNoDuplicates = 0;
}  // namespace

int32_t CustomerRecordsInUse() {
  return DataBaseOpen ? LiveRecs(CustomerFile) : 0;
}

int32_t BackupRecordsInUse() {
  return BackupSelected ? LiveRecs(BackupFile) : 0;
}

void CloseDataBaseFiles() {
  if (DataBaseOpen) {
    CloseFile(CustomerFile);
    DataBaseOpen = false;
  }
  if (IndexesOpen) {
    CloseIndex(CodeIndex);
    CloseIndex(NameIndex);
    CloseIndex(ZipIndex);
    IndexesOpen = false;
  }
  if (BackupOpen) {
    CloseFile(BackupFile);
    BackupOpen = false;
  }
}

void CloseDataBase() {
  CloseDataBaseFiles();
  OpenDataBaseName.clear();
}

// Opens one index. An index file that was not closed cleanly counts as one
// that cannot be opened: its stale pages are given up unwritten (its open
// mark stays until the rebuild makes it anew).
bool OpenSoundIndex(IndexFile& index, const std::string& name,
                    uint8_t key_length, uint8_t duplicates) {
  OpenIndex(index, name, key_length, duplicates);
  if (!EngineOk) return false;
  if (!index.Data.Unclean) return true;
  ReleaseIndex(index);
  EngineOk = false;
  return false;
}

// Opens the three indexes in turn; false as soon as one fails. Those that
// did open stay open: the rebuild that follows closes every open handle.
bool OpenIndexFiles() {
  return OpenSoundIndex(CodeIndex, CodeIndexName, CodeKeyLen, kNoDuplicates) &&
         OpenSoundIndex(NameIndex, NameIndexName, NameKeyLen,
                        kDuplicatesAllowed) &&
         OpenSoundIndex(ZipIndex, ZipIndexName, ZipKeyLen, kDuplicatesAllowed);
}

// Makes the data file and the three indexes; when one fails, closes those
// made before it and answers false.
bool CreateDataBaseFiles() {
  MakeWholeFile(CustomerFile, DataFileName, CustRecLen);
  if (!EngineOk) return false;
  MakeIndex(CodeIndex, CodeIndexName, CodeKeyLen, kNoDuplicates);
  if (EngineOk) {
    MakeIndex(NameIndex, NameIndexName, NameKeyLen, kDuplicatesAllowed);
    if (EngineOk) {
      MakeIndex(ZipIndex, ZipIndexName, ZipKeyLen, kDuplicatesAllowed);
      if (EngineOk) return true;
      CloseIndex(NameIndex);
    }
    CloseIndex(CodeIndex);
  }
  CloseFile(CustomerFile);
  return false;
}
