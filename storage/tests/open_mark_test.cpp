// The open mark in the header, the free-list rebuild after an unclean end,
// and the lock that keeps a second handle off an open file.

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "base/little_endian.h"
#include "storage/file_check.h"
#include "storage/tests/engine_fixture.h"

namespace engine_test {
namespace {

constexpr uint16_t kSize = 20;

// A record of the customer kind: 0 in its first four bytes while in use.
struct Record {
  uint8_t bytes[kSize] = {};
  explicit Record(int tag) {
    std::memset(bytes + 4, 'a' + tag % 26, kSize - 4);
  }
};

bool FirstFourNotZero(const uint8_t* record) { return LoadI32(record) != 0; }

class OpenMarkTest : public EngineTest {
 protected:
  std::string HeaderMark(const std::string& name) {
    return HostBytes(name).substr(14, 4);
  }
  int32_t Add(DataFile& file, int tag) {
    Record r(tag);
    int32_t n = 0;
    AddRec(file, n, r.bytes);
    return n;
  }
  DataFile file_;
};

TEST_F(OpenMarkTest, MarkedWhileOpenCleanAfterClose) {
  MakeFile(file_, "M.DAT", kSize);
  for (int i = 1; i <= 3; ++i) Add(file_, i);
  DeleteRec(file_, 2);
  CloseFile(file_);
  const std::string closed = HostBytes("M.DAT");
  EXPECT_EQ(closed.substr(14, kSize - 14), std::string(kSize - 14, '\0'));

  // Opened and closed without a write: nothing is written at all.
  ResetEngineIoCountsForTest();
  OpenFile(file_, "M.DAT", kSize);
  ASSERT_TRUE(EngineOk);
  EXPECT_FALSE(file_.Unclean);
  EXPECT_EQ(HeaderMark("M.DAT"), std::string(4, '\0'));
  CloseFile(file_);
  EXPECT_EQ(EngineIoCountsForTest().writes, 0);
  EXPECT_EQ(HostBytes("M.DAT"), closed);

  // The first write puts the mark there before the record; a clean close
  // takes it away and leaves the file byte for byte as before.
  OpenFile(file_, "M.DAT", kSize);
  Record r(0);
  GetRec(file_, 1, r.bytes);
  PutRec(file_, 1, r.bytes);
  EXPECT_EQ(HeaderMark("M.DAT"), "OPEN");
  CloseFile(file_);
  EXPECT_EQ(HostBytes("M.DAT"), closed);

  // An index: its first change marks it, even while its pages wait in the
  // page cache.
  IndexFile index;
  MakeIndex(index, "M.IXC", 15, 0);
  CloseIndex(index);
  OpenIndex(index, "M.IXC", 15, 0);
  EXPECT_EQ(HostBytes("M.IXC").substr(14, 4), std::string(4, '\0'));
  KeyString key = "KEY";
  AddKey(index, 1, key);
  EXPECT_EQ(HostBytes("M.IXC").substr(14, 4), "OPEN");
  CloseIndex(index);
  EXPECT_EQ(HostBytes("M.IXC").substr(14, 4), std::string(4, '\0'));
}

TEST_F(OpenMarkTest, APartialLastRecordIsCutOnlyAfterAnUncleanEnd) {
  for (const bool clean : {true, false}) {
    MakeFile(file_, "P.DAT", kSize);
    Add(file_, 1);
    Add(file_, 2);
    if (clean) {
      CloseFile(file_);
    } else {
      ReleaseFile(file_);
    }
    // Half a record behind the last one, as a full disk leaves an append.
    const std::string whole = HostBytes("P.DAT");
    WriteHostFile(HostPath("P.DAT"), whole + std::string(7, 'x'));
    OpenFile(file_, "P.DAT", kSize);
    ASSERT_TRUE(EngineOk);
    EXPECT_EQ(RecSlots(file_), 3);
    EXPECT_EQ(HostBytes("P.DAT").size(), whole.size() + (clean ? 7 : 0))
        << (clean ? "clean" : "unclean");
    EXPECT_EQ(Add(file_, 3), 3);
    CloseFile(file_);
  }
}

TEST_F(OpenMarkTest, AFileLeftOpenReadsAsUnclean) {
  MakeFile(file_, "U.DAT", kSize);
  Add(file_, 1);
  ReleaseFile(file_);  // as a killed program leaves it
  OpenFile(file_, "U.DAT", kSize);
  ASSERT_TRUE(EngineOk);
  EXPECT_TRUE(file_.Unclean);
  CloseFile(file_);
  OpenFile(file_, "U.DAT", kSize);
  EXPECT_FALSE(file_.Unclean);
  CloseFile(file_);
}

TEST_F(OpenMarkTest, MarkTakesWhatRoomTheHeaderHas) {
  const struct {
    uint16_t size;
    const char* mark;
  } cases[] = {{14, ""}, {15, "O"}, {16, "OP"}, {18, "OPEN"}, {30, "OPEN"}};
  for (const auto& c : cases) {
    DataFile f;
    MakeFile(f, "S.DAT", c.size);
    const std::string open = HostBytes("S.DAT");
    EXPECT_EQ(open.substr(14),
              std::string(c.mark) +
                  std::string(c.size - 14 - std::strlen(c.mark), '\0'))
        << c.size;
    ReleaseFile(f);
    OpenFile(f, "S.DAT", c.size);
    EXPECT_EQ(f.Unclean, c.size > 14) << c.size;
    CloseFile(f);
  }
}

// After a delete and a clean close, an add and an unclean end, the header
// on disk names a live record as free; the rebuild makes the list agree
// with the records, so no live record is handed out again.
TEST_F(OpenMarkTest, RebuildFreeListNeverHandsOutALiveRecord) {
  MakeFile(file_, "F.DAT", kSize);
  for (int i = 1; i <= 6; ++i) Add(file_, i);
  DeleteRec(file_, 2);
  DeleteRec(file_, 5);
  CloseFile(file_);
  OpenFile(file_, "F.DAT", kSize);
  EXPECT_EQ(Add(file_, 7), 5);  // reuses 5: now live, header says free
  DeleteRec(file_, 4);
  ReleaseFile(file_);

  OpenFile(file_, "F.DAT", kSize);
  ASSERT_TRUE(file_.Unclean);
  // Stale: the mark went out with the first write, record 4 was freed later.
  EXPECT_EQ(file_.FreeHead, 2);
  RebuildFreeList(file_, FirstFourNotZero);
  EXPECT_EQ(file_.FreeHead, 2);
  EXPECT_EQ(file_.FreeCount, 2);
  EXPECT_EQ(LiveRecs(file_), 4);
  // The lowest free record first, then the next, then the end of the file.
  EXPECT_EQ(Add(file_, 8), 2);
  EXPECT_EQ(Add(file_, 9), 4);
  EXPECT_EQ(Add(file_, 10), 7);
  CloseFile(file_);
  OpenFile(file_, "F.DAT", kSize);
  EXPECT_FALSE(file_.Unclean);
  for (int n = 1; n <= 7; ++n) {
    Record r(0);
    GetRec(file_, n, r.bytes);
    EXPECT_EQ(LoadI32(r.bytes), 0) << n;
  }
  CloseFile(file_);
}

TEST_F(OpenMarkTest, RebuildOfAListThatWasRightWritesNothing) {
  MakeFile(file_, "R.DAT", kSize);
  for (int i = 1; i <= 4; ++i) Add(file_, i);
  DeleteRec(file_, 3);
  DeleteRec(file_, 1);  // list 1 -> 3 -> -1, as the rebuild chains it
  ReleaseFile(file_);
  OpenFile(file_, "R.DAT", kSize);
  ResetEngineIoCountsForTest();
  RebuildFreeList(file_, FirstFourNotZero);
  EXPECT_EQ(EngineIoCountsForTest().writes, 0);
  EXPECT_EQ(file_.FreeHead, 1);
  EXPECT_EQ(file_.FreeCount, 2);
  CloseFile(file_);
}

TEST_F(OpenMarkTest, AnOpenFileIsRefusedToEveryOtherHandle) {
  MakeFile(file_, "L.DAT", kSize);
  Add(file_, 1);
  EXPECT_TRUE(FileInUse("L.DAT"));
  EXPECT_TRUE(FileInUse("l.dat"));  // the same file, whatever the case
  EXPECT_FALSE(FileInUse("OTHER.DAT"));
  const std::string before = HostBytes("L.DAT");

  DataFile second;
  OpenFile(second, "L.DAT", kSize);
  EXPECT_FALSE(EngineOk);
  EXPECT_FALSE(platform::FileIsOpen(second.Stream));
  MakeFile(second, "L.DAT", kSize);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(HostBytes("L.DAT"), before);  // not emptied

  CloseFile(file_);
  EXPECT_FALSE(FileInUse("L.DAT"));
  OpenFile(second, "L.DAT", kSize);
  EXPECT_TRUE(EngineOk);
  CloseFile(second);
}

TEST_F(OpenMarkTest, AnIndexLeftOpenStaysUncleanWhenReleased) {
  IndexFile index;
  MakeIndex(index, "X.IXC", 10, 0);
  KeyString key = "ABC";
  AddKey(index, 1, key);
  IndexFile second;
  OpenIndex(second, "X.IXC", 10, 0);
  EXPECT_FALSE(EngineOk);
  ReleaseIndex(index);

  OpenIndex(index, "X.IXC", 10, 0);
  ASSERT_TRUE(EngineOk);
  EXPECT_TRUE(index.Data.Unclean);
  ReleaseIndex(index);
  OpenIndex(index, "X.IXC", 10, 0);
  EXPECT_TRUE(index.Data.Unclean);  // still: nothing was written
  CloseIndex(index);
  OpenIndex(index, "X.IXC", 10, 0);
  EXPECT_FALSE(index.Data.Unclean);
  CloseIndex(index);
}

TEST_F(OpenMarkTest, ReplacementNamesSitBesideTheirTargets) {
  const struct {
    const char* target;
    const char* replacement;
  } cases[] = {{"C:\\BK\\BANKCUST.BAK", "C:\\BK\\BANKCUST.BA$"},
               {"C:\\BANKCUST.DAT", "C:\\BANKCUST.DA$"},
               {"D:\\X.Y\\NAME", "D:\\X.Y\\NAME.$"},
               {"NAME.", "NAME.$"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReplacementName(c.target), c.replacement) << c.target;
  }
}

// The replacement takes the target's place in one step and stays open
// under its name; until then the target is as it was.
TEST_F(OpenMarkTest, PutInPlaceReplacesTheTargetWhole) {
  MakeFile(file_, "T.BAK", kSize);
  Add(file_, 1);
  CloseFile(file_);
  const std::string old_bytes = HostBytes("T.BAK");

  DataFile replacement;
  MakeFile(replacement, ReplacementName("T.BAK"), kSize);
  ASSERT_TRUE(EngineOk);
  for (int i = 2; i <= 4; ++i) Add(replacement, i);
  EXPECT_EQ(HostBytes("T.BAK"), old_bytes);
  PutInPlace(replacement, "T.BAK");
  EXPECT_EQ(replacement.Stream.name, "T.BAK");
  EXPECT_FALSE(platform::FileExists("T.BA$"));
  EXPECT_TRUE(FileInUse("T.BAK"));  // held through the same handle
  Add(replacement, 5);
  CloseFile(replacement);
  OpenFile(file_, "T.BAK", kSize);
  EXPECT_FALSE(file_.Unclean);
  EXPECT_EQ(LiveRecs(file_), 4);
  CloseFile(file_);
}

// A fatal failure while a replacement is made (here its header meets a full
// disk, then a later record) takes it away; the target stays as it was.
TEST_F(OpenMarkTest, AFatalFailureLeavesNoUnfinishedReplacement) {
  MakeFile(file_, "T.BAK", kSize);
  Add(file_, 1);
  CloseFile(file_);
  const std::string old_bytes = HostBytes("T.BAK");
  for (const int64_t writes_left : {0, 2}) {
    SCOPED_TRACE(writes_left);
    EXPECT_FATAL({
      SetEngineWritesLeftForTest(writes_left);
      DataFile replacement;
      MakeReplacement(replacement, "T.BAK", kSize);
      for (int i = 2; i <= 4; ++i) Add(replacement, i);
    });
    EXPECT_FALSE(platform::FileExists("T.BA$"));
    EXPECT_EQ(HostBytes("T.BAK"), old_bytes);
  }
  // Once in place, the file is the target's: a later failure keeps it.
  EXPECT_FATAL({
    DataFile replacement;
    MakeReplacement(replacement, "T.BAK", kSize);
    Add(replacement, 2);
    PutInPlace(replacement, "T.BAK");
    SetEngineWritesLeftForTest(0);
    Add(replacement, 3);
  });
  EXPECT_TRUE(platform::FileExists("T.BAK"));
  EXPECT_NE(HostBytes("T.BAK"), old_bytes);
}

// A replacement left behind by a killed run goes at the next look, unless
// another handle holds it (another program's backup at work); a directory
// or a link of that name is no replacement of ours.
TEST_F(OpenMarkTest, ALeftReplacementGoesUnlessAnotherProgramHoldsIt) {
  EXPECT_FALSE(RemoveLeftReplacement("T.BAK"));  // none there
  DataFile held;
  MakeReplacement(held, "T.BAK", kSize);
  Add(held, 1);
  EXPECT_FALSE(RemoveLeftReplacement("T.BAK"));
  EXPECT_TRUE(platform::FileExists("T.BA$"));
  ReleaseFile(held);  // as a kill leaves it: open mark and all
  EXPECT_TRUE(RemoveLeftReplacement("t.bak"));
  EXPECT_FALSE(platform::FileExists("T.BA$"));

  ASSERT_EQ(mkdir(HostPath("D.BA$").c_str(), 0755), 0);
  EXPECT_FALSE(RemoveLeftReplacement("D.BAK"));
  WriteHostFile(HostPath("kept.txt"), "kept");
  ASSERT_EQ(symlink("kept.txt", HostPath("L.BA$").c_str()), 0);
  EXPECT_FALSE(RemoveLeftReplacement("L.BAK"));
  EXPECT_EQ(HostBytes("L.BA$"), "kept");
}

// MakeIndex empties the file before it writes the header: a kill between
// leaves a file too short for one, which opens as unclean (to be made anew)
// instead of ending in a read error.
TEST_F(OpenMarkTest, AnIndexTooShortForItsHeaderOpensAsUnclean) {
  for (const size_t length : {size_t{0}, size_t{100}}) {
    WriteHostFile(HostPath("CUT.IXZ"), std::string(length, '\x01'));
    IndexFile index;
    OpenIndex(index, "CUT.IXZ", 10, 1);
    ASSERT_TRUE(EngineOk) << length;
    EXPECT_TRUE(index.Data.Unclean) << length;
    ReleaseIndex(index);
    EXPECT_EQ(HostBytes("CUT.IXZ").size(), length);  // nothing written
  }
}

// The header alone as a read-only check sees it: unclean when the file is
// missing, too short for its header or left open; clean once closed.
TEST_F(OpenMarkTest, TheIndexHeaderScanTellsAnUncleanIndex) {
  EXPECT_TRUE(ScanIndexHeader("NONE.IXC", 10).Unclean);
  WriteHostFile(HostPath("CUT.IXC"), std::string(100, '\x01'));
  EXPECT_TRUE(ScanIndexHeader("CUT.IXC", 10).Unclean);
  IndexFile index;
  MakeIndex(index, "X.IXC", 10, 0);
  KeyString key = "ABC";
  AddKey(index, 1, key);
  ReleaseIndex(index);
  DataFileScan scan = ScanIndexHeader("X.IXC", 10);
  EXPECT_TRUE(scan.Readable);
  EXPECT_TRUE(scan.Unclean);
  OpenIndex(index, "X.IXC", 10, 0);
  AddKey(index, 2, key = "ABD");
  CloseIndex(index);
  scan = ScanIndexHeader("X.IXC", 10);
  EXPECT_TRUE(scan.Readable);
  EXPECT_FALSE(scan.Unclean);
  EXPECT_EQ(scan.Faults, std::vector<std::string>{});
  EXPECT_NE(scan.RootPage, 0);
}

// A file made whole appears under its name only with its header, and a
// file another handle holds is not replaced.
TEST_F(OpenMarkTest, MakeWholeFileLeavesNoHeaderlessFile) {
  MakeWholeFile(file_, "W.DAT", kSize);
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(HostBytes("W.DAT").size(), kSize);
  EXPECT_FALSE(platform::FileExists("W.DA$"));
  Add(file_, 1);
  const std::string held = HostBytes("W.DAT");
  DataFile second;
  MakeWholeFile(second, "W.DAT", kSize);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(LastOpenResult(), kFileHeldElsewhere);
  EXPECT_EQ(HostBytes("W.DAT"), held);
  CloseFile(file_);
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// A record written while the indexes are open marks them before it: killed
// before its keys are in, the indexes read as unclean and are made anew.
TEST_F(OpenMarkTest, TheFirstWriteOfADataFileMarksTheOpenIndexesFirst) {
  IndexFile index;
  MakeFile(file_, "S.DAT", kSize);
  MakeIndex(index, "S.IXC", 15, 0);
  CloseIndex(index);
  CloseFile(file_);
  OpenFile(file_, "S.DAT", kSize);
  OpenIndex(index, "S.IXC", 15, 0);
  EXPECT_EQ(HostBytes("S.IXC").substr(14, 4), std::string(4, '\0'));
  Add(file_, 1);
  EXPECT_EQ(HostBytes("S.IXC").substr(14, 4), "OPEN");
  EXPECT_EQ(HeaderMark("S.DAT"), "OPEN");
  ReleaseFile(file_);
  ReleaseIndex(index);
  OpenIndex(index, "S.IXC", 15, 0);
  EXPECT_TRUE(index.Data.Unclean);
  ReleaseIndex(index);
}

}  // namespace
}  // namespace engine_test
