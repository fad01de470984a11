// Clips saved and loaded: new IDs with every reference translated, the
// version rules, markers, titles and gains.
#include <climits>
#include <string>

#include "project_test_support.hpp"

namespace {

using clips_test::k30;
using clips_test::Media;
using clips_test::record;
using project_test::ProjectFile;

using ProjectClips = ProjectFile;

// Saves the clips (with their titles, markers and gains) under their live
// IDs.
std::string savedClips(ProjectFile &, Handle clips, Handle files) {
  // Sections are written as clips, then titles, then markers. loadAll reads them in the same order
  // because the stream is read front to back.
  Handle data = NewHandle(0);
  ProjBufSpec spec{kProjBufMemory, kProjBufSize, kProjBufWrite, 0, data};
  Handle stream = CreateProjBufHand(&spec);
  EXPECT_EQ(SaveClips(stream, clips, files), noErr);
  EXPECT_EQ(SaveClipTitles(stream, clips), noErr);
  EXPECT_EQ(SaveClipMarkers(stream, clips), noErr);
  EXPECT_EQ(CloseProjBufHand(stream), noErr);
  std::string text = persist_test::textOf(data);
  DisposeHandle(data);
  return text;
}

// Stops at the first error, so the result names the first step that failed. The version defaults
// to the current one.
OSErr loadAll(Handle stream, Handle clipMap, Handle fileMap, int32_t version = kProjVersion) {
  OSErr error = LoadClips(stream, clipMap, fileMap, nullptr, version);
  if (error == noErr) error = LoadClipTitles(stream, clipMap);
  if (error == noErr) error = LoadClipMarkers(stream, clipMap);
  return error;
}

TEST_F(ProjectClips, LoadingGivesNewIDsAndTranslatesEveryReference) {
  const int16_t fileA = addFile("a.mov"), fileB = addFile("b.wav");
  // The master clip covers frames 0 to 299 of file A. The sub clip is made from it, and the sound
  // clip covers 30 to 89 of file B.
  const int32_t master = addClip(fileA, 0, 299);
  const int32_t sub = MakeSubClip(master, &k30, kClipVideo);
  const int32_t sound = addClip(fileB, 30, 89, k30, kClipAudio);
  AddClipLink(master, sound);
  SetClipTitle(sub, "A");  // one character: saved as text, not as its code
  SetClipGain(sound, 250);
  SetClipRate(master, 50.0f);
  // Two markers, at 120 and then at 60, are added to the master clip.
  ClipMarkerRequest marker{master, kClipAddMarker, 120, nullptr};
  ScSetClipMarker(&marker);
  marker.time = 60;
  ScSetClipMarker(&marker);
  // Starts empty. As the check below shows, saving appends the file IDs that the clips use, A then
  // B, as two-byte values.
  Handle files = fileList({});
  const std::string text = savedClips(*this, clipList({master, sub, sound}), files);
  EXPECT_NE(text.find("title=A\r\n"), std::string::npos);
  EXPECT_NE(text.find("[CLPG]\r\nclipID=" + std::to_string(sound) + "\r\ngainPercent=250\r\n"), std::string::npos);
  EXPECT_EQ(text.find("gainPercent=100"), std::string::npos) << "unity is not written";
  EXPECT_EQ(persist_test::textOf(files), std::string(reinterpret_cast<const char *>(&fileA), 2) +
                                             std::string(reinterpret_cast<const char *>(&fileB), 2));

  // The files come back under other IDs.
  const int16_t newA = addFile("a2.mov"), newB = addFile("b2.wav");
  Handle clipMap = keep(NewHandle(0));
  // idMap sends each saved file ID to its new one. LoadClips fills clipMap with the saved-to-new
  // clip IDs that LookupClip reads.
  ASSERT_EQ(loadAll(reading(text), clipMap, idMap({{fileA, newA}, {fileB, newB}})), noErr);
  const int32_t m = LookupClip(master, clipMap), s = LookupClip(sub, clipMap), a = LookupClip(sound, clipMap);
  ASSERT_GT(m, 0);
  ASSERT_GT(s, 0);
  ASSERT_GT(a, 0);
  // The original clips are still live, and each loaded clip gets an ID different from all three.
  for (const int32_t id : {m, s, a}) EXPECT_TRUE(id != master && id != sub && id != sound);
  EXPECT_EQ(+record(m).fileID, newA);
  EXPECT_EQ(+record(s).fileID, newA);
  EXPECT_EQ(+record(a).fileID, newB);
  // Parent and child links are translated through clipMap, just as the file IDs are through the
  // file map.
  EXPECT_EQ(+record(s).parentID, m);
  EXPECT_EQ(+record(m).childID, s);
  // The link holds in both directions after translation.
  EXPECT_EQ(GetClipLink(m), a);
  EXPECT_EQ(GetClipLink(a), m);
  EXPECT_EQ(ClipRate(m), 50.0f);
  EXPECT_EQ(GetClipGain(a), 250);
  // The master clip never had a gain set, so it reads 100 without any gainPercent entry.
  EXPECT_EQ(GetClipGain(m), 100);
  char title[kClipTitleTextSize];
  Boolean own = 0;
  GetClipTitle(s, title, &own);
  EXPECT_STREQ(title, "A");
  EXPECT_TRUE(own);
  // With 14 markers, indexes 12 and 13 are the last two, and they match the original's.
  EXPECT_EQ(ScCountClipMarkers(m), 14);
  EXPECT_EQ(ScGetClipMarker(m, 12, nullptr), ScGetClipMarker(master, 12, nullptr));
  EXPECT_EQ(ScGetClipMarker(m, 13, nullptr), ScGetClipMarker(master, 13, nullptr));
  EXPECT_EQ(int{record(m).users}, int{record(master).users});
  EXPECT_EQ(int{record(s).users}, int{record(sub).users});
  EXPECT_EQ(int{record(a).users}, int{record(sound).users});
}

// A clip whose file was not loaded is not made; a clip naming it keeps 0.
TEST_F(ProjectClips, AClipOfASkippedFileIsNotMade) {
  const int16_t file = addFile("a.mov");
  // Clip 5 names file 9, which the map below lacks, so it is not made. Clip 6 names file 1 and
  // parent 5.
  const std::string text =
      "[CLIP]\r\nmagicS=0\r\nparentID=0\r\nchildID=6\r\nsib.prevID=0\r\nsib.nextID=0\r\nclipID=5\r\nfileID=9\r\n"
      "users=2\r\npubChildren=0\r\nbackwards=0\r\nrevision=1\r\nrevcount=1\r\nrate=100.000000\r\n"
      "markers=0,29,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1\r\nvidMarkIn=-1\r\nvidMarkOut=-1\r\naudMarkIn=-1\r\n"
      "audMarkOut=-1\r\ntdb.value=30\r\ntdb.scale=30\r\ntdb.samp=1\r\nlinks.prevID=0\r\nlinks.nextID=0\r\n"
      "lockaspect=0\r\ndata=\r\nmediaType=1\r\ntitle=\r\naspectcolor=0\r\nmarkcount=0\r\nmoremarkers=0\r\n"
      "fileH=\r\nmagicE=0\r\n"
      "[CLIP]\r\nmagicS=0\r\nparentID=5\r\nchildID=0\r\nsib.prevID=0\r\nsib.nextID=0\r\nclipID=6\r\nfileID=1\r\n"
      "users=1\r\npubChildren=0\r\nbackwards=0\r\nrevision=1\r\nrevcount=1\r\nrate=100.000000\r\n"
      "markers=0,29,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1\r\nvidMarkIn=-1\r\nvidMarkOut=-1\r\naudMarkIn=-1\r\n"
      "audMarkOut=-1\r\ntdb.value=30\r\ntdb.scale=30\r\ntdb.samp=1\r\nlinks.prevID=0\r\nlinks.nextID=0\r\n"
      "lockaspect=0\r\ndata=\r\nmediaType=1\r\ntitle=\r\naspectcolor=0\r\nmarkcount=0\r\nmoremarkers=0\r\n"
      "fileH=100\r\nmagicE=0\r\n";
  Handle clipMap = keep(NewHandle(0));
  ASSERT_EQ(loadAll(reading(text), clipMap, idMap({{1, file}})), noErr);
  // LookupClip gives 0 for a saved ID that produced no clip.
  EXPECT_EQ(LookupClip(5, clipMap), 0);
  const int32_t child = LookupClip(6, clipMap);
  ASSERT_GT(child, 0);
  // The reference to the clip that was not made is translated to 0.
  EXPECT_EQ(+record(child).parentID, 0);
  // The saved file record's size made no block that stays behind.
  EXPECT_EQ(luma::loadField32<Handle>(&record(child), offsetof(ClipRecord, fileH)), FindFile(file));
}

// Files before version 7: no links, and one pair of marks for video (flag
// bit 0) and audio (bit 1).
TEST_F(ProjectClips, AVersion6ClipReadsWithoutLinks) {
  const int16_t file = addFile("a.mov");
  // Version 6 fields hold one markIn/markOut pair with markFlags and have no links. markFlags=2
  // sets bit 1 only, so 10 and 20 go to the audio marks and the video marks stay -1.
  const std::string text =
      "[CLIP]\r\nmagicS=0\r\nparentID=0\r\nchildID=0\r\nsib.prevID=0\r\nsib.nextID=0\r\nclipID=3\r\nfileID=1\r\n"
      "users=1\r\npubChildren=0\r\nbackwards=0\r\nrevision=1\r\nrevcount=1\r\nrate=100.000000\r\n"
      "markers=0,99,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1\r\nmarkIn=10\r\nmarkOut=20\r\nmarkFlags=2\r\nspare=0\r\n"
      "tdb.value=100\r\ntdb.scale=30\r\ntdb.samp=1\r\n"
      "lockaspect=1\r\ndata=xy\r\nmediaType=3\r\ntitle=Old\r\naspectcolor=5\r\nmarkcount=0\r\nmoremarkers=0\r\n"
      "fileH=\r\nmagicE=0\r\n";
  Handle clipMap = keep(NewHandle(0));
  ASSERT_EQ(loadAll(reading(text), clipMap, idMap({{1, file}}), 6), noErr);
  const ClipRecord &clip = record(LookupClip(3, clipMap));
  EXPECT_EQ(+clip.links.prevID, 0);
  EXPECT_EQ(+clip.links.nextID, 0);
  EXPECT_EQ(+clip.lockaspect, 1);
  EXPECT_STREQ(clip.title, "Old");
  EXPECT_EQ(+clip.vidMarkIn, -1);
  EXPECT_EQ(+clip.audMarkIn, 10);
  EXPECT_EQ(+clip.audMarkOut, 20);
  EXPECT_EQ(+clip.tdb.samp, 1);
  EXPECT_EQ(+clip.aspectcolor, 0) << "aspect colours come from CLPA alone";
}

// A clip saved with rate 0 counts its markers in an older unit: ×20, and
// 20v - 19 in for large ones, in 64 bits. Unset markers stay unset.
TEST_F(ProjectClips, OldUnitMarkersConvertIn64Bits) {
  Media media;
  media.noDuration = 2;  // endless: no marker is held to its length
  const int16_t file = addFile("a.mov", media);
  // rate=0.000000 marks the older unit. The loaded clip's rate reads 100.
  const std::string text =
      "[CLIP]\r\nmagicS=0\r\nparentID=0\r\nchildID=0\r\nsib.prevID=0\r\nsib.nextID=0\r\nclipID=3\r\nfileID=1\r\n"
      "users=1\r\npubChildren=0\r\nbackwards=0\r\nrevision=1\r\nrevcount=1\r\nrate=0.000000\r\n"
      "markers=100,1048577,-1,200000000,-1,-1,-1,-1,-1,-1,-1,-1\r\nvidMarkIn=-1\r\nvidMarkOut=-1\r\n"
      "audMarkIn=-1\r\naudMarkOut=-1\r\ntdb.value=100\r\ntdb.scale=30\r\ntdb.samp=1\r\nlinks.prevID=0\r\n"
      "links.nextID=0\r\nlockaspect=0\r\ndata=\r\nmediaType=1\r\ntitle=\r\naspectcolor=0\r\nmarkcount=0\r\n"
      "moremarkers=0\r\nfileH=\r\nmagicE=0\r\n";
  Handle clipMap = keep(NewHandle(0));
  ASSERT_EQ(loadAll(reading(text), clipMap, idMap({{1, file}})), noErr);
  const ClipRecord &clip = record(LookupClip(3, clipMap));
  EXPECT_EQ(+clip.rate, 100.0f);
  // 100 in the old unit becomes 100 * 20 = 2000.
  EXPECT_EQ(+clip.markers[0], 2000);
  // Traced: 20 * 1048577 - 19 * 100 = 20971540 - 1900 = 20969640.
  EXPECT_EQ(+clip.markers[1], 20 * 1048577 - 19 * 100);
  // An unset marker (-1) is not scaled.
  EXPECT_EQ(+clip.markers[2], -1);
  // 20 x 200000000 - 1900 does not fit 32 bits: it is held at the top.
  EXPECT_EQ(+clip.markers[3], INT32_MAX);
}

// Markers at or past the end of media that has become shorter move to its
// last frame; stills keep theirs.
TEST_F(ProjectClips, MarkersPastTheMediaMoveToItsLastFrame) {
  const int16_t movie = addFile("a.mov");  // 300 frames
  Media stillMedia;
  stillMedia.still = true;
  const int16_t still = addFile("a.bmp", stillMedia);
  // The clip's out point of 400 lies past frame 299, the movie's last.
  const int32_t clip = addClip(movie, 10, 400);
  const int32_t stillClip = NewClip(still, &k30, kClipVideo);
  // The still's out point is captured before saving so that it can be compared after loading.
  const int32_t stillOut = GetClipOut(stillClip, nullptr);
  const std::string text = savedClips(*this, clipList({clip, stillClip}), fileList({}));
  Handle clipMap = keep(NewHandle(0));
  // An identity map: the files keep their IDs, and only the clips are reloaded.
  ASSERT_EQ(loadAll(reading(text), clipMap, idMap({{movie, movie}, {still, still}})), noErr);
  EXPECT_EQ(GetClipIn(LookupClip(clip, clipMap), nullptr), 10);
  // The out point of 400 moves to the last frame, 299.
  EXPECT_EQ(GetClipOut(LookupClip(clip, clipMap), nullptr), 299);
  EXPECT_EQ(GetClipOut(LookupClip(stillClip, clipMap), nullptr), stillOut);
}

// A damaged count refuses the clip's markers and names the section.
TEST_F(ProjectClips, DamagedMarkerSectionsAreRefused) {
  const int16_t file = addFile("a.mov");
  const int32_t clip = addClip(file, 0, 99);
  ClipMarkerRequest marker{clip, kClipAddMarker, 5, nullptr};
  ScSetClipMarker(&marker);
  const std::string text = savedClips(*this, clipList({clip}), fileList({}));
  // 18 is the length of "moremarkerscount=1", the text that each case replaces.
  const size_t count = text.find("moremarkerscount=1");
  ASSERT_NE(count, std::string::npos);
  // The bad counts are negative, past 32 bits, far too large, and one more than the single saved
  // marker.
  for (const char *bad : {"-1", "2147483648", "40000", "2"}) {
    SCOPED_TRACE(bad);
    std::string damaged = text;
    damaged.replace(count, 18, std::string("moremarkerscount=") + bad);
    Handle clipMap = keep(NewHandle(0));
    EXPECT_EQ(loadAll(reading(damaged), clipMap, idMap({{file, file}})), kPackShortSection);
    // failedSection reports the name and error of the section that failed. Either the count
    // section or the marker section is accepted as the one named.
    EXPECT_EQ(failedSection().second, kPackShortSection);
    EXPECT_TRUE(failedSection().first == "MRKC" || failedSection().first == "CLPM") << failedSection().first;
  }
}

}  // namespace
