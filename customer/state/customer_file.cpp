#include "customer/state/customer_file.h"

namespace {

// The Status of a slot while an added record is written into it: not 0, so
// the slot counts as free until the record is whole.
constexpr int32_t kSlotBeingAdded = -1;

}  // namespace

void GetCustRec(DataFile& file, int32_t record_number) {
  CustomerBytes bytes{};
  GetRec(file, record_number, bytes.data());
  FromBytesInto(bytes, CustRec);
}

void PutCustRec(DataFile& file, int32_t record_number) {
  const CustomerBytes bytes = ToBytes(CustRec);
  PutRec(file, record_number, bytes.data());
}

void AddCustRec(DataFile& file, int32_t& record_number) {
  // A process killed in a write can leave it cut short where the host file
  // crosses a page: the slot would hold the head of the new record and the
  // rest of its old bytes, and with a Status of 0 that is a live customer no
  // one saved, its last fields empty. So the record goes in whole while its
  // Status still says free, and only the write after it makes it live: that
  // one changes nothing but the Status, and cut short, it leaves the slot
  // free (an append cut short is dropped at the next open).
  CustomerRecord unfinished = CustRec;
  unfinished.Status = kSlotBeingAdded;
  const CustomerBytes first = ToBytes(unfinished);
  AddRec(file, record_number, first.data());
  const CustomerBytes bytes = ToBytes(CustRec);
  PutRec(file, record_number, bytes.data());
}

void RepairCustomerFile(DataFile& file) {
  if (file.Unclean) RebuildFreeList(file, CustomerSlotIsFree);
}
