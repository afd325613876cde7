#include "app/pending_operations.h"

void DosCommandShell() {}
void FindRecord(char /*order*/) {}
void BrowseList() {}
void BackupDataBase() {}
void VerifyRestore() {}
void ShowDataBaseInfo() {}
void RebuildIndexes() {}
