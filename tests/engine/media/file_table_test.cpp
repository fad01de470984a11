/*
 * Checks registration and lookup in the media file table. The fixture's add registers a path and
 * returns its id. Each path gets one id, compared byte for byte, except numbered stills and types
 * whose importer has a setup dialog, which get a new id each time. Ids come from a table that
 * fills freed slots before doubling its capacity. The per-file getters answer zero for unknown
 * ids, and the type table, time format, bad-file list and framestore checks read shared globals
 * and seams the tests set.
 */
#include <string>

#include "media_test_support.hpp"

namespace {

using namespace mediatest;
using luma::media::recordOf;
using FileTableTest = MediaTableTest;

TEST_F(FileTableTest, RegistrationIsOncePerPathComparedByteForByte) {
  const int16_t id = add("/media/A.avi");
  ASSERT_GT(id, 0);
  EXPECT_EQ(add("/media/A.avi"), id);
  EXPECT_NE(add("/media/a.avi"), id);  // Linux paths differ by case
  EXPECT_EQ(recordOf(FindName("/media/A.avi", 0, 0))->fileID, id);
  EXPECT_EQ(FindName("/media/A.avi", 7, 0), nullptr);  // another folder number

  char path[kFSSpecPathBytes];
  GetFSSpecPath(id, path);
  EXPECT_STREQ(path, "/media/A.avi");
  GetFSSpecPath(999, path);
  EXPECT_STREQ(path, "");
  // A fresh record has no fork open: both references are -1.
  EXPECT_EQ(+record(id).dataRef, -1);
  EXPECT_EQ(+record(id).resRef, -1);
}

TEST_F(FileTableTest, LookupsOfIdsOutsideTheTableAreNull) {
  const int16_t id = add("/media/one.avi");
  // Zero, a negative id, one past the last id and kMaxFileID all lie outside the table.
  for (const int16_t bad : {int16_t{0}, int16_t{-5}, static_cast<int16_t>(id + 1), int16_t{kMaxFileID}}) {
    EXPECT_EQ(FindFile(bad), nullptr) << bad;
  }
  EXPECT_NE(FindFile(id), nullptr);
  EXPECT_EQ(AddFile(std::string(300, 'x').c_str(), 0, 0, kMovie), 0);  // never cut short
}

TEST_F(FileTableTest, SecondRegistrationForSetupImportersAndNumberedStills) {
  const int16_t still = add("/media/shot0001.tga", kStill);
  record(still).isStill = 1;
  // The frame number in the name makes a still register again with a new id.
  EXPECT_NE(add("/media/shot0001.tga", kStill), still);
  const int16_t plain = add("/media/plain.tga", kStill);
  record(plain).isStill = 1;
  EXPECT_EQ(add("/media/plain.tga", kStill), plain);  // not numbered

  luma::media::MediaSeams seams;
  seams.importerHasSetupDialog = [](FourCC) { return true; };
  luma::media::setMediaSeams(seams);
  // Once the importer reports a setup dialog, even the plain still gets a new id.
  EXPECT_NE(add("/media/plain.tga", kStill), plain);
}

TEST_F(FileTableTest, FreedSlotIsReusedBeforeTheTableGrows) {
  std::vector<int16_t> ids;
  // Ids start at 1, so 999 files fill a table of capacity 1000.
  for (int i = 1; i <= 999; ++i) ids.push_back(add("/media/f" + std::to_string(i) + ".avi"));
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 999);
  FileSubscribe(500);
  FileCancel(500);
  EXPECT_EQ(FindFile(500), nullptr);

  EXPECT_EQ(add("/media/reuse.avi"), 500);
  EXPECT_EQ(luma::media::fileTable()->capacity, 1000);
  // With slot 500 taken again the table is full, so id 1000 doubles the capacity to 2000.
  EXPECT_EQ(add("/media/grow.avi"), 1000);
  EXPECT_EQ(luma::media::fileTable()->capacity, 2000);
  EXPECT_EQ(add("/media/next.avi"), 1001);
  EXPECT_NE(FindFile(999), nullptr);  // nothing lost in the growth
}

TEST_F(FileTableTest, DisplayTextKeepsThirtyOneCharacters) {
  const int16_t id = add("/media/Holiday Tape.avi");
  char text[kFSSpecPathBytes];
  GetFileText(id, text);
  // The default text is the last part of the path.
  EXPECT_STREQ(text, "Holiday Tape.avi");
  SetFileText(id, std::string(40, 'n').c_str());
  GetFileText(id, text);
  EXPECT_EQ(std::string(text), std::string(31, 'n'));
  SetFileText(id, "");
  GetFileText(id, text);
  // An empty text falls back to the name from the path.
  EXPECT_STREQ(text, "Holiday Tape.avi");
}

TEST_F(FileTableTest, FlagAccessorsAnswerZeroForUnknownFiles) {
  const int16_t id = add("/media/flags.avi");
  SetFileDirty(id, 1);
  SetFileIsCap(id, 1);
  SetFileDelete(id, 1);
  SetFileNotReal(id, 1);
  SetFileUntitled(id, 1);
  SetFileVersion(id, 7);
  record(id).info.noDuration = 2;
  // Checks the registered file and two ids the table does not know; expected is 1 only for the
  // first, which scales the set values 2 and 7 to zero for the others.
  for (const int16_t file : {id, int16_t{0}, int16_t{42}}) {
    const int expected = file == id ? 1 : 0;
    EXPECT_EQ(GetFileDirty(file), expected);
    EXPECT_EQ(GetFileIsCap(file), expected);
    EXPECT_EQ(GetFileDelete(file), expected);
    EXPECT_EQ(GetFileNotReal(file), expected);
    EXPECT_EQ(GetFileUntitled(file), expected);
    EXPECT_EQ(FileIsInfinite(file), expected);
    EXPECT_EQ(GetFileContent(file), expected);
    EXPECT_EQ(GetFileNoDuration(file), 2 * expected);
    EXPECT_EQ(GetFileVersion(file), 7 * expected);
    EXPECT_EQ(GetFileTypeID(file), file == id ? kMovie : 0u);
  }
  SetFileDirty(42, 1);  // an unknown file: nothing happens
}

