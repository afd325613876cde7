// The record storage engine: fixed-length record files with a free list,
// B-tree index files through one shared page stack, and the fatal error
// report for every failure it cannot hand back to its caller.
//
// Ordinary outcomes (found, opened, inserted, deleted, not at the end) are
// reported in EngineOk. Every other failure ends the program from inside the
// call: the report file RUVBASE.ERR, the error box, a key, exit code 0.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

constexpr uint16_t MaxDataRecSize = 284;
constexpr uint16_t MinDataRecSize = 14;
constexpr int MaxKeyLen = 25;

// Outcome of the most recent engine operation that sets it.
extern bool EngineOk;

// Allocates the page stack and work buffer; a shortfall is fatal (1005).
// Called once at program start.
void InitEngine();

// A counted string of up to MaxKeyLen characters.
using KeyString = std::string;

// The handle of one open data file; the caller owns it, the engine fills it.
struct DataFile {
  platform::File Stream;
  int32_t FreeHead = 0;
  int32_t FreeCount = 0;
  int32_t RootPage = 0;
  uint16_t RecordSize = 0;
  int32_t SlotCount = 0;
};

void MakeFile(DataFile& file, const std::string& name, uint16_t record_size);
void OpenFile(DataFile& file, const std::string& name, uint16_t record_size);
void CloseFile(DataFile& file);
void AddRec(DataFile& file, int32_t& record_number, const void* record);
void DeleteRec(DataFile& file, int32_t record_number);
void GetRec(DataFile& file, int32_t record_number, void* record);
void PutRec(DataFile& file, int32_t record_number, const void* record);
int32_t RecSlots(const DataFile& file);
int32_t LiveRecs(const DataFile& file);

constexpr int PositionSteps = 13;

struct PositionStep {
  int32_t Page = 0;
  int32_t Item = 0;
};

// The handle of one open index file: a data file of pages plus the key
// settings and the current position.
struct IndexFile {
  DataFile Data;
  bool DuplicatesAllowed = false;
  uint8_t KeyLength = 0;
  int32_t Root = 0;
  int32_t Depth = 0;
  PositionStep Position[PositionSteps + 1];  // steps 1..13; 0 unused
};

void MakeIndex(IndexFile& index, const std::string& name, uint8_t key_length,
               uint8_t duplicates);
void OpenIndex(IndexFile& index, const std::string& name, uint8_t key_length,
               uint8_t duplicates);
void CloseIndex(IndexFile& index);

// Search and traversal; keys are shortened in place to KeyLength.
void FindKey(IndexFile& index, int32_t& record_number, KeyString& key);
void SearchKey(IndexFile& index, int32_t& record_number, KeyString& key);
void NextKey(IndexFile& index, int32_t& record_number, KeyString& key);
void PrevKey(IndexFile& index, int32_t& record_number, KeyString& key);
void ResetKey(IndexFile& index);

// Insertion and deletion.
void AddKey(IndexFile& index, int32_t record_number, KeyString& key);
void DeleteKey(IndexFile& index, int32_t& record_number, KeyString& key);
