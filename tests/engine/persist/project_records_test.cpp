// The project file's single records as text, read back; ID maps and lists;
// preview-file names; the filter-list block; the section directory.
#include <climits>
#include <cstring>
#include <string>

#include "lumacore/project_settings.h"
#include "lumacore/video_filters.h"
#include "project_test_support.hpp"

namespace {

using persist_test::handleOf;
using persist_test::textOf;
using project_test::ProjectFile;

using ProjectRecords = ProjectFile;

// Filter entries as bytes: their handle fields sit at unaligned offsets,
// so they are set through storeField32.
class FilterEntries {
 public:
  explicit FilterEntries(size_t count) : bytes_(count * sizeof(FilterEntry), '\0') {}
  FilterEntry &at(size_t i) { return *reinterpret_cast<FilterEntry *>(bytes_.data() + i * sizeof(FilterEntry)); }
  void set(size_t i, size_t field, Handle h) { luma::storeField32(&at(i), field, h); }
  std::string_view bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

TEST_F(ProjectRecords, SmallSectionsHaveTheirText) {
  const ProjHeader header{kProjSignature, kProjVersion, 0, kProjPlatform};
  const TrimFileRec trim{4, 250};
  const int32_t markerTimes[] = {10, 20};
  Handle markers = keep(handleOf(std::string_view(reinterpret_cast<const char *>(markerTimes), sizeof markerTimes)));
  const std::string text = written([&](Handle s) {
    EXPECT_EQ(WriteProjHeader(s, &header), noErr);
    EXPECT_EQ(WriteSaveTrimFileRec(s, &trim), noErr);
    EXPECT_EQ(WriteFileName(s, "/media/a\\b.wav"), noErr);
    EXPECT_EQ(WriteMatchName(s, ""), noErr);
    EXPECT_EQ(WriteOfflineID(s, 7), noErr);
    EXPECT_EQ(WriteClipID(s, 3), noErr);
    EXPECT_EQ(WriteMarkerCount(s, LUMA_FOURCC('M', 'R', 'K', 'C'), 2), noErr);
    EXPECT_EQ(WriteMarkerHandle(s, 2, markers), noErr);
    EXPECT_EQ(WriteMarkerHandle(s, 0, nullptr), noErr);  // nothing for no markers
  });
  EXPECT_EQ(text,
            "[HEAD]\r\nsignature=SCPJ\r\nversion=7\r\ndirOffset=0\r\nplatform=LX64\r\n"
            "[FTRM]\r\nfileID=4\r\ntrimIn=250\r\n"
            "[FNAM]\r\nfname=/media/a\\\\b.wav\r\n"
            "[MNAM]\r\nmatchName=0\r\n"
            "[SCID]\r\nfileID=7\r\n"
            "[CLPD]\r\nclipID=3\r\n"
            "[MRKC]\r\nmoremarkerscount=2\r\n"
            "[CLPM]\r\n10\r\n20\r\n");

  Handle s = reading(text);
  ProjHeader readHeader{};
  ASSERT_EQ(ReadProjHeader(s, &readHeader), noErr);
  EXPECT_EQ(std::memcmp(&readHeader, &header, sizeof header), 0);
  TrimFileRec readTrim{};
  ASSERT_EQ(ReadSaveTrimFileRec(s, &readTrim), noErr);
  EXPECT_EQ(int32_t{readTrim.trimIn}, 250);
  char path[kFSSpecPathBytes];
  ASSERT_EQ(ReadFileName(s, path), noErr);
  EXPECT_STREQ(path, "/media/a\\b.wav");
  // An empty match name was written as the number 0.
  char name[32] = "x";
  EXPECT_EQ(ReadMatchName(s, name), 1);
  EXPECT_STREQ(name, "");
  int16_t fileID = 0;
  ASSERT_EQ(ReadOfflineID(s, &fileID), noErr);
  EXPECT_EQ(fileID, 7);
  int32_t clipID = 0, count = -1;
  ASSERT_EQ(ReadClipID(s, &clipID), noErr);
  EXPECT_EQ(clipID, 3);
  ASSERT_EQ(ReadMarkerCount(s, LUMA_FOURCC('M', 'R', 'K', 'C'), &count), noErr);
  Handle read = nullptr;
  ASSERT_EQ(ReadMarkerHandle(s, count, &read), noErr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(textOf(read), textOf(markers));
  DisposeHandle(read);
}

// A path is read into a buffer as long as the file layer's longest path;
// a longer one in the file is refused rather than cut.
TEST_F(ProjectRecords, PathsLongerThanAPathAreRefused) {
  const std::string longest = "/" + std::string(kFSSpecPathBytes - 2, 'p');
  char path[kFSSpecPathBytes];
  ASSERT_EQ(ReadFileName(reading("[FNAM]\r\nfname=" + longest + "\r\n"), path), noErr);
  EXPECT_EQ(path, longest);
  std::memset(path, 'x', sizeof path);
  EXPECT_EQ(ReadFileName(reading("[FNAM]\r\nfname=" + longest + "q\r\n"), path), kProjBadPath);
  EXPECT_EQ(path[0], 0);
  EXPECT_EQ(failedSection().first, "FNAM");
  // Longer texts than that are not written either.
  EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteFileName(s, (longest + "q").c_str()), paramErr); }), "");
}

