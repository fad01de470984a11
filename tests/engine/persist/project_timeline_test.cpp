// A timeline and the project list in the project file: saved, loaded under
// new IDs and saved again to the same text; damaged counts and orders
// refused with the section named.
#include <cstring>
#include <string>
#include <vector>

#include "lumacore/rubber_bands.h"
#include "project_test_support.hpp"

namespace {

using clips_test::k30;
using clips_test::Media;
using project_test::ProjectFile;

// Fixture for timeline tests: build() fills timeline_, which TearDown disposes; each test disposes
// the timelines it loads itself.
class ProjectTimeline : public ProjectFile {
 protected:
  void TearDown() override {
    // The timeline is disposed before the base teardown frees the kept handles and the clip table,
    // because its items hold clip handles found by FindClip.
    DisposeTimeline(timeline_);
    ProjectFile::TearDown();
  }

  // An item of the clip on the track, holding a subscription of it.
  TrackItem *place(int32_t kind, int32_t index, int32_t clipID, int32_t start, int32_t end) {
    Handle items = GetTypeTrack(kind, index, timeline_);
    auto *item = reinterpret_cast<TrackItem *>(NewPtrClear(sizeof(TrackItem)));
    item->clipID = clipID;
    item->start = start;
    item->end = end;
    // The clip handle is written through storeField32, as these tests do with every 32-bit handle
    // field in a record.
    luma::storeField32(item, offsetof(TrackItem, clipH), FindClip(clipID));
    const Ptr32 entry = reinterpret_cast<Ptr>(item);
    // A track is a handle of 4-byte item pointers; the pointer is appended, not the item, so items
    // are read back with loadField32 at 4 * n.
    PtrAndHand(&entry, items, sizeof entry);
    ClipSubscribe(clipID);
    return item;
  }

  // A timeline of every track kind, with keys, bands and a transition.
  void build() {
    const int16_t movie = addFile("a.mov");
    Media soundOnly;
    soundOnly.flags = kMediaHasAudio;
    const int16_t sound = addFile("b.wav", soundOnly);
    matte_ = addFile("matte.bmp");
    video_ = addClip(movie, 0, 299);
    audio_ = addClip(sound, 0, 299, k30, kClipAudio);
    wipe_ = addClip(addFile("wipe.scx"), 0, 0, k30, 0);
    timeline_ = NewHandle(0);
    // Five tracks in this order, so the third has type 0x2000, as the loaded timeline's check
    // expects, and the header says tracks=5.
    for (const int32_t type : {0xC000, 0xC000, 0x2000, 0x1000, 0x0080}) AddTrackItem(NewHandle(0), type, timeline_);
    SetTrackLock(kTrackAudio, 0, timeline_, 1);
    TrackItem *a = place(kTrackVideoAB, 0, video_, 0, 60);
    // A held range of 10 to 20; holdEnd is checked again after loading.
    a->fieldOptions = static_cast<int16_t>(int{kItemFrameHold} | int{kHoldRange});
    a->holdStart = 10;
    a->holdEnd = 20;
    // This second A/B item starts at 30, under the transition from 30 to 60.
    place(kTrackVideoAB, 1, video_, 30, 90);
    TrackItem *t = place(kTrackTransition, 0, wipe_, 30, 60);
    t->transEndPercent = 10000;
    t->transBorderWidth = 3;
    t->transBorderColor = 0x00FF8000;
    t->transCentre = {58, 43};
    TrackItem *s = place(kTrackSuperimpose, 0, video_, 0, 30);
    s->keyType = 7;  // an image matte: keyData names the still's file
    s->keyData = matte_;
    s->keyColor = 0x0000FF00;
    s->keyParams[1] = 1;
    TrackItem *sound1 = place(kTrackAudio, 0, audio_, 0, 300);
    // After the inserted point the gain band holds three points, which the loaded size 8 + 3 * 8
    // checks; the pan band stays as made.
    NewGainBand(sound1, 300, 50, 100);
    InsertPoint(150, 80, GetTrackGainBand(sound1));
    NewPanBand(sound1, 300, 25, 100);
    // The second audio item starts where the first ends at 300, so changing its start to 299 makes
    // the two overlap.
    place(kTrackAudio, 0, audio_, 300, 450);
  }

