#include "app/pending_operations.h"

void ExportList() {}
void PrintList() {}
void PrintLabels() {}
void BackupDataBase() {}
void VerifyRestore() {}
void ShowDataBaseInfo() {}
void RebuildIndexes() {}
