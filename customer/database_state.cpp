#include "customer/database_state.h"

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
