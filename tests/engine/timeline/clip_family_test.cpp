// Making clips from files and from other clips, the family tree, links and
// the subscriptions that keep clips and files alive.
#include "clip_test_support.hpp"
#include "lumacore/globals.h"

namespace clips_test {
namespace {

using ClipFamily = ClipTable;

// The walk starts at the parent's first child, follows sib.nextID and stops at the first id that
// is not positive.
std::vector<int32_t> children(int32_t parent) {
  std::vector<int32_t> ids;
  for (int32_t child = GetClipChild(parent); child > 0; child = record(child).sib.nextID)
    ids.push_back(child);
  return ids;
}

// An add request carries only the clip and a time, so the marker is unnumbered; ScGetClipMarker
// with 12 reads that marker back in the tests below.
void addUnnumbered(int32_t clip, int32_t time) {
  const ClipMarkerRequest add{clip, kClipAddMarker, time, nullptr};
  ScSetClipMarker(&add);
}

// The copy is taken after the title, direction, colour and marker are set, so it must carry all of
// them. The copy made before the changes stays a sibling between sub and copy.
TEST_F(ClipFamily, CopyOfASubclipIsItsLastSiblingWithItsAttributes) {
  const int32_t master = addClip(addFile("movie.mov"), 0, 299);
  const int32_t sub = MakeSubClip(master, &k30, kClipVideo);
  const int32_t other = CopyClip(sub);
  SetClipTitle(sub, "Take 2");
  SetClipBackwards(sub, true);
  SetClipAspectColor(sub, 0x00FF00);
  addUnnumbered(sub, 40);
  const int32_t copy = CopyClip(sub);
  EXPECT_EQ(children(master), (std::vector<int32_t>{sub, other, copy}));
  EXPECT_EQ(GetClipParent(copy), master);
  // The master's count is one from its creator plus one for each of the three children.
  EXPECT_EQ(record(master).users, 4) << "its creator and three children";
  const ClipRecord &r = record(copy);
  EXPECT_STREQ(r.title, "Take 2");
  EXPECT_EQ(r.backwards, 1);
  EXPECT_EQ(int32_t{r.aspectcolor}, 0x00FF00);
  EXPECT_EQ(r.users, 1);
  EXPECT_EQ(ScGetClipMarker(copy, 12, nullptr), 40);
  // The copy gets its own marker list, so a later change to one clip's markers does not touch the
  // other.
  EXPECT_NE(markerList(r), markerList(record(sub))) << "the list is duplicated";
  const int32_t lone = CopyClip(master);
  EXPECT_EQ(GetClipParent(lone), 0) << "a copy of a master clip has no parent";
}

// The master's in 30, out 299, poster 60 and marker 90 are scaled into NTSC by 100 each; the
// duration of 299 - 30 + 1 = 270 frames becomes 27000.
TEST_F(ClipFamily, CopyNewClipIsTheLastChildCountedInTheNewBase) {
  const int32_t master = addClip(addFile("movie.mov"), 30, 299);
  ScSetClipPosterFrame(60, master, nullptr);
  addUnnumbered(master, 90);
  const int32_t first = CopyNewClip(master, &k30, kClipVideo);
  const int32_t ntsc = CopyNewClip(master, &kNtsc, kClipVideo | kClipAudio);
  EXPECT_EQ(children(master), (std::vector<int32_t>{first, ntsc}));
  const ClipRecord &r = record(ntsc);
  EXPECT_EQ(r.parentID, master);
  EXPECT_EQ(r.markers[0], 3000);
  EXPECT_EQ(r.markers[1], 29900);
  EXPECT_EQ(r.markers[2], 6000);
  // The third child slot holds -1, as it also does for a fresh NewClip below.
  EXPECT_EQ(r.markers[3], -1);
  EXPECT_EQ(ScGetClipMarker(ntsc, 12, nullptr), 9000);
  EXPECT_EQ(r.tdb.value, 27000) << "its duration in the new base";
  EXPECT_EQ(int32_t{r.mediaType}, kClipVideo | kClipAudio);
}

// The sub is in NTSC with video marks 3000 and 5900 and an audio in of 1000; its subclips in k30
// divide these by 100.
TEST_F(ClipFamily, ASubclipOfASubclipHangsUnderTheRootMaster) {
  const int32_t master = addClip(addFile("movie.mov"), 0, 299);
  addUnnumbered(master, 15);
  const int32_t sub = CopyNewClip(master, &kNtsc, kClipVideo);
  SetClipMarkIn(sub, 3000, nullptr, 1);
  SetClipMarkOut(sub, 5900, nullptr, 1);
  SetClipMarkIn(sub, 1000, nullptr, 2);
  SetClipTitle(sub, "Chorus");
  const int32_t video = MakeSubClip(sub, &k30, kClipVideo);
  const int32_t sound = MakeSubClip(sub, &k30, kClipAudio);
  // A subclip of a subclip is placed under the root master, not under the clip it was made from.
  EXPECT_EQ(GetClipParent(video), master);
  EXPECT_EQ(children(master), (std::vector<int32_t>{sub, video, sound}));
  EXPECT_EQ(record(video).markers[0], 30) << "the video marks give the range";
  EXPECT_EQ(record(video).markers[1], 59);
  EXPECT_EQ(record(sound).markers[0], 10) << "the audio in mark";
  // With no audio out mark, the range ends at the out point, 299.
  EXPECT_EQ(record(sound).markers[1], 299) << "no audio out mark: the out point";
  EXPECT_STREQ(record(video).title, "Chorus");
  EXPECT_EQ(ScGetClipMarker(video, 12, nullptr), 15) << "the root master's unnumbered markers";
}

// a is detached and takes the master's scale of 30, so its out stays 299 and its marker 6000
// becomes 60.
TEST_F(ClipFamily, MakeMasterClipDetachesAndTakesTheParentsBase) {
  const int32_t master = addClip(addFile("movie.mov"), 0, 299);
  const int32_t a = CopyNewClip(master, &kNtsc, kClipVideo);
  const int32_t b = CopyNewClip(master, &k30, kClipVideo);
  addUnnumbered(a, 6000);
  EXPECT_EQ(MakeMasterClip(a), a);
  EXPECT_EQ(GetClipParent(a), 0);
  EXPECT_EQ(GetClipChild(master), b) << "the parent's first child moves on";
  EXPECT_EQ(record(b).sib.prevID, 0);
  EXPECT_EQ(record(a).sib.nextID, 0);
  // Users drop from three to two, because a no longer holds the master.
  EXPECT_EQ(record(master).users, 2);
  // Its times keep their meaning in the base it takes over.
  EXPECT_EQ(record(a).tdb.scale, 30);
  EXPECT_EQ(record(a).markers[1], 299);
  EXPECT_EQ(ScGetClipMarker(a, 12, nullptr), 60);
  // An unknown clip id gives -1.
  EXPECT_EQ(MakeMasterClip(999), -1);
}

TEST_F(ClipFamily, CancellingAMasterLeavesItsChildrenAndEverythingGoesAtTheEnd) {
  const int16_t file = addFile("movie.mov");
  const int32_t master = addClip(file, 0, 299);
  const int32_t sub = MakeSubClip(master, &k30, kClipVideo);
  const int32_t copy = CopyClip(sub);
  addUnnumbered(copy, 12);
  // Cancelling the master leaves it in place while it has children, because each child holds a
  // count on it.
  ClipCancel(master);
  EXPECT_NE(FindClip(sub), nullptr);
  EXPECT_NE(FindClip(copy), nullptr);
  EXPECT_NE(FindClip(master), nullptr) << "its children keep it";
  ClipCancel(sub);
  EXPECT_EQ(children(master), (std::vector<int32_t>{copy}));
  ClipCancel(copy);
  // After the last child goes, the master's count reaches zero, it is disposed, and its file goes
  // with it.
  EXPECT_EQ(usedClips(), 0) << "the last child let go of the master";
  EXPECT_EQ(FindFile(file), nullptr) << "and the master of the file";
}

TEST_F(ClipFamily, LinkedClipsHoldEachOther) {
  const int16_t file = addFile("movie.mov");
  const int32_t video = addClip(file, 0, 299, k30, kClipVideo);
  const int32_t sound = addClip(file, 0, 299, k30, kClipAudio);
  // A link adds one count to each side, so each clip goes from 1 to 2 users.
  AddClipLink(video, sound);
  EXPECT_EQ(GetClipLink(video), sound);
  EXPECT_EQ(GetClipLink(sound), video);
  EXPECT_EQ(record(video).users, 2);
  EXPECT_EQ(record(sound).users, 2);
  ClipCancel(video);
  EXPECT_EQ(FindClip(video), nullptr) << "only the link held it: removing the link let it go";
  EXPECT_EQ(GetClipLink(sound), 0);
  EXPECT_EQ(record(sound).users, 1);
  // Linking a clip to itself is ignored: no link is made and the count is unchanged.
  AddClipLink(sound, sound);
  EXPECT_EQ(GetClipLink(sound), 0);
  EXPECT_EQ(record(sound).users, 1);
  ClipCancel(sound);
  EXPECT_EQ(FindFile(file), nullptr);
}

TEST_F(ClipFamily, RelinkingRemovesBothOldLinks) {
  const int16_t file = addFile("movie.mov");
  const int32_t a = addClip(file, 0, 29), b = addClip(file, 0, 29), c = addClip(file, 0, 29);
  // Linking c to b drops b's old link to a first, so a's count falls back to 1 and b keeps one
  // link count.
  AddClipLink(a, b);
  AddClipLink(c, b);
  EXPECT_EQ(GetClipLink(a), 0);
  EXPECT_EQ(GetClipLink(c), b);
  EXPECT_EQ(GetClipLink(b), c);
  EXPECT_EQ(record(a).users, 1);
  EXPECT_EQ(record(b).users, 2);
  RemoveClipLink(b);
  EXPECT_EQ(record(b).users, 1);
  EXPECT_EQ(record(c).users, 1);
}

TEST_F(ClipFamily, ChangeClipParentMovesUnderTheRootOfTheNewParentWithItsFileAndLink) {
  const int16_t first = addFile("first.mov");
  const int16_t second = addFile("second.mov");
  const int32_t oldMaster = addClip(first, 0, 299);
  const int32_t clip = CopyNewClip(oldMaster, &k30, kClipVideo);
  const int32_t partner = addClip(first, 0, 299, k30, kClipAudio);
  AddClipLink(clip, partner);
  const int32_t newMaster = addClip(second, 0, 299);
  const int32_t newSub = CopyNewClip(newMaster, &k30, kClipVideo);
  // The target is newSub, but the clip is placed under newSub's root, newMaster, after newSub. Its
  // file moves from first to second, and its link to partner stays.
  ChangeClipParent(clip, newSub);
  EXPECT_EQ(GetClipParent(clip), newMaster);
  EXPECT_EQ(children(newMaster), (std::vector<int32_t>{newSub, clip}));
  EXPECT_EQ(GetClipChild(oldMaster), 0);
  EXPECT_EQ(record(oldMaster).users, 1);
  EXPECT_EQ(record(newMaster).users, 3);
  EXPECT_EQ(ClipFile(clip), second);
  EXPECT_EQ(fileHandle(record(clip)), FindFile(second));
  // After the move, first keeps two subscribers and second has three; the test checks these counts
  // but does not show how they are made up.
  EXPECT_EQ(GetFileSubscribers(first), 2);
  EXPECT_EQ(GetFileSubscribers(second), 3);
  EXPECT_EQ(GetClipLink(clip), partner);
  EXPECT_EQ(record(clip).users, 2);
  EXPECT_EQ(record(partner).users, 2);
}

TEST_F(ClipFamily, ChangeClipParentRefusesALoop) {
  const int32_t master = addClip(addFile("movie.mov"), 0, 299);
  const int32_t child = CopyNewClip(master, &k30, kClipVideo);
  // Making a master the child of its own child, or of itself, is refused, and the master stays
  // without a parent.
  ChangeClipParent(master, child);
  EXPECT_EQ(GetClipParent(master), 0);
  EXPECT_EQ(GetClipParent(child), master);
  ChangeClipParent(master, master);
  EXPECT_EQ(GetClipParent(master), 0);
}

TEST_F(ClipFamily, SaveCountsMoveTheParentAsTheyPassZero) {
  const int32_t master = addClip(addFile("movie.mov"), 0, 299);
  const int32_t child = CopyNewClip(master, &k30, kClipVideo);
  // The first save cancel takes the child from 1 to 0 users and lowers the master once. A second
  // cancel stays at zero and leaves the master as it is.
  ClipCancelForSave(child);
  EXPECT_EQ(record(child).users, 0);
  EXPECT_EQ(record(master).users, 1) << "the child's count passed through zero";
  ClipCancelForSave(child);
  EXPECT_EQ(record(child).users, 0) << "not below zero";
  EXPECT_EQ(record(master).users, 1);
  // Only the step up from zero raises the master again, so two subscribes give the child 2 users
  // but raise the master by one.
  ClipSubscribeAfterSave(child);
  ClipSubscribeAfterSave(child);
  EXPECT_EQ(record(child).users, 2);
  EXPECT_EQ(record(master).users, 2) << "raised once, as the child left zero";
}

TEST_F(ClipFamily, AReferenceToAClipThatIsGoneReadsAsMinusOne) {
  const int32_t master = addClip(addFile("movie.mov"), 0, 299);
  const int32_t child = CopyNewClip(master, &k30, kClipVideo);
  ClipCancelForSave(master);
  ClipCancelForSave(master);
  // The two save cancels bring the master to zero, and this cancel then disposes it while the
  // child still names it as parent.
  ClipCancel(master);  // at zero: disposed although the child still names it
  EXPECT_EQ(FindClip(master), nullptr);
  // A parent id that no longer resolves reads as -1, while an unknown clip reads as parent 0.
  EXPECT_EQ(GetClipParent(child), -1);
  EXPECT_EQ(GetClipChild(child), 0);
  EXPECT_EQ(GetClipParent(999), 0);
}

using NewClips = ClipTable;

TEST_F(NewClips, OfAMovieRunFromZeroToItsLastFrame) {
  const int16_t file = addFile("movie.mov");
  // A new movie clip runs from 0 to the last of its 300 frames in k30.
  const int32_t clip = NewClip(file, &k30, kClipVideo);
  EXPECT_EQ(GetClipIn(clip, nullptr), 0);
  EXPECT_EQ(GetClipOut(clip, nullptr), 299);
  EXPECT_EQ(record(clip).markers[2], -1);
  const int32_t ntsc = NewClip(file, &kNtsc, kClipVideo);
  // 299/30 s is 9.9667 s, and at 2997 ticks a second that is 29870.
  EXPECT_EQ(GetClipOut(ntsc, nullptr), 29870) << "9.9667 s at 2997 ticks a second";
  const int32_t sound = NewClip(file, &k30, kClipAudio);
  EXPECT_EQ(GetClipOut(sound, nullptr), 300) << "10 s less one sample, to the nearest 1/30 s";
}

TEST_F(NewClips, OfAStillStartAtTheStillTimeWithTheDefaultLength) {
  Media picture;
  picture.still = true;
  const int16_t file = addFile("picture.png", picture);
  // The test sets global 37 to 150; the still clips below are 150 frames long.
  SetAGlobal(37, 150);
  const int32_t clip = NewClip(file, &k30, kClipVideo);
  EXPECT_EQ(GetClipIn(clip, nullptr), 6990 * 30);
  EXPECT_EQ(ClipWidth(clip, nullptr), 150);
  const int32_t ntsc = NewClip(file, &kNtsc, kClipVideo);
  // 6990 × 2997 = 20949030, rounded down to a whole 100-tick frame gives 20949000. The width is
  // 150 frames of 100 ticks each.
  EXPECT_EQ(GetClipIn(ntsc, nullptr), 20949000) << "6990 s in 1/2997 ticks, rounded down to a frame";
  EXPECT_EQ(ClipWidth(ntsc, nullptr), 15000);
  Media endless;
  endless.noDuration = 2;
  const int32_t generated = NewClip(addFile("bars.gen", endless), &k30, kClipVideo);
  EXPECT_EQ(GetClipIn(generated, nullptr), 6990 * 30) << "endless media are placed as stills";
  EXPECT_EQ(ClipWidth(generated, nullptr), 150);
  SetAGlobal(37, 0);
  // With global 37 at 0, a still is still given one frame.
  EXPECT_EQ(ClipWidth(NewClip(file, &k30, kClipVideo), nullptr), 1) << "a still lasts a frame at least";
}

TEST_F(NewClips, OfAStillLikeMediumTakeItsFrameCount) {
  Media sequence;
  sequence.noDuration = 1;
  sequence.stillFrames = 24;
  const int16_t file = addFile("sequence.seq", sequence);
  // A medium that has a still-frame count takes that count as its width instead of the global
  // default.
  const int32_t clip = NewClip(file, &k25, kClipVideo);
  EXPECT_EQ(GetClipIn(clip, nullptr), 6990 * 25);
  EXPECT_EQ(ClipWidth(clip, nullptr), 24);
}

TEST_F(NewClips, StillTimesWithoutABaseUseTheFilesOwn) {
  Media sound;
  sound.flags = kMediaHasAudio;
  sound.audio = {441000, 44100, 1};
  const int16_t file = addFile("sound.wav", sound);
  const int16_t movie = addFile("movie.mov");
  // With no base given, a file whose flags mark only audio counts in its audio rate of 44100; the
  // movie counts in 30.
  EXPECT_EQ(StillDefaultIn(file, nullptr), 6990 * 44100) << "a sound-only file counts in its audio base";
  EXPECT_EQ(StillDefaultIn(movie, nullptr), 6990 * 30);
  EXPECT_EQ(StillDefaultOut(movie, nullptr, 10), 6990 * 30 + 9);
  // The NTSC out is the in plus 9 frames of 100 ticks, one frame less than the length of 10.
  EXPECT_EQ(StillDefaultOut(movie, &kNtsc, 10), 6990 * 2997 + 900);
}

}  // namespace
}  // namespace clips_test