// Counts are checked against the bytes that remain and a cap before any
// block is made; damaged ones are refused with 10 and leave the count 0.
TEST_F(ProjectRecords, MarkerCountsAreBoundedByTheData) {
  const FourCC tag = LUMA_FOURCC('M', 'R', 'K', 'C');
  for (const char *count : {"-1", "2147483648", "4294967295", "1000001", "5"}) {
    SCOPED_TRACE(count);
    int32_t read = 99;
    EXPECT_EQ(ReadMarkerCount(reading(std::string("[MRKC]\r\nmoremarkerscount=") + count + "\r\n[CLPM]\r\n1\r\n"),
                              tag, &read),
              kPackShortSection);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(failedSection(), (std::pair<std::string, OSErr>{"MRKC", kPackShortSection}));
  }
  // A section with fewer times than its count says.
  Handle markers = reinterpret_cast<Handle>(1);
  EXPECT_EQ(ReadMarkerHandle(reading("[CLPM]\r\n1\r\n2\r\n[MRKT]\r\n0\r\n0\r\n0\r\n"), 3, &markers), kPackShortSection);
  EXPECT_EQ(markers, nullptr);
  EXPECT_EQ(ReadMarkerHandle(reading("[CLPM]\r\n[MRKT]\r\n1\r\n2\r\n3\r\n4\r\n"), 3, &markers), kPackShortSection);
  EXPECT_EQ(markers, nullptr);
}

TEST_F(ProjectRecords, IDMapsAndSaveLists) {
  Handle map = idMap({{3, 11}, {7, 12}});
  EXPECT_EQ(LookupClip(3, map), 11);
  EXPECT_EQ(LookupClip(7, map), 12);
  EXPECT_EQ(LookupClip(5, map), 0);
  EXPECT_EQ(LookupClip(3, nullptr), 0);

  Handle clips = clipList({5, 9, 5});
  EXPECT_EQ(textOf(clips), std::string("\5\0\0\0\t\0\0\0", 8));
  // The plug-in of each filter entry joins the file list once.
  FilterEntries entries(3);
  entries.at(0).fileID = 4;
  entries.at(1).fileID = 6;
  entries.at(2).fileID = 4;
  Handle files = fileList({6});
  AddFilterFiles(files, keep(handleOf(entries.bytes())));
  EXPECT_EQ(textOf(files), std::string("\6\0\4\0", 4));

  for (const char *type : {"DevC", "ExpD", "ZQFM", "ExpM", "eFKT", "SPFX", "AFlt", "VFlt"})
    EXPECT_TRUE(IsPlugin(LUMA_FOURCC(type[0], type[1], type[2], type[3]))) << type;
  EXPECT_FALSE(IsPlugin(LUMA_FOURCC('W', 'A', 'V', 'E')));
}

TEST_F(ProjectRecords, PreviewFileNames) {
  struct Row {
    const char *name;
    bool preview;
  };
  for (const Row &row : {Row{"V0012_34.0567", true},
                         Row{"A012345.wav", true},
                         Row{"/scratch/Scendra Preview Files/A012345.wav", true},
                         Row{"A016345.wav", false},  // 6 at position 3
                         Row{"A01234x.wav", false},
                         Row{"V0012_34.05", false},  // nothing at 11
                         Row{"movie.avi", false},
                         Row{"", false}}) {
    EXPECT_EQ(IsPreviewFileName(row.name) != 0, row.preview) << row.name;
  }
}

