#include "app/pending_operations.h"

void FindRecord(char /*order*/) {}
void BrowseList() {}
