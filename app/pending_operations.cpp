#include "app/pending_operations.h"

void DosCommandShell() {}
void FindRecord(char /*order*/) {}
void ExportList() {}
void BrowseList() {}
void PrintList() {}
void PrintLabels() {}
void BackupDataBase() {}
void VerifyRestore() {}
void ShowDataBaseInfo() {}
void RebuildIndexes() {}