// A filter list as one block and back: equal entries, equal handle
// contents, null handles null again; damaged blocks give no list.
TEST_F(ProjectRecords, FilterListsFlattenAndUnpack) {
  Handle flat = reinterpret_cast<Handle>(1);
  EXPECT_EQ(FlattenList(nullptr, &flat), nilHandleErr);
  EXPECT_EQ(flat, nullptr);

  FilterEntries entries(2);
  entries.at(0).fileID = 4;
  entries.set(0, offsetof(FilterEntry, compSpec), keep(handleOf("keyframes")));
  entries.at(0).animate = 1;
  entries.at(0).flags = 0x1234;
  entries.at(1).fileID = 9;
  entries.set(1, offsetof(FilterEntry, singleSpec), keep(handleOf("block")));
  entries.set(1, offsetof(FilterEntry, sequencedata), keep(handleOf("sequence")));
  entries.at(1).shy = 1;
  Handle list = keep(handleOf(entries.bytes()));
  ASSERT_EQ(FlattenList(list, &flat), noErr);
  keep(flat);
  Handle unpacked = UnpackList(flat);
  ASSERT_NE(unpacked, nullptr);
  ASSERT_EQ(GetHandleSize(unpacked), static_cast<int32_t>(entries.bytes().size()));
  const auto *out = reinterpret_cast<const FilterEntry *>(*unpacked);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(int16_t{out[i].fileID}, int16_t{entries.at(i).fileID});
    // The flag area after the sequence data's field.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char *>(&out[i]) + offsetof(FilterEntry, name),
                          reinterpret_cast<const char *>(&entries.at(i)) + offsetof(FilterEntry, name),
                          sizeof(FilterEntry) - offsetof(FilterEntry, name)),
              0);
    for (const size_t field : {offsetof(FilterEntry, compSpec), offsetof(FilterEntry, singleSpec),
                               offsetof(FilterEntry, sequencedata)}) {
      const Handle before = luma::loadField32<Handle>(&entries.at(i), field);
      const Handle after = luma::loadField32<Handle>(&out[i], field);
      EXPECT_EQ(textOf(after), textOf(before));
      EXPECT_EQ(after == nullptr, before == nullptr);
      if (after) {
        EXPECT_NE(after, before);
      }
      DisposeHandle(after);
    }
  }
  EXPECT_EQ(int{out[0].animate}, 1);
  EXPECT_EQ(int32_t{out[0].flags}, 0x1234);
  EXPECT_EQ(int{out[1].shy}, 1);
  DisposeHandle(unpacked);

  // A length that reaches past the block, an offset outside it, no end entry.
  const auto damaged = [&](size_t at, int32_t value) {
    Handle copy = keep(handleOf(textOf(flat)));
    std::memcpy(*copy + at, &value, sizeof value);
    return UnpackList(copy);
  };
  int32_t firstLength = 0;
  std::memcpy(&firstLength, *flat + offsetof(FilterEntry, compSpec), sizeof firstLength);
  EXPECT_EQ(damaged(static_cast<size_t>(firstLength), INT32_MAX), nullptr);
  EXPECT_EQ(damaged(static_cast<size_t>(firstLength), -2), nullptr);
  EXPECT_EQ(damaged(offsetof(FilterEntry, singleSpec), GetHandleSize(flat)), nullptr);
  EXPECT_EQ(damaged(2 * sizeof(FilterEntry), 0x7FFF), nullptr);  // the end entry's fileID
}

