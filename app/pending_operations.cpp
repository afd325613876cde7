/*
 * Defines three operations with empty bodies, so calling them changes nothing.
 */
#include "app/pending_operations.h"

void BackupDataBase() {}
void VerifyRestore() {}
void ShowDataBaseInfo() {}
