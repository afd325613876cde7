// Index files: made, opened and closed; their pages live in the page stack.

#include "platform/files.h"
#include "storage/engine_internal.h"

void MakeIndex(IndexFile& index, const std::string& name, uint8_t key_length,
               uint8_t duplicates) {
  NamedOperation op("MakeIndex");
  DiscardIndexPages(index);
  index = IndexFile{};
  const uint16_t record_size = IndexRecordSize(key_length);
  const std::string bound = BindName(index.Data, name);
  EngineStatus = static_cast<uint16_t>(
      platform::FileCreateLocked(index.Data.Stream, bound));
  if (key_length > MaxKeyLen) EngineStatus = 1002;
  CheckStatus(index.Data, 0);
  InitHeader(index.Data, record_size);
  index.DuplicatesAllowed = duplicates != 0;
  index.KeyLength = key_length;
}

void OpenIndex(IndexFile& index, const std::string& name, uint8_t key_length,
               uint8_t duplicates) {
  NamedOperation op("OpenIndex");
  const uint16_t record_size = IndexRecordSize(key_length);
  DiscardIndexPages(index);
  index = IndexFile{};
  if (!OpenLocked(index.Data, name)) return;
  if (key_length > MaxKeyLen) {
    EngineStatus = 1002;
    CheckStatus(index.Data, 0);
  }
  index.DuplicatesAllowed = duplicates != 0;
  index.KeyLength = key_length;
  // Too short for its header: a MakeIndex that was cut short after emptying
  // the file. It is unclean, with nothing loaded; nothing is written.
  uint64_t length = 0;
  EngineStatus =
      static_cast<uint16_t>(platform::FileLength(index.Data.Stream, length));
  CheckStatus(index.Data, 0);
  if (length < record_size) {
    index.Data.RecordSize = record_size;
    index.Data.Unclean = true;
    return;
  }
  LoadHeaderAndMark(index.Data, record_size, 1004);
  index.Root = index.Data.RootPage;
  index.Depth = 0;
}

void CloseIndex(IndexFile& index) {
  NamedOperation op("CloseIndex");
  FlushIndexPages(index);
  index.Data.RootPage = index.Root;
  CloseFile(index.Data);
}

void ReleaseIndex(IndexFile& index) {
  DiscardIndexPages(index);
  ReleaseFile(index.Data);
}