  // The lists start empty and collect each clip and file the timeline names, and the same lists
  // number the saved IDs in the text.
  std::string save(Handle timeline, Handle clips, Handle files) {
    return written([&](Handle s) { EXPECT_EQ(SaveTimeline(s, timeline, &k30, clips, files), noErr); }, clips, files);
  }

  // A map from the saved numbers (positions in the list, from 1) to IDs.
  Handle positionsOf(Handle list, size_t width) {
    Handle map = keep(NewHandle(0));
    for (int32_t i = 0; i < GetHandleSize(list) / static_cast<int32_t>(width); ++i) {
      int32_t id = 0;
      // Copies one list entry of width bytes, 4 for clip IDs and 2 for file IDs, into a zeroed
      // int32.
      std::memcpy(&id, *list + i * width, width);
      // The two copied bytes are taken as an int16_t so a negative file ID keeps its sign.
      if (width == 2) id = static_cast<int16_t>(id);
      AddToIDMap(map, i + 1, id);
    }
    return map;
  }

  // Loading does not subscribe: the saved user counts hold the items'
  // subscriptions. Here the clips were not reloaded, so they are taken now.
  void holdItemsOf(Handle timeline) {
    for (int32_t t = 0; t < CountTracks(timeline); ++t) {
      Handle items = GetTypeTrack(kTrackAny, t, timeline);
      for (int32_t i = 0; i < CountTrackItems(items); ++i) {
        // Each track's items are 4-byte pointers, read with loadField32 at 4 * i.
        ClipSubscribe(reinterpret_cast<const TrackItem *>(luma::loadField32<Ptr>(*items, 4 * i))->clipID);
      }
    }
  }

