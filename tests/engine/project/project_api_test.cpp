// Projects built through the project API over real media read by our
// importer: saved, loaded under new IDs and saved again to the same bytes;
// moved and missing media; damaged project files refused without a crash,
// a leak or a large allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/memory_hooks.hpp"
#include "lumacore/file_types.h"
#include "lumacore/keys.h"
#include "lumacore/motion.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/project_api.h"
#include "lumacore/project_file.h"
#include "lumacore/project_settings.h"
#include "lumacore/rubber_bands.h"
#include "lumacore/video_filters.h"
#include "media_writer.hpp"
#include "platform/dialogs.hpp"
#include "tests/engine/plugins/importer_host_support.hpp"

namespace {

namespace fs = std::filesystem;

// The time base for every project built here. The render test checks that its scale of 30 survives
// a save and load.
constexpr TDB kBase{0, 30, 1};
constexpr FourCC kTransitionType = LUMA_FOURCC('S', 'P', 'F', 'X');

std::string contents(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Truncates the file and writes exactly the given bytes.
void overwrite(const fs::path &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Live blocks of the memory manager: what a load that fails must give back.
int32_t liveBlocks() {
  // Counts the global zone's blocks plus those of every heap zone. The min keeps the loop inside
  // the 256 views even if the returned count is larger.
  int32_t blocks = luma::memory::globalZoneView().blockCount;
  std::vector<luma::memory::ZoneView> zones(256);
  const int32_t count = luma::memory::heapZoneViews(zones.data(), static_cast<int32_t>(zones.size()));
  for (int32_t i = 0; i < std::min<int32_t>(count, 256); ++i) blocks += zones[static_cast<size_t>(i)].blockCount;
  return blocks;
}

// The largest system allocation while it is installed.
class LargestAllocation {
 public:
  // Installs note with this object as its context and removes it on destruction, so only one
  // instance should be alive at a time.
  LargestAllocation() { luma::memory::setAllocFailPredicate(&note, this); }
  ~LargestAllocation() { luma::memory::setAllocFailPredicate(nullptr, nullptr); }
  size_t bytes() const { return largest_; }

 private:
  // Records the size of each system allocation and returns false, so allocations are only
  // observed, not failed.
  static bool note(luma::memory::SystemAlloc, size_t bytes, void *self) {
    auto &me = *static_cast<LargestAllocation *>(self);
    me.largest_ = std::max(me.largest_, bytes);
    return false;
  }
  size_t largest_ = 0;
};

class ProjectApi : public importertest::ImporterHost {
 protected:
  // The module links must be in the plug-ins folder before AddPlugins runs discovery. The asserts
  // stop the test if discovery missed any of the three modules.
  void SetUp() override {
    ImporterHost::SetUp();
    fs::create_symlink(UNCOMPRESSED_MODULE, root / "plug-ins" / "uncompressed.scx");
    fs::create_directories(root / "media");
    writeMedia(root / "media");
    // The wipe transition and a filter that declares its parameters, found
    // by discovery.
    fs::create_symlink(WIPE_MODULE, root / "plug-ins" / "wipe.scx");
    fs::create_symlink(CROSS_DISSOLVE_MODULE, root / "plug-ins" / "cross_dissolve.scx");
    fs::copy_file(PARAMS_MODULE, root / "plug-ins" / "params.scx");
    AddPlugins();
    wipe_ = MatchName("Scendra Wipe");
    dissolve_ = MatchName("Scendra Cross Dissolve");
    params_ = registeredPlugin("params.scx");
    ASSERT_GT(wipe_, 0);
    ASSERT_GT(dissolve_, 0);
    ASSERT_GT(params_, 0);
  }
  void TearDown() override {
    // Disposes every project still kept before the host tears down.
    for (ScProject *p : projects_) ScProjectDispose(p);
    ImporterHost::TearDown();
  }

  // The fileID discovery gave the module of that name.
  int16_t registeredPlugin(const std::string &name) const {
    // Looks the module up by its full path; a module that is not found gives 0.
    const Handle file = FindName((root / "plug-ins" / name).c_str(), 0, 0);
    return file ? luma::media::recordOf(file)->fileID : 0;
  }

  static void writeMedia(const fs::path &folder) {
    // Writes 48000 × 4 zero bytes of sound data plus 44 header bytes, the length waveFile's result
    // is taken to have.
    std::ofstream(folder / "tone.wav", std::ios::binary)
        .write(reinterpret_cast<const char *>(
                   media_test::waveFile(media_test::waveFormat(1, 2, 48000, 16), std::vector<uint8_t>(48000 * 4, 0))
                       .data()),
               48000 * 4 + 44);
    media_test::AviSpec spec;
    // Ninety 4 by 3 frames, each from its own pattern index. The render test expects the whole
    // clip's item to run from 0 to 90.
    for (uint32_t i = 0; i < 90; ++i) spec.frames.push_back(media_test::dibRows(media_test::pattern(4, 3, i, true), 24, false));
    const media_test::Bytes avi = media_test::aviFile(spec);
    std::ofstream(folder / "clip.avi", std::ios::binary).write(reinterpret_cast<const char *>(avi.data()), avi.size());
    const media_test::Bytes bmp = media_test::bmpFile(media_test::bitmapInfoHeader(4, 3, 24, 0, 0), {},
                                                      media_test::dibRows(media_test::pattern(4, 3, 7, true), 24, false));
    std::ofstream(folder / "still.bmp", std::ios::binary).write(reinterpret_cast<const char *>(bmp.data()), bmp.size());
  }

  // Remembers a non-null project for disposal in TearDown. A null result is passed through so the
  // caller can assert on it.
  ScProject *keep(ScProject *project) {
    if (project) projects_.push_back(project);
    return project;
  }
  // Removes the project from the list before disposing of it, so TearDown does not dispose of it
  // twice. It also clears the caller's pointer.
  void dispose(ScProject *&project) {
    projects_.erase(std::remove(projects_.begin(), projects_.end(), project), projects_.end());
    ScProjectDispose(project);
    project = nullptr;
  }

  // A project with files, clips, a subclip, markers, a gain, and a timeline
  // of every track kind with a transition, a key and envelopes.
  ScProject *build(const fs::path &folder) {
    ScProject *p = keep(ScProjectNew(&kBase));
    // The status is reused for all three imports, but only the first import's status is checked.
    OSErr status = 0;
    const int16_t sound = ScProjectImportFile(p, (folder / "tone.wav").c_str(), 0, &status);
    EXPECT_EQ(status, noErr);
    const int16_t movie = ScProjectImportFile(p, (folder / "clip.avi").c_str(), 0, &status);
    const int16_t still = ScProjectImportFile(p, (folder / "still.bmp").c_str(), 0, &status);
    EXPECT_TRUE(sound > 0 && movie > 0 && still > 0);
    const int32_t soundClip = ScProjectMakeClip(p, sound, 0);
    const int32_t movieClip = ScProjectMakeClip(p, movie, 0);
    const int32_t stillClip = ScProjectMakeClip(p, still, 0);
    // A subclip of movie frames 30 to 59. In the render test, the same range placed at 60 ends at
    // 90.
    const int32_t sub = ScProjectMakeSubclip(p, movieClip, 30, 59);
    EXPECT_GT(sub, 0);
    EXPECT_EQ(ScProjectSetClipGain(p, soundClip, 250), noErr);
    SetClipTitle(sub, "B");
    ClipMarkerRequest marker{movieClip, kClipAddMarker, 45, nullptr};
    ScSetClipMarker(&marker);
    ScSetClipPosterFrame(12, movieClip, nullptr);

    // Six tracks; the load test counts them again.
    for (const int32_t type : {0xC000, 0xC000, 0x2000, 0x1000, 0x0080, 0x0080}) EXPECT_GE(ScProjectAddTrack(p, type), 0);
    // The parameter module must be a file of the project before it can be used as a filter below.
    // After a load it is file 3.
    EXPECT_EQ(ScProjectAddFile(p, params_), noErr);
    TrackItem *picture = ScProjectPlaceClip(p, kTrackVideoAB, 0, movieClip, 0);
    EXPECT_NE(picture, nullptr);
    if (picture) {
      // The filter's second keyframe is at 60 with first byte 100. The load test reads back the
      // time and the count of two.
      EXPECT_TRUE(addKeyframedFilter(p, picture, 60, 100));
    }
    EXPECT_NE(ScProjectPlaceClip(p, kTrackVideoAB, 1, sub, 60), nullptr);
    // The wipe covers 60 to 90, where the second video item overlaps the first.
    TrackItem *transition = ScProjectPlaceTransition(p, wipe_, 60, 90);
    EXPECT_NE(transition, nullptr);
    if (transition) {
      transition->transBorderWidth = 2;
      // The wipe's own settings: a version and the soft edge's width.
      const int32_t settings[2] = {1, 12};
      Handle block = nullptr;
      // PtrToHand makes a new handle from the eight settings bytes, which is then stored in the
      // item's 32-bit field. After a load, the first eight bytes must read back as 1 and 12.
      PtrToHand(settings, &block, sizeof settings);
      luma::storeField32(transition, offsetof(TrackItem, transSettings), block);
    }
    TrackItem *keyed = ScProjectPlaceClip(p, kTrackSuperimpose, 0, stillClip, 15);
    EXPECT_NE(keyed, nullptr);
    if (keyed) {
      keyed->keyType = 1;  // chroma
      keyed->keyColor = 0x0000FF00;
      NewGainBand(keyed, keyed->end - keyed->start, 80, 100);  // opacity
      luma::storeField32(keyed, offsetof(TrackItem, motion), motionAcross());
    }
    TrackItem *voice = ScProjectPlaceClip(p, kTrackAudio, 0, soundClip, 0);
    EXPECT_NE(voice, nullptr);
    if (voice) {
      NewGainBand(voice, voice->end - voice->start, 50, 100);
      // A point at time 15 with height 100, which the load test finds again at the same time.
      InsertPoint(15, 100, GetTrackGainBand(voice));
      NewPanBand(voice, voice->end - voice->start, 50, 100);
      EXPECT_NE(ScProjectAddFilter(p, voice, params_, nullptr), nullptr);
    }
    EXPECT_NE(ScProjectPlaceClip(p, kTrackAudio, 1, movieClip, 30), nullptr);
    // The place is taken.
    EXPECT_EQ(ScProjectPlaceClip(p, kTrackAudio, 0, soundClip, 10), nullptr);
    return p;
  }

  // A path directly under the test's root folder.
  fs::path file(const std::string &name) const { return root / name; }

  // The parameter module as a filter of the item with two keyframes of its
  // 43-byte block: zeros at the start, and one whose first byte is given at
  // the time.
  bool addKeyframedFilter(ScProject *p, TrackItem *item, int32_t time, char firstByte) {
    // Adds the filter, whose first keyframe is the zero block, then inserts the later keyframe at
    // index 1. It returns false if either step fails.
    const CompSpec spec = ScProjectAddFilter(p, item, params_, nullptr);
    if (!spec) return false;
    Handle later = NewHandleClear(43);
    (*later)[0] = firstByte;
    const OSErr inserted = InsertSingleSpec(spec, later, 1, time);
    DisposeHandle(later);
    return inserted == noErr;
  }

  // Motion from left to right, turning a quarter on the way.
  static Handle motionAcross() {
    // A header plus two points: the load test checks only this total size. The spot moves from -40
    // to 40, and the rotation goes from 0 to 90 over times 0 to 1000.
    Handle motion = NewHandleClear(kMotionHeaderBytes + 2 * kMotionPointBytes);
    const MotionHeader header{0x00203040, 1, 0, 2, 2};
    std::memcpy(*motion, &header, sizeof header);
    MotionPoint points[2] = {};
    points[0].spot[0] = -40;
    points[1].spot[0] = 40;
    points[1].time = 1000;
    points[1].rot = 90;
    for (MotionPoint &point : points) {
      point.zoom = 100;
      point.ratio = kMotionDefaultRatio;
      point.code = kMotionRatioCode;
    }
    std::memcpy(*motion + kMotionHeaderBytes, points, sizeof points);
    return motion;
  }

  // File IDs from discovery, still 0 if SetUp did not find the module.
  int16_t wipe_ = 0;
  int16_t dissolve_ = 0;
  int16_t params_ = 0;
  // Projects that TearDown must dispose of. Entries are removed by dispose.
  std::vector<ScProject *> projects_;
};

TEST_F(ProjectApi, SavesLoadsAndSavesAgainToTheSameBytes) {
  ScProject *original = build(root / "media");
  ASSERT_EQ(ScProjectSave(original, file("a.scp").c_str()), noErr);
  std::vector<int32_t> before;
  // The original file and clip IDs, collected so the loaded ones can be shown to differ.
  for (int32_t i = 0; i < ScProjectCountFiles(original); ++i) before.push_back(ScProjectFileAt(original, i));
  for (int32_t i = 0; i < ScProjectCountClips(original); ++i) before.push_back(ScProjectClipAt(original, i));
  dispose(original);

  OSErr status = -1;
  ScProject *loaded = keep(ScProjectLoad(file("a.scp").c_str(), 0, &status));
  ASSERT_NE(loaded, nullptr) << ScProjectLastError();
  EXPECT_EQ(status, noErr);
  ASSERT_EQ(ScProjectSave(loaded, file("b.scp").c_str()), noErr);
  // Saving the loaded project must reproduce the first file byte for byte, so a load followed by a
  // save loses nothing.
  EXPECT_EQ(contents(file("b.scp")), contents(file("a.scp")));

  // New IDs, every reference among them. The plug-ins are files of the
  // loaded project too, found by their match names.
  ASSERT_EQ(ScProjectCountFiles(loaded), 5);
  // Plug-in files keep their discovery IDs because they are found by match name, unlike the media
  // files, which get new IDs.
  EXPECT_EQ(ScProjectFileAt(loaded, 3), params_);
  EXPECT_EQ(ScProjectFileAt(loaded, 4), wipe_);
  std::vector<int32_t> loadedClips;
  for (int32_t i = 0; i < ScProjectCountClips(loaded); ++i) loadedClips.push_back(ScProjectClipAt(loaded, i));
  // None of the three loaded media files may reuse an ID of the original three.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(std::count(before.begin(), before.begin() + 3, ScProjectFileAt(loaded, i)), 0);
  for (const int32_t clip : loadedClips) EXPECT_EQ(std::count(before.begin() + 3, before.end(), clip), 0);
  Handle timeline = ScProjectTimeline(loaded);
  ASSERT_EQ(CountTracks(timeline), 6);
  const auto itemOf = [&](int32_t kind, int32_t index) { return ScProjectItemAt(loaded, kind, index, 0); };
  const TrackItem *a = itemOf(kTrackVideoAB, 0);
  EXPECT_NE(std::find(loadedClips.begin(), loadedClips.end(), a->clipID), loadedClips.end());
  const int32_t parent = GetClipParent(a->clipID);
  EXPECT_NE(std::find(loadedClips.begin(), loadedClips.end(), parent), loadedClips.end());
  EXPECT_EQ(ScCountClipMarkers(parent), 13);
  EXPECT_EQ(ScGetClipPosterFrame(parent, nullptr), 12);
  EXPECT_EQ(ClipFile(a->clipID), ScProjectFileAt(loaded, 1));
  EXPECT_EQ(ClipFile(itemOf(kTrackTransition, 0)->clipID), wipe_) << "the module found by its match name";
  EXPECT_EQ(int{itemOf(kTrackTransition, 0)->transBorderWidth}, 2);
  const Handle settings = luma::loadField32<Handle>(itemOf(kTrackTransition, 0), offsetof(TrackItem, transSettings));
  ASSERT_NE(settings, nullptr);
  // The eight bytes written as 1 and 12, as little-endian 32-bit integers.
  EXPECT_EQ(std::string(*settings, 8), std::string("\1\0\0\0\14\0\0\0", 8));
  const Handle filters = luma::loadField32<Handle>(a, offsetof(TrackItem, filters));
  ASSERT_NE(filters, nullptr);
  // Exactly one filter entry on the first video item.
  ASSERT_EQ(GetHandleSize(filters), static_cast<int32_t>(sizeof(FilterEntry)));
  const CompSpec keyframes = luma::loadField32<Handle>(*filters, offsetof(FilterEntry, compSpec));
  EXPECT_EQ(CountSingleSpecs(keyframes), 2);
  // Keyframe 1 keeps its time of 60.
  EXPECT_EQ(GetSingleSpecTime(keyframes, 1), 60);
  EXPECT_EQ(int{itemOf(kTrackSuperimpose, 0)->keyType}, 1);
  const Handle motion = luma::loadField32<Handle>(itemOf(kTrackSuperimpose, 0), offsetof(TrackItem, motion));
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(GetHandleSize(motion), kMotionHeaderBytes + 2 * kMotionPointBytes);
  EXPECT_EQ(HeightAtPoint(15, 100, GetTrackGainBand(itemOf(kTrackAudio, 0))), 100);
  EXPECT_EQ(GetClipGain(GetClipParent(itemOf(kTrackAudio, 0)->clipID)), 250);
}

// What the command-line renderer builds: a cross dissolve from A to B
// under a green-screen keyed still that fades in, a filter with keyframes,
// sound with a gain envelope, pan and clip gain; walked after loading.
TEST_F(ProjectApi, ARendererBuildsAndWalksADissolveUnderAKeyedSuperimpose) {
  ScProject *p = keep(ScProjectNew(&kBase));
  // A null status pointer is accepted for imports.
  const int16_t movie = ScProjectImportFile(p, (root / "media" / "clip.avi").c_str(), 0, nullptr);
  const int16_t still = ScProjectImportFile(p, (root / "media" / "still.bmp").c_str(), 0, nullptr);
  const int16_t sound = ScProjectImportFile(p, (root / "media" / "tone.wav").c_str(), 0, nullptr);
  ASSERT_TRUE(movie > 0 && still > 0 && sound > 0);
  const int32_t whole = ScProjectMakeClip(p, movie, 0);
  const int32_t tail = ScProjectMakeSubclip(p, whole, 30, 59);
  const int32_t stillClip = ScProjectMakeClip(p, still, 0);
  const int32_t soundClip = ScProjectMakeClip(p, sound, 0);
  ASSERT_EQ(ScProjectAddFile(p, params_), noErr);
  // Five tracks, whose kinds are compared in this order after the load.
  for (const int32_t type : {0xC000, 0xC000, 0x2000, 0x1000, 0x0080}) ASSERT_GE(ScProjectAddTrack(p, type), 0);

  TrackItem *a = ScProjectPlaceClip(p, kTrackVideoAB, 0, whole, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(ScProjectPlaceClip(p, kTrackVideoAB, 1, tail, 60), nullptr);
  ASSERT_NE(ScProjectPlaceTransition(p, dissolve_, 60, 90), nullptr);
  // The second keyframe at 89 is read back after the load.
  ASSERT_TRUE(addKeyframedFilter(p, a, 89, 90));

  TrackItem *over = ScProjectPlaceClip(p, kTrackSuperimpose, 0, stillClip, 0);
  ASSERT_NE(over, nullptr);
  over->keyType = kKeyGreenScreen;
  const int32_t overLength = over->end - over->start;
  // Points at 0 and at the item's length, with heights 0 and 100 and a range of 100, make a
  // fade-in.
  const int32_t fadeIn[] = {0, overLength};
  const int16_t opacity[] = {0, 100};
  ASSERT_EQ(ScProjectSetBand(over, kScProjectGainBand, 2, fadeIn, opacity, 100), noErr);

  TrackItem *voice = ScProjectPlaceClip(p, kTrackAudio, 0, soundClip, 0);
  ASSERT_NE(voice, nullptr);
  const int32_t voiceLength = voice->end - voice->start;
  // Gain falls from 100 to 40 at time 10, then rises back to 100 at the end.
  const int32_t envelope[] = {0, 10, voiceLength};
  const int16_t gain[] = {100, 40, 100};
  const int32_t panTimes[] = {0, voiceLength};
  const int16_t pan[] = {0, 100};
  ASSERT_EQ(ScProjectSetBand(voice, kScProjectGainBand, 3, envelope, gain, 100), noErr);
  ASSERT_EQ(ScProjectSetBand(voice, kScProjectPanBand, 2, panTimes, pan, 100), noErr);
  ASSERT_EQ(ScProjectSetClipGain(p, soundClip, 150), noErr);
  // Points that are no band of the item leave its band as it was.
  const int32_t lateStart[] = {1, voiceLength}, backwards[] = {0, 20, 10, voiceLength}, short_[] = {0, voiceLength - 1};
  const int16_t heights[] = {0, 0, 0, 0}, tooHigh[] = {0, 101};
  EXPECT_EQ(ScProjectSetBand(voice, kScProjectPanBand, 2, lateStart, heights, 100), paramErr);
  EXPECT_EQ(ScProjectSetBand(voice, kScProjectPanBand, 4, backwards, heights, 100), paramErr);
  EXPECT_EQ(ScProjectSetBand(voice, kScProjectPanBand, 2, short_, heights, 100), paramErr);
  EXPECT_EQ(ScProjectSetBand(voice, kScProjectPanBand, 2, panTimes, tooHigh, 100), paramErr);
  EXPECT_EQ(ScProjectSetBand(voice, 2, 2, panTimes, pan, 100), paramErr);
  // After the refused calls, the pan band still ends at 100.
  EXPECT_EQ(HeightAtPoint(voiceLength, 100, GetTrackPanBand(voice)), 100);

  ASSERT_EQ(ScProjectSave(p, file("render.scp").c_str()), noErr);
  dispose(p);
  OSErr status = -1;
  ScProject *loaded = keep(ScProjectLoad(file("render.scp").c_str(), 0, &status));
  ASSERT_NE(loaded, nullptr) << ScProjectLastError();

  TDB base{};
  ScProjectGetTimeBase(loaded, &base);
  EXPECT_EQ(base.scale, 30);
  const Handle timeline = ScProjectTimeline(loaded);
  ASSERT_EQ(CountTracks(timeline), 5);
  const uint16_t kinds[] = {0xC000, 0xC000, 0x2000, 0x1000, 0x0080};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(GetIndTrackType(kTrackAny, i, timeline), kinds[i]);
  struct Placed {
    int32_t kind, index, start, end;
  };
  // The tail is frames 30 to 59, so 30 frames placed at 60 end at 90, the same end as the whole
  // clip and the transition.
  const Placed placed[] = {{kTrackVideoAB, 0, 0, 90},
                           {kTrackVideoAB, 1, 60, 90},
                           {kTrackTransition, 0, 60, 90},
                           {kTrackSuperimpose, 0, 0, overLength},
                           {kTrackAudio, 0, 0, voiceLength}};
  for (const Placed &at : placed) {
    SCOPED_TRACE(at.kind);
    ASSERT_EQ(ScProjectCountItems(loaded, at.kind, at.index), 1);
    const TrackItem *item = ScProjectItemAt(loaded, at.kind, at.index, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(int32_t{item->start}, at.start);
    EXPECT_EQ(int32_t{item->end}, at.end);
    // An index past the last item, and a negative index, both give null.
    EXPECT_EQ(ScProjectItemAt(loaded, at.kind, at.index, 1), nullptr);
    EXPECT_EQ(ScProjectItemAt(loaded, at.kind, at.index, -1), nullptr);
  }
  // A track index with no track gives zero items and a null item.
  EXPECT_EQ(ScProjectCountItems(loaded, kTrackAudio, 1), 0);
  EXPECT_EQ(ScProjectItemAt(loaded, kTrackAudio, 1, 0), nullptr);
  const TrackItem *dissolve = ScProjectItemAt(loaded, kTrackTransition, 0, 0);
  EXPECT_EQ(ClipFile(dissolve->clipID), dissolve_);
  EXPECT_EQ(int{dissolve->transEndPercent}, 10000);
  EXPECT_EQ(int{dissolve->transTrackOrder}, 0);

  const TrackItem *first = ScProjectItemAt(loaded, kTrackVideoAB, 0, 0);
  ASSERT_EQ(ScProjectCountFilters(first), 1);
  int16_t module = 0;
  const CompSpec keyframes = ScProjectFilterAt(first, 0, &module);
  EXPECT_EQ(module, params_);
  ASSERT_EQ(CountSingleSpecs(keyframes), 2);
  EXPECT_EQ(GetSingleSpecTime(keyframes, 1), 89);
  EXPECT_EQ(ScProjectFilterAt(first, 1, nullptr), nullptr);
  EXPECT_EQ(ScProjectCountFilters(ScProjectItemAt(loaded, kTrackVideoAB, 1, 0)), 0);

  const TrackItem *keyed = ScProjectItemAt(loaded, kTrackSuperimpose, 0, 0);
  EXPECT_EQ(int{keyed->keyType}, kKeyGreenScreen);
  for (const int32_t t : {0, overLength / 2, overLength}) {
    // Height is interpolated linearly between the two points. For example, if overLength were 30,
    // t = 15 would give 100 × 15 / 30 = 50.
    EXPECT_EQ(HeightAtPoint(t, 100, GetTrackGainBand(keyed)), 100 * t / overLength);
  }
  const TrackItem *sounding = ScProjectItemAt(loaded, kTrackAudio, 0, 0);
  // The envelope's middle point at 10 kept its height of 40.
  EXPECT_EQ(HeightAtPoint(10, 100, GetTrackGainBand(sounding)), 40);
  EXPECT_EQ(HeightAtPoint(0, 100, GetTrackPanBand(sounding)), 0);
  EXPECT_EQ(HeightAtPoint(voiceLength, 100, GetTrackPanBand(sounding)), 100);
  EXPECT_EQ(GetClipGain(GetClipParent(sounding->clipID)), 150);
  const Handle settings = ScProjectSettings(loaded);
  ASSERT_NE(settings, nullptr);
  // The settings block comes back at the full size of the struct.
  EXPECT_EQ(GetHandleSize(settings), static_cast<int32_t>(sizeof(ProjectSettings)));
}

TEST_F(ProjectApi, AMovedMediaFolderIsFoundThroughALocateAnswer) {
  ScProject *original = build(root / "media");
  ASSERT_EQ(ScProjectSave(original, file("a.scp").c_str()), noErr);
  dispose(original);
  // After the rename, every saved media path points nowhere.
  fs::rename(root / "media", root / "moved");
  platform::ScriptedDialogs dialogs;
  platform::ScopedDialogs installed(dialogs);
  // One scripted answer gives the moved sound file's path.
  dialogs.scriptDialog(kLocateAnswerFound, {{kLocatePathItem, (root / "moved/tone.wav").string(), 0, true}});
  OSErr status = -1;
  ScProject *loaded = keep(ScProjectLoad(file("a.scp").c_str(), 0, &status));
  ASSERT_NE(loaded, nullptr) << ScProjectLastError();
  // Only one dialog is shown, yet all three files below must be found in the moved folder.
  EXPECT_EQ(dialogs.dialogCalls().size(), 1u);
  ASSERT_EQ(ScProjectCountFiles(loaded), 5);
  for (int32_t i = 0; i < 3; ++i) {
    char path[kFSSpecPathBytes];
    GetFSSpecPath(ScProjectFileAt(loaded, i), path);
    EXPECT_EQ(fs::path(path).parent_path(), root / "moved");
    EXPECT_TRUE(GetFileContent(ScProjectFileAt(loaded, i)));
  }
  // The audio track keeps its item after the files are relocated.
  EXPECT_EQ(CountTrackItems(GetTypeTrack(kTrackAudio, 0, ScProjectTimeline(loaded))), 1);
}

TEST_F(ProjectApi, AMissingFileBecomesOfflineAndRoundTrips) {
  ScProject *original = build(root / "media");
  ASSERT_EQ(ScProjectSave(original, file("a.scp").c_str()), noErr);
  dispose(original);
  // Only the sound file is removed, so only it goes offline; it was imported first and is file 0.
  fs::remove(root / "media" / "tone.wav");
  platform::ScriptedDialogs dialogs;
  platform::ScopedDialogs installed(dialogs);
  dialogs.scriptDialog(kLocateAnswerOffline);
  ScProject *offline = keep(ScProjectLoad(file("a.scp").c_str(), 0, nullptr));
  ASSERT_NE(offline, nullptr) << ScProjectLastError();
  // The offline answer turns the file into the offline file type instead of failing the load.
  EXPECT_EQ(GetFileTypeID(ScProjectFileAt(offline, 0)), kOfflineFileType);
  // Its clips and items stay, measured by what was saved of the file.
  const Handle sound = GetTypeTrack(kTrackAudio, 0, ScProjectTimeline(offline));
  ASSERT_EQ(CountTrackItems(sound), 1);
  EXPECT_EQ(int32_t{reinterpret_cast<const TrackItem *>(luma::loadField32<Ptr>(*sound, 0))->end}, 31);
  ASSERT_EQ(ScProjectSave(offline, file("b.scp").c_str()), noErr);

  // The second load meets the same missing file, so it needs its own scripted answer.
  dialogs.scriptDialog(kLocateAnswerOffline);
  ScProject *again = keep(ScProjectLoad(file("b.scp").c_str(), 0, nullptr));
  ASSERT_NE(again, nullptr) << ScProjectLastError();
  ASSERT_EQ(ScProjectSave(again, file("c.scp").c_str()), noErr);
  // Saving again gives the same bytes, so the offline state itself round-trips.
  EXPECT_EQ(contents(file("c.scp")), contents(file("b.scp")));
}

// Damaged project files: each is refused with a message that names a
// section, without a crash, without keeping a block, and without any
// allocation near what the damaged numbers ask for.
class DamagedProjects : public ProjectApi {
 protected:
  void SetUp() override {
    ProjectApi::SetUp();
    ScProject *project = build(root / "media");
    // The intact project is saved once per test, and every damaged file is cut or edited from
    // these bytes.
    ASSERT_EQ(ScProjectSave(project, file("whole.scp").c_str()), noErr);
    dispose(project);
    whole_ = contents(file("whole.scp"));
    // A first refused load fills the caches that stay (strings, tables).
    refused(whole_.substr(0, whole_.size() / 2));
  }

  // Loads the bytes and expects them refused: the message names a section.
  std::string refused(const std::string &bytes) {
    // Loads with kLoadFilesNoSearch. A load that wrongly succeeds is still kept, so TearDown
    // disposes of it.
    overwrite(file("damaged.scp"), bytes);
    platform::ScriptedDialogs dialogs;
    platform::ScopedDialogs installed(dialogs);
    // Status starts at noErr, so the check below shows the load set an error.
    OSErr status = noErr;
    ScProject *project = keep(ScProjectLoad(file("damaged.scp").c_str(), kLoadFilesNoSearch, &status));
    EXPECT_EQ(project, nullptr);
    EXPECT_NE(status, noErr);
    const std::string message = ScProjectLastError();
    EXPECT_NE(message.find("section ["), std::string::npos) << message;
    // Exactly one dialog must be shown, and its text must be the same message the API returns.
    EXPECT_EQ(dialogs.calls().size(), 1u);
    if (!dialogs.calls().empty()) {
      EXPECT_EQ(dialogs.calls().front().text, message);
    }
    return message;
  }

  std::vector<size_t> sectionStarts() const {
    std::vector<size_t> starts;
    // A section header is a '[' at the start of a line after CRLF, and the start recorded is the
    // '['. A section at byte 0 has no CRLF in front of it and is not counted.
    for (size_t at = whole_.find("\r\n["); at != std::string::npos; at = whole_.find("\r\n[", at + 1)) {
      starts.push_back(at + 2);
    }
    return starts;
  }

  std::string whole_;
};

TEST_F(DamagedProjects, CutAtEverySectionBoundaryAndInside) {
  const int32_t blocks = liveBlocks();
  const std::vector<size_t> starts = sectionStarts();
  // Fewer than 31 headers would mean the saved format changed shape.
  ASSERT_GT(starts.size(), 30u);
  for (const size_t start : starts) {
    SCOPED_TRACE(whole_.substr(start, 6));
    refused(whole_.substr(0, start));       // between two sections
    refused(whole_.substr(0, start + 3));   // inside a header
    refused(whole_.substr(0, start - 3));   // inside the last value
  }
  // Every refused load must give back every block. The first refusal in SetUp already filled the
  // caches, so their blocks are in the baseline.
  EXPECT_EQ(liveBlocks(), blocks);
}

TEST_F(DamagedProjects, SizesAndCountsOutOfRange) {
  const int32_t blocks = liveBlocks();
  // Counts are refused below 0 and past what the data holds; sizes of blocks
  // the same, where -1 is the null block.
  const std::vector<std::string> counts{"-1", "2147483648", "99999999", "-2147483648"};
  const std::vector<std::string> sizes{"-2", "2147483648", "99999999"};
  // A negative keyframe count stands for blocks of size 0; INT_MIN has no
  // magnitude.
  const std::vector<std::string> keyframes{"-2147483648", "2147483648", "99999999", "100001"};
  struct Row {
    // The first match of this text in the file is damaged, so each field must be written out
    // uniquely enough to find the intended one.
    std::string field;  // a field of the text, up to and with its '='
    std::string section;
    const std::vector<std::string> &values;
  };
  const std::vector<Row> rows{{"[MRKC]\r\nmoremarkerscount=", "MRKC", counts},
                              {"[ITMC]\r\nitems=", "ITMC", counts},
                              {"[PJLN]\r\ncount=", "PJLN", counts},
                              {"tracks=", "TLHD", counts},
                              {"[GBND]\r\nrange=100\r\ncount=", "GBND", counts},
                              {"smoothMethod=2\r\ncount=", "MOT5", counts},
                              {"[VFNS]\r\nnSpecs=", "VFNS", keyframes},
                              {"fileH=", "CLIP", sizes},
                              {"desc=", "PRJL", sizes},
                              {"foldName=", "PRJL", sizes},
                              {"prefHandle=", "FILE", sizes}};
  // Stays installed for every row, so the check below covers all the refused loads.
  LargestAllocation largest;
  for (const Row &row : rows) {
    for (const std::string &value : row.values) {
      SCOPED_TRACE(row.field + value);
      const size_t at = whole_.find(row.field);
      ASSERT_NE(at, std::string::npos);
      const size_t valueAt = at + row.field.size();
      std::string damaged = whole_;
      // Replaces the old value, up to the end of its line, with the test value followed by ",AB".
      // For example, the items line becomes items=-1,AB.
      damaged.replace(valueAt, damaged.find("\r\n", valueAt) - valueAt, value + ",AB");
      const std::string message = refused(damaged);
      // The message must name the row's own section, not merely some section.
      EXPECT_NE(message.find("[" + row.section + "]"), std::string::npos) << message;
    }
  }
  // Every refusal must stay under 4 << 20 = 4194304 bytes per allocation, far below what a count
  // like 99999999 would ask for.
  EXPECT_LT(largest.bytes(), size_t{4} << 20);
  EXPECT_EQ(liveBlocks(), blocks);
}

}  // namespace