TEST_F(ProjectRecords, SectionDirectoryAddsWhereThereIsRoom) {
  Handle dir = keep(NewHandleClear(sizeof(SectionDirHeader) + 2 * sizeof(SectionDirEntry)));
  const FourCC tag = LUMA_FOURCC('S', 'E', 'Q', 'N');
  EXPECT_EQ(AddToDir(dir, tag, 1, 100, 7), noErr);
  EXPECT_EQ(AddToDir(dir, tag, 2, 200, 8), noErr);
  EXPECT_EQ(AddToDir(dir, tag, 3, 300, 9), paramErr);  // no room: nothing written past the block
  EXPECT_EQ(int32_t{reinterpret_cast<const SectionDirHeader *>(*dir)->count}, 2);
  EXPECT_EQ(GetChunkPos(dir, tag, 2), 200);
  EXPECT_EQ(GetChunkPos(dir, tag, 3), 0);
  EXPECT_EQ(GetChunkPos(dir, LUMA_FOURCC('X', 'X', 'X', 'X'), 1), 0);
  // A count larger than the block holds reads only what is there.
  reinterpret_cast<SectionDirHeader *>(*dir)->count = INT_MAX;
  EXPECT_EQ(GetChunkPos(dir, tag, 2), 200);
  EXPECT_EQ(AddToDir(dir, tag, 3, 300, 9), paramErr);
}

}  // namespace

namespace {

using project_test::ProjectFile;

class ProjectSettingsSections : public ProjectFile {
 protected:
  void TearDown() override {
    psetDisposeProjectSettings(block_);
    ProjectFile::TearDown();
  }
  Handle defaults() {
    block_ = NewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings)));
    EXPECT_EQ(psetSetDefaultSettings(block_), noErr);
    return block_;
  }
  Handle block_ = nullptr;
};

// The defaults' general and audio records, byte for byte.
TEST_F(ProjectSettingsSections, DefaultNtscSettingsText) {
  const std::string text = written([&](Handle s) { EXPECT_EQ(WriteGlobalProjectSettings(s, defaults()), noErr); });
  EXPECT_EQ(text.substr(0, text.find("[PVID]")),
            "[PTYP]\r\nfiletype=1096173910\r\nclassid=1061109567\r\ncompilerprefs=\r\nsamplesize=100\r\n"
            "scale=2997\r\ntimeformat=262174\r\nprojectlength=10800000\r\ndoaudio=1\r\ndovideo=1\r\nrange=1\r\n"
            "openwhendone=1\r\nreserved1=0\r\nreserved2=0\r\nplaymodprefs=\r\n");
  const size_t audio = text.find("[ASET]");
  EXPECT_EQ(text.substr(audio, text.find("[DRAT]") - audio),
            "[ASET]\r\nsubtype=1380013856\r\naudrate=44100\r\naudsamplesize=1\r\naudstereo=1\r\ninterleave=3\r\n"
            "resampleQ=0\r\ndither=0\r\nlogfade=0\r\npreviewmintracks=3\r\npreviewminfilters=1\r\n"
            "subtypeprefs=\r\n");
  for (const char *tag : {"[PVID]", "[DRAT]", "[KFRM]", "[RENO]", "[SPRC]", "[PCAP]", "[PCPI]"})
    EXPECT_NE(text.find(tag), std::string::npos) << tag;
}

// Read back into a block, the settings write the same text; a private
// block comes back as its bytes.
TEST_F(ProjectSettingsSections, SettingsReadBackAndDamageIsNamed) {
  Handle block = defaults();
  const char prefs[] = "codec settings";
  Ptr own = NewPtr(sizeof prefs);
  std::memcpy(own, prefs, sizeof prefs);
  ASSERT_EQ(psetSetPrivateBlock(block, kSettingsAudioSubtypePrefs, own), noErr);
  const std::string text = written([&](Handle s) { EXPECT_EQ(WriteGlobalProjectSettings(s, block), noErr); });
  Handle read = keep(NewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings))));
  ASSERT_EQ(ReadGlobalProjectSettings(reading(text), read), noErr);
  EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteGlobalProjectSettings(s, read), noErr); }), text);
  const Ptr back = psetGetPrivateBlock(read, kSettingsAudioSubtypePrefs);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back, prefs);
  psetCleanupProjectSettings(read);

  // No capture information: read with the rest.
  EXPECT_EQ(ReadGlobalProjectSettings(reading(text.substr(0, text.find("[PCPI]"))), read), noErr);
  psetCleanupProjectSettings(read);
  // A damaged private block names its section.
  std::string damaged = text;
  damaged.replace(damaged.find("subtypeprefs=\r\n"), 15, "subtypeprefs=-7,00\r\n");
  EXPECT_EQ(ReadGlobalProjectSettings(reading(damaged), read), kPackShortSection);
  EXPECT_EQ(failedSection().first, "PVID");
  psetCleanupProjectSettings(read);
}

}  // namespace