  Handle timeline_ = nullptr;
  int32_t video_ = 0, audio_ = 0, wipe_ = 0;
  int16_t matte_ = 0;
};

TEST_F(ProjectTimeline, SavesLoadsAndSavesAgainToTheSameText) {
  build();
  Handle clips = keep(NewHandle(0)), files = keep(NewHandle(0));
  const std::string text = save(timeline_, clips, files);
  // Three clips, video_, audio_ and wipe_, though video_ is on four items: each is listed once.
  EXPECT_EQ(GetHandleSize(clips), 3 * 4) << "each item's clip once";
  EXPECT_EQ(GetHandleSize(files), 2) << "the matte's file";
  EXPECT_EQ(text.rfind("[TLHD]\r\nversion=1\r\ntracks=5\r\nvalue=0\r\nscale=30\r\nsamp=1\r\n", 0), 0u);

  Handle loaded = nullptr;
  TDB base{};
  // positionsOf maps each saved number back to the ID it came from, so the loaded items name the
  // same clips and the matte's file.
  ASSERT_EQ(LoadTimeline(reading(text), &loaded, &base, positionsOf(clips, 4), positionsOf(files, 2), kProjVersion),
            noErr);
  holdItemsOf(loaded);
  EXPECT_EQ(base.scale, 30);
  ASSERT_EQ(CountTracks(loaded), 5);
  EXPECT_TRUE(GetTrackLock(kTrackAudio, 0, loaded));
  EXPECT_EQ(GetIndTrackType(kTrackAny, 2, loaded), 0x2000);
  const auto itemOf = [&](int32_t kind, int32_t index, int32_t n) {
    return reinterpret_cast<const TrackItem *>(luma::loadField32<Ptr>(*GetTypeTrack(kind, index, loaded), 4 * n));
  };
  EXPECT_EQ(CountTrackItems(GetTypeTrack(kTrackAudio, 0, loaded)), 2);
  EXPECT_EQ(int32_t{itemOf(kTrackVideoAB, 0, 0)->holdEnd}, 20);
  EXPECT_EQ(int32_t{itemOf(kTrackSuperimpose, 0, 0)->keyData}, matte_);
  EXPECT_EQ(luma::loadField32<Handle>(itemOf(kTrackSuperimpose, 0, 0), offsetof(TrackItem, clipH)), FindClip(video_));
  EXPECT_EQ(int32_t{itemOf(kTrackTransition, 0, 0)->transCentre.x}, 58);
  const Handle gain = GetTrackGainBand(itemOf(kTrackAudio, 0, 0));
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(GetHandleSize(gain), 8 + 3 * 8);
  EXPECT_EQ(HeightAtPoint(150, 100, gain), 80);
  EXPECT_NE(GetTrackPanBand(itemOf(kTrackAudio, 0, 0)), nullptr);
  // The second audio item was given no bands, and none are made for it on loading.
  EXPECT_EQ(GetTrackGainBand(itemOf(kTrackAudio, 0, 1)), nullptr);

  // Fresh empty lists are numbered in the same order as the first save, so the text matches
  // exactly.
  EXPECT_EQ(save(loaded, keep(NewHandle(0)), keep(NewHandle(0))), text);
  DisposeTimeline(loaded);
}

// An item whose clip was not loaded is left out; the others keep their
// places.
TEST_F(ProjectTimeline, ItemsOfClipsNotLoadedAreLeftOut) {
  build();
  Handle clips = keep(NewHandle(0)), files = keep(NewHandle(0));
  const std::string text = save(timeline_, clips, files);
  Handle loaded = nullptr;
  TDB base{};
  // Only saved number 1 is mapped, to video_; with no file map the matte's file resolves to
  // nothing.
  ASSERT_EQ(LoadTimeline(reading(text), &loaded, &base, idMap({{1, video_}}), nullptr, kProjVersion), noErr);
  holdItemsOf(loaded);
  // Of the two A/B tracks' items, the one on the first track is kept; the audio items' clip was
  // not mapped, so that track is empty.
  EXPECT_EQ(CountTrackItems(GetTypeTrack(kTrackVideoAB, 0, loaded)), 1);
  EXPECT_EQ(CountTrackItems(GetTypeTrack(kTrackAudio, 0, loaded)), 0);
  const auto *keyed =
      reinterpret_cast<const TrackItem *>(luma::loadField32<Ptr>(*GetTypeTrack(kTrackSuperimpose, 0, loaded), 0));
  EXPECT_EQ(+keyed->keyData, 0) << "the matte's file was not loaded";
  DisposeTimeline(loaded);
}

TEST_F(ProjectTimeline, DamagedTimelinesAreRefused) {
  build();
  Handle clips = keep(NewHandle(0)), files = keep(NewHandle(0));
  const std::string text = save(timeline_, clips, files);
  struct Row {
    std::string from, to, section;
  };
  // Each row replaces the first match of from; the expected section is where the load stops, not
  // always the one edited.
  for (const Row &row : {Row{"tracks=5", "tracks=2147483647", "TLHD"},
                         Row{"version=1", "version=2", "TLHD"},
                         Row{"items=2", "items=-1", "ITMC"},
                         Row{"items=2", "items=1000000", "ITMC"},
                         Row{"start=300", "start=299", "TITM"},  // overlaps the item before
                         Row{"end=60", "end=0", "TITM"},
                         Row{"[GBND]\r\nrange=100\r\ncount=3", "[GBND]\r\nrange=100\r\ncount=-32768", "GBND"},
                         Row{"[GBND]\r\nrange=100\r\ncount=3", "[GBND]\r\nrange=100\r\ncount=4", "GBPT"},
                         Row{"[PBPT]", "[XXXX]", "PBPT"}}) {
    SCOPED_TRACE(row.to);
    std::string damaged = text;
    const size_t at = damaged.find(row.from);
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, row.from.size(), row.to);
    // A non-null starting value shows that a refused load sets the result back to null.
    Handle loaded = reinterpret_cast<Handle>(1);
    TDB base{};
    EXPECT_EQ(LoadTimeline(reading(damaged), &loaded, &base, positionsOf(clips, 4), positionsOf(files, 2),
                           kProjVersion),
              kPackShortSection);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(failedSection().first, row.section);
  }
  // Cut at the end of any line, the timeline is refused.
  size_t refused = 0, cuts = 0;
  // Each prefix ends after a whole line; the loop stops before the last line end, so the full text
  // is never tried.
  for (size_t end = text.find("\r\n"); end + 2 < text.size(); end = text.find("\r\n", end + 2)) {
    Handle loaded = nullptr;
    TDB base{};
    ++cuts;
    if (LoadTimeline(reading(text.substr(0, end + 2)), &loaded, &base, positionsOf(clips, 4), positionsOf(files, 2),
                     kProjVersion) != noErr) {
      ++refused;
    }
    EXPECT_EQ(loaded, nullptr);
  }
  // No prefix loads: every cut is refused.
  EXPECT_EQ(refused, cuts);
}