TEST_F(FileTableTest, FileTypeTableLookups) {
  const FourCC avi = LUMA_FOURCC('A', 'V', 'I', ' ');
  const FourCC low = LUMA_FOURCC('L', 'O', 'W', ' '), high = LUMA_FOURCC('H', 'I', 'G', 'H');
  // Two entries for the AVI type with different handlers and flags; importerPriority ranks the
  // HIGH handler 5 and every other 1.
  setTypeTable(makeTypeTable({{avi, low, kMovie, 0x0600}, {avi, high, kMovie, 0x2000}}));
  luma::media::MediaSeams seams;
  seams.importerPriority = [](FourCC key) { return key == LUMA_FOURCC('H', 'I', 'G', 'H') ? 5 : 1; };
  luma::media::setMediaSeams(seams);

  EXPECT_EQ(GetTypeFlags(avi), 0x0600);
  EXPECT_EQ(GetTypeFlags(__builtin_bswap32(avi)), 0x0600);  // either byte order
  // The draw type goes to the handler with the higher priority.
  EXPECT_EQ(GetDrawType(avi), high);
  EXPECT_EQ(GetHDLRType(avi), low);  // the first entry's handler
  // A type with no entry draws as itself and has no handler.
  EXPECT_EQ(GetDrawType(kStill), kStill);
  EXPECT_EQ(GetHDLRType(kStill), 0u);

  const int16_t id = add("/media/x.avi", avi);
  EXPECT_EQ(GetFileDraw(id), high);
  // The file's capability getters answer from its type's entries.
  EXPECT_EQ(GetFileCanWriteTimecode(id), 1);
  EXPECT_EQ(GetFileCanWriteMetaData(id), 1);
  EXPECT_EQ(GetFileCantBatchProcess(id), 0);

  // A table that claims more entries than it holds is read only as far as it goes.
  setTypeTable(makeTypeTable({{avi, low, kMovie, 0x0001}}, 500));
  // Only the one real entry is read, so an unlisted type gets 0 flags.
  EXPECT_EQ(GetTypeFlags(avi), 0x0001);
  EXPECT_EQ(GetTypeFlags(kStill), 0);
}

TEST_F(FileTableTest, TimeFormatFollowsTheFilesTimecodeElseTheProject) {
  const int16_t id = add("/media/tc.avi");
  EXPECT_EQ(GetFileTimeFormat(id), kTimeFormatDropFrame | 30);  // a new NTSC project
  luma::media::MediaSeams seams;
  seams.fileTimecode = [](int16_t, int32_t *rate, bool *drop) {
    *rate = 25;
    *drop = false;
    return true;
  };
  luma::media::setMediaSeams(seams);
  // The format ORs the drop flag with the rate: a 25-frame non-drop timecode gives
  // kTimeFormatNonDrop | 25.
  EXPECT_EQ(GetFileTimeFormat(id), kTimeFormatNonDrop | 25);
  // A rate of 0 keeps the file's drop flag but takes the rate from the project.
  seams.fileTimecode = [](int16_t, int32_t *rate, bool *drop) {
    *rate = 0;
    *drop = true;
    return true;
  };
  luma::media::setMediaSeams(seams);
  EXPECT_EQ(GetFileTimeFormat(id), kTimeFormatDropFrame | 30);  // the project's rate
}

TEST_F(FileTableTest, BadFilesAndFramestores) {
  const int16_t bad = add("/media/bad.avi");
  const int16_t list[] = {3, bad};
  Handle h = nullptr;
  ASSERT_EQ(PtrToHand(list, &h, sizeof list), 0);
  // Installs a handle holding the bad-file list in the global slot and keeps the old one to put
  // back at the end.
  const auto previous = reinterpret_cast<Handle>(SetAGlobal(kSlotEmptyHandle60, reinterpret_cast<intptr_t>(h)));
  EXPECT_TRUE(FileIsBad(bad));
  EXPECT_FALSE(FileIsBad(static_cast<int16_t>(bad + 1)));
  record(bad).offline = 1;
  EXPECT_EQ(RefreshFile(bad, 0), 0);
  EXPECT_EQ(+record(bad).offline, 1);  // refreshing a bad file does nothing
  DisposeHandle(h);
  SetAGlobal(kSlotEmptyHandle60, reinterpret_cast<intptr_t>(previous));

  const int16_t first = add(makeFile("take0009.tga"), kStill);
  record(first).isStill = 1;
  SetFileIsFramestore(first, 1);
  EXPECT_EQ(GetFileIsFramestore(first), 0);  // take0010.tga does not exist yet
  makeFile("take0010.tga");
  SetFileIsFramestore(first, 1);
  EXPECT_EQ(GetFileIsFramestore(first), 1);
  // A framestore no longer reports itself as a still.
  EXPECT_EQ(GetFileIsStill(first), 0);
  SetFileIsFramestore(first, 0);
  EXPECT_EQ(GetFileIsFramestore(first), 0);
  const int16_t last = add(makeFile("end99.tga"), kStill);
  SetFileIsFramestore(last, 1);  // 99 has no successor of two digits
  EXPECT_EQ(GetFileIsFramestore(last), 0);
}

}  // namespace