TEST_F(ProjectTimeline, TheProjectListKeepsItsFolders) {
  const int16_t file = addFile("a.mov");
  const int32_t clip = addClip(file, 0, 29), other = addClip(file, 0, 9);
  // Builds a zeroed entry as bytes, so fields not set here, including the folder handles, start as
  // zero.
  const auto entry = [](int16_t type, int32_t id, int32_t fileID) {
    std::string bytes(sizeof(ProjListEntry), '\0');
    auto *e = reinterpret_cast<ProjListEntry *>(bytes.data());
    e->type = type;
    e->ID = id;
    e->fileID = fileID;
    // The comment holds a line break to check it passes through the text format unchanged.
    std::strcpy(e->comment, "note\r\nline");
    return bytes;
  };
  Handle inner = keep(persist_test::handleOf(entry(kProjEntryClip, other, 0)));
  std::string folderEntry = entry(kProjEntryFolder, 0, 0);
  // The folder's item list and name handles are written through storeField32 into the entry's
  // bytes.
  luma::storeField32(folderEntry.data(), offsetof(ProjListEntry, foldItems), inner);
  luma::storeField32(folderEntry.data(), offsetof(ProjListEntry, foldName), keep(persist_test::handleOf("Bin")));
  Handle list = keep(persist_test::handleOf(entry(kProjEntryClip, clip, 0) + folderEntry + entry(kProjEntryFile, 0, file)));
  Handle clips = keep(NewHandle(0)), files = keep(NewHandle(0));
  const std::string text = written([&](Handle s) { EXPECT_EQ(SaveProjList(s, list, clips, files), noErr); }, clips, files);
  // 8 bytes are the two clip IDs, clip and other, from the top level and the folder; 2 bytes are
  // the one file ID.
  EXPECT_EQ(GetHandleSize(clips), 8);
  EXPECT_EQ(GetHandleSize(files), 2);

  Handle loaded = nullptr;
  // The other clip was not loaded: its entry is left out of the folder.
  ASSERT_EQ(LoadProjList(reading(text), &loaded, idMap({{1, clip}}), idMap({{1, file}}), kProjVersion), noErr);
  ASSERT_EQ(GetHandleSize(loaded), static_cast<int32_t>(3 * sizeof(ProjListEntry)));
  const auto *entries = reinterpret_cast<const ProjListEntry *>(*loaded);
  EXPECT_EQ(int32_t{entries[0].ID}, clip);
  EXPECT_STREQ(entries[0].comment, "note\r\nline");
  EXPECT_EQ(int32_t{entries[2].fileID}, file);
  const Handle nested = luma::loadField32<Handle>(&entries[1], offsetof(ProjListEntry, foldItems));
  ASSERT_NE(nested, nullptr);
  // The folder keeps an empty item list rather than none once its only entry is left out.
  EXPECT_EQ(GetHandleSize(nested), 0);
  EXPECT_EQ(persist_test::textOf(luma::loadField32<Handle>(&entries[1], offsetof(ProjListEntry, foldName))), "Bin");
  DisposeProjList(loaded);

  // Folders nested deeper than a list may be are refused.
  Handle lone = keep(persist_test::handleOf(entry(kProjEntryFolder, 0, 0)));
  const std::string folderText = written([&](Handle s) { EXPECT_EQ(SaveProjList(s, lone, nullptr, nullptr), noErr); });
  const size_t from = folderText.find("[PRJL]");
  // The folder entry's own records: from its [PRJL] section up to the list header after it.
  const std::string folderSection = folderText.substr(from, folderText.find("[PJLN]", from) - from);
  std::string deep;
  // kProjMaxListDepth + 1 levels, each a one-entry list holding a folder, closed by an empty list,
  // go one level past the limit.
  for (int depth = 0; depth <= kProjMaxListDepth; ++depth) deep += "[PJLN]\r\ncount=1\r\n" + folderSection;
  deep += "[PJLN]\r\ncount=0\r\n";
  EXPECT_EQ(LoadProjList(reading(deep), &loaded, idMap({}), idMap({}), kProjVersion), kPackShortSection);
  EXPECT_EQ(loaded, nullptr);
}

}  // namespace
