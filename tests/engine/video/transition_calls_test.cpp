// The transition host's calls around EffectCore: the module call and its
// version-2 record, pictures between worlds, icons, edge controls, the
// settings dialog with its get-video call, and the wipe codes.
#include <cstring>

#include "engine/video/transition_video.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/memory.h"
#include "lumacore/time.h"
#include "tests/engine/timeline/track_test_support.hpp"
#include "transition_test_support.hpp"

namespace {

using namespace transitiontest;

// Pixel word that fills the picture given as the first source, so the module's logged s1 and s2
// values show which picture reached which slot.
constexpr uint32_t kTrackA = 0xFF0000AAu;
constexpr uint32_t kTrackB = 0xFF0000BBu;

// Formats a word as eight zero-padded lowercase hex digits (0xFF0000AA gives "ff0000aa"), the form
// the calls below compare the logged s1 and s2 values against; nine chars leave room for the
// terminator.
std::string hex(uint32_t word) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", word);
  return text;
}

// Track order and reverse each swap the sources, so B lands in source 1 when exactly one of them
// is set: (0,0) gives A, (1,0) and (0,1) give B, and (1,1) swaps twice back to A.
TEST_F(TransitionHost, TrackOrderAndReverseChooseTheSources) {
  struct Row {
    uint8_t order, reverse;
    uint32_t source1;
  };
  // The destination picture starts all zero; each picture is registered as a world so DoEffect can
  // take it, and the worlds are disposed at the end while the owners free the pixels.
  const PixOwner a = picture(8, 8, kTrackA), b = picture(8, 8, kTrackB), d = picture(8, 8, 0);
  const PWorld worldA = RegPWorldBits(a.get(), 0), worldB = RegPWorldBits(b.get(), 0);
  const PWorld worldD = RegPWorldBits(d.get(), 0);
  for (const Row &row : {Row{0, 0, kTrackA}, Row{1, 0, kTrackB}, Row{0, 1, kTrackB}, Row{1, 1, kTrackA}}) {
    SCOPED_TRACE(testing::Message() << "order " << int{row.order} << " reverse " << int{row.reverse});
    const ItemBytes fields = item(row.order, row.reverse);
    // Picture A's world always goes first and B's second; only the item's order and reverse fields
    // change what the module sees as source 1. A return of 0 is success.
    EXPECT_EQ(DoEffect(module, 1, 2, worldA, worldB, worldD, kEdgeLeft, fields.settings(), 0, nullptr), 0);
    const auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at("s1"), hex(row.source1));
    EXPECT_EQ(calls[0].at("s2"), hex(row.source1 == kTrackA ? kTrackB : kTrackA));
    // Track 1 holds B, so it maps to source 1 exactly in the rows where B is source 1, and to
    // source 2 otherwise.
    EXPECT_EQ(TransitionSourceOfTrack(row.order, row.reverse, 1), row.source1 == kTrackB ? 1 : 2);
    // A fresh record of the setup kind, 32-bit flags.
    EXPECT_EQ(calls[0].at("request"), "6");
    // Every row logs the same request and flags; selecting kEdgeLeft is seen by the module as
    // edges 8.
    EXPECT_EQ(calls[0].at("flags"), "32");
    EXPECT_EQ(calls[0].at("edges"), "8");
  }
  // Sequence data made by the plug-in is released at once.
  script({"sequence=1"});
  // Default fields: order 0, not reversed, full 0 to 10000 range, and no edge selected.
  const ItemBytes fields = item();
  EXPECT_EQ(DoEffect(module, 1, 2, worldA, worldB, worldD, 0, fields.settings(), 0, nullptr), 0);
  const auto calls = takeCalls();
  // The render logs first, then the release of the sequence data logs selector 5 as the second
  // call.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].at("sel"), "5");
  // With no world for source 2 the call fails with 1 instead of rendering.
  EXPECT_EQ(DoEffect(module, 1, 2, worldA, 0, worldD, 0, fields.settings(), 0, nullptr), 1);
  for (PWorld world : {worldA, worldB, worldD}) pwDispose(world);
}

// Without the four icon-world global slots MakeFXIcon has nothing to draw into and returns null;
// with them, and the two samples in their own slots, it renders an icon.
TEST_F(TransitionHost, TheIconShowsTheSamplesHalfWay) {
  const ItemBytes fields = item();
  EXPECT_EQ(MakeFXIcon(module, 1, 4, fields.settings(), 0), nullptr);  // no icon worlds yet
  const LRect icon{0, 0, 32, 32};
  PWorld worlds[4] = {};
  for (PWorld &world : worlds) ASSERT_EQ(pwNew(&world, &icon, nullptr, kPWorldPix), 0);
  const int32_t slots[4] = {kSlotIconWorld1, kSlotIconWorld2, kSlotIconWorld3, kSlotIconWorld4};
  // The worlds are handed over through global slots, so they are cleared again at the end to keep
  // the slots from holding disposed worlds.
  for (int i = 0; i < 4; ++i) SetAGlobal(slots[i], worlds[i]);
  const PixOwner sampleA = picture(32, 32, kTrackA), sampleB = picture(32, 32, kTrackB);
  SetAGlobal(kSlotIconPix1, reinterpret_cast<intptr_t>(sampleA.get()));
  SetAGlobal(kSlotIconPix2, reinterpret_cast<intptr_t>(sampleB.get()));

  // The module sees the half-way point, part 1 of total 2, with its icon flag set, and the
  // returned picture is owned here.
  const PixOwner made(MakeFXIcon(module, 1, 4, fields.settings(), kEdgeLeft));
  ASSERT_NE(made, nullptr);
  const auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at("part"), "1");
  EXPECT_EQ(calls[0].at("total"), "2");
  EXPECT_EQ(calls[0].at("icon"), "1");
  EXPECT_EQ(pixel(made.get(), 0, 0), kTrackB);  // the wiped half
  EXPECT_EQ(pixel(made.get(), 31, 31), kTrackA);
  for (int i = 0; i < 4; ++i) {
    pwDispose(worlds[i]);
    SetAGlobal(slots[i], 0);
  }
}

// DrawFX paints the offered edges and corners and marks the selected one in a stronger colour;
// anything not offered keeps the background.
TEST_F(TransitionHost, EdgeMarkersShowTheOfferedEdgesAndTheSelection) {
  const PixOwner area = picture(32, 32, 0xFF000000u);
  const PWorld world = RegPWorldBits(area.get(), 0);
  const LRect whole{0, 0, 32, 32};
  DrawFX(world, &whole, kEdgeTop | kEdgeLeft | kEdgeTopRight, kEdgeTop);
  constexpr uint32_t kSelected = 0xFF0000u, kOffered = 0xEFEFEFu, kNone = 0;
  // Only the low 24 bits are compared, so the alpha byte of the painted pixels does not matter.
  const auto colour = [&](int32_t x, int32_t y) { return pixel(area.get(), x, y) & 0xFFFFFFu; };
  EXPECT_EQ(colour(16, 0), kSelected);   // top bar
  // Bars are an eighth of the area thick: 32 / 8 = 4 rows, so rows 0 to 3 are painted and row 4 is
  // not.
  EXPECT_EQ(colour(16, 3), kSelected);   // an eighth of the area wide
  EXPECT_EQ(colour(16, 4), kNone);
  EXPECT_EQ(colour(0, 16), kOffered);    // left bar
  EXPECT_EQ(colour(31, 0), kOffered);    // top-right corner
  EXPECT_EQ(colour(0, 0), kNone);        // top-left: not offered
  EXPECT_EQ(colour(16, 31), kNone);      // bottom: not offered
  pwDispose(world);
}

// Each row clicks at a point of a 40 by 40 area with the given offered mask, selection and flags;
// from the rows, top is 0x01, bottom 0x04, the right and left sides 0x02 and 0x08, and the corners
// the high nibble.
TEST_F(TransitionHost, ClicksSelectEdgesAndCycleTheControls) {
  const LRect area{0, 0, 40, 40};
  struct Row {
    const char *shows;
    LPoint at;
    uint8_t offered, selected, symmetric, exclusive;
    uint8_t expected;
  };
  // Worked rows: the top-left corner adds 0x80 to 0x01, giving 0x81; symmetric on the right side
  // also sets its opposite, 0x0A; exclusive turns 0x83 into just bottom, 0x04; with offered 0xFB
  // the bottom bit 0x04 is missing, so that click changes nothing.
  for (const Row &row : {Row{"top-left corner toggles on", {2, 2}, 0xFF, 0x01, 0, 0, 0x81},
                         Row{"top side toggles off", {20, 3}, 0xFF, 0x01, 0, 0, 0x00},
                         Row{"right side with its opposite", {38, 20}, 0xFF, 0x00, 1, 0, 0x0A},
                         Row{"corner with its opposite", {38, 38}, 0xFF, 0x00, 1, 0, 0xA0},
                         Row{"exclusive replaces", {20, 38}, 0xFF, 0x83, 0, 1, 0x04},
                         Row{"an edge not offered", {20, 38}, 0xFB, 0x01, 0, 0, 0x01},
                         Row{"the middle picks nothing", {20, 20}, 0xFF, 0x01, 0, 0, 0x01},
                         Row{"outside the area", {45, 20}, 0xFF, 0x01, 0, 0, 0x01}}) {
    SCOPED_TRACE(row.shows);
    ItemBytes clicked = item();
    clicked->transEdges = row.offered;
    clicked->transSelected = row.selected;
    clicked->transSymmetric = row.symmetric;
    clicked->transExclusive = row.exclusive;
    PixOwner icon = picture(4, 4, 0);
    // transIcon sits at an odd offset in the packed item, so it is written with storeField32, not
    // through the member.
    luma::storeField32<PPix>(clicked.get(), offsetof(TrackItem, transIcon), icon.get());
    // A nonzero return means the selection changed.
    const bool changed = FXClick(clicked.get(), &area, row.at, kFXClickEdges) != 0;
    EXPECT_EQ(clicked->transSelected, row.expected);
    EXPECT_EQ(changed, row.expected != row.selected);
    // A change lets the cached icon go (the owner above would free it again).
    const PPix cached = luma::loadField32<PPix>(clicked.get(), offsetof(TrackItem, transIcon));
    // The cached icon is cleared exactly when the selection changed, and kept when it did not.
    EXPECT_EQ(cached == nullptr, changed);
    if (changed) static_cast<void>(icon.release());
  }
  ItemBytes controls = item();
  // Each anti-alias click moves 0 to 1 to 2 and wraps back to 0, and each reports a change.
  for (const uint8_t expected : {1, 2, 0}) {
    EXPECT_TRUE(FXClick(controls.get(), &area, {0, 0}, kFXClickAntiAlias));
    EXPECT_EQ(controls->transAntiAlias, expected);
  }
  // The reverse control needs no area, so a null rectangle is allowed there.
  EXPECT_TRUE(FXClick(controls.get(), nullptr, {0, 0}, kFXClickReverse));
  EXPECT_EQ(controls->transReverse, 1);
}

// ---- The version-2 record ------------------------------------------------------

TEST_F(TransitionHost, AVersionTwoModuleCountsInFrames) {
  // A version-2 module gets part and total counted in frames and a rounded frame rate, worked out
  // from the record's time base.
  struct Row {
    const char *shows;
    TDB timeBase;
    bool given;
    int32_t part, total;
    std::string frames, ofFrames, rate;
  };
  // The current time base, 25 per 1, is the fallback used when the record's rate is too low.
  const TDB current{0, 25, 1};
  SetCurrentTimeBase(0, &current);
  const PixOwner a = picture(4, 4, kTrackA), b = picture(4, 4, kTrackB), d = picture(4, 4, 0);
  // Traces: 15015 / 1001 = 15 and 30030 / 1001 = 30 frames at 30000 / 1001 ≈ 30; 29 / 20 = 1.45 →
  // 1 and 61 / 20 = 3.05 → 3 at 600 / 20 = 30; rate 10 is below 24, so 4 and 8 ticks (0.4 s and
  // 0.8 s) count at 25 per second as 10 and 20; 400 / 1001 rounds to 0, so the raw 100 and 400 are
  // passed, as with no time base, at rate 30.
  for (const Row &row : {Row{"frames of 29.97", {0, 30000, 1001}, true, 15 * 1001, 30 * 1001, "15", "30", "30"},
                         Row{"rounded", {0, 600, 20}, true, 29, 61, "1", "3", "30"},
                         Row{"a rate below 24: the current rate", {0, 10, 1}, true, 4, 8, "10", "20", "10"},
                         Row{"no time base", {}, false, 4, 8, "4", "8", "30"},
                         Row{"a total that rounds to nothing", {0, 30000, 1001}, true, 100, 400, "100", "400",
                             "30"}}) {
    SCOPED_TRACE(row.shows);
    Handle r = record(a.get(), b.get(), d.get(), row.part, row.total);
    // A null time base leaves part and total in ticks and the rate at 30.
    reinterpret_cast<TransitionRecord *>(*r)->timeBase = row.given ? &row.timeBase : nullptr;
    EXPECT_EQ(Effect(versionTwo, kTransitionRender, r), 0);
    DisposeHandle(r);
    const auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at("part"), row.frames);
    EXPECT_EQ(calls[0].at("total"), row.ofFrames);
    EXPECT_EQ(calls[0].at("rate"), row.rate);
    EXPECT_EQ(calls[0].at("request"), "0");
  }
  // Settings the module makes in setup come back to the version-3 record.
  script({"setup.settings=12"});
  // A setup call where the module makes a 12-byte settings handle; the record keeps it and the
  // test disposes it.
  Handle r = record(a.get(), b.get(), d.get(), 0, 1);
  EXPECT_EQ(Effect(versionTwo, kTransitionSetup, r), 0);
  Handle settings = reinterpret_cast<TransitionRecord *>(*r)->settings;
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(GetHandleSize(settings), 12);
  DisposeHandle(settings);
  DisposeHandle(r);
  // Drains the setup's log entries so nothing is left over from them.
  takeCalls();
  // A record that is too small, or a module that cannot be opened.
  Handle small = NewHandleClear(16);
  EXPECT_EQ(Effect(module, kTransitionRender, small), 1);
  DisposeHandle(small);
  Handle whole = record(a.get(), b.get(), d.get(), 0, 1);
  // File 999 was never added, so the module cannot be opened and the call returns 1.
  EXPECT_EQ(Effect(999, kTransitionRender, whole), 1);
  DisposeHandle(whole);
}

// ---- The settings dialog and the get-video call --------------------------------

// Draws an item's picture in a colour made from its clip, and notes the
// last time asked for.
struct ItemPictures {
  // The time of the last draw, in ticks; -1 means no draw since it was reset.
  static inline int32_t lastTime = -1;
  static bool draw(const TrackItem &item, int32_t time, const TDB *, int16_t, bool, PPix buffer) {
    lastTime = time;
    // Clip 1 sits on track A and clip 2 on track B, so the fetched picture matches the word of the
    // track it came from.
    ppixFillRect(buffer, nullptr, item.clipID == 1 ? 0xAA0000 : 0xBB0000);  // references: blue in the third byte
    return true;
  }
  // Installs this drawing hook for the fixture's lifetime and puts back the previous one on
  // destruction.
  ItemPictures() { saved = luma::transitions::setItemPicture(draw); }
  ~ItemPictures() { luma::transitions::setItemPicture(saved); }
  luma::transitions::ItemPictureProc saved;
};

class TransitionSetup : public TransitionHost {
 protected:
  void SetUp() override {
    TransitionHost::SetUp();
    // Two markers, at 0 and 100, with every other slot -1.
    const int32_t markers[kClipMarkerSlots] = {0, 100, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // A clip made from the test module; its title is what the dialog shows.
    clip = AddClip(module, markers, &base, 0);
    ASSERT_GT(clip, 0);
    SetClipTitle(clip, "Wipe");
    timeline = tracks.timeline({0xC000, 0xC000, kTrackTransition});
    placeItems();
  }
  // Clip 1 on track A and clip 2 on track B from 0 to 100; the transition
  // item from 40 to 60.
  void placeItems() {
    // Clip ids are track + 1: clip 1 on track A, clip 2 on track B, both covering 0 to 100.
    for (int32_t track = 0; track < 2; ++track) {
      tracks_test::TrackItems::append(GetTypeTrack(kTrackMainVideo, track, timeline),
                                      tracks.item({0, 100}, track + 1));
    }
    // All edges offered with left selected, track order 1, and distinct start, end and centre
    // points, so each value can be recognized in the logged call.
    transition = tracks.item({40, 60}, clip);
    transition->transEdges = 0xFF;
    transition->transSelected = kEdgeLeft;
    transition->transTrackOrder = 1;
    transition->transStart = {1, 2};
    transition->transEnd = {3, 4};
    transition->transCentre = {5, 6};
  }

  TDB base{0, 30, 1};
  int32_t clip = 0;
  tracks_test::TrackItems tracks;
  Handle timeline = nullptr;
  TrackItem *transition = nullptr;
  ItemPictures pictures;
};

TEST_F(TransitionSetup, TheDialogSeesBothTracksAndTheItemTakesBackWhatItAccepted) {
  // The module fetches video 10 ticks into the item; 40 + 10 = 50 is the time the drawing hook
  // should see.
  script({"fetch=10"});
  EXPECT_EQ(FXSetup(transition, 50, 20, &base, timeline), 0);
  const auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  const Call &call = calls[0];
  EXPECT_EQ(call.at("sel"), "1");
  EXPECT_EQ(call.at("w"), "240");
  EXPECT_EQ(call.at("h"), "180");
  EXPECT_EQ(call.at("part"), "0");
  // Total 20 is the item's length, 60 - 40, with part 0 at setup.
  EXPECT_EQ(call.at("total"), "20");
  EXPECT_EQ(call.at("request"), "6");
  EXPECT_EQ(call.at("flags"), "32");
  EXPECT_EQ(call.at("order"), "1");
  EXPECT_EQ(call.at("s1"), hex(0xFF0000BBu));  // track order 1: track B in source 1
  EXPECT_EQ(call.at("s2"), hex(0xFF0000AAu));
  EXPECT_EQ(call.at("start"), "1,2");          // points in the reference frame
  EXPECT_EQ(call.at("centre"), "5,6");
  EXPECT_EQ(call.at("title"), "Wipe");
  EXPECT_EQ(call.at("video"), "1");
  EXPECT_EQ(call.at("fetched"), "1");
  EXPECT_EQ(ItemPictures::lastTime, 50);       // the item's start + 10

  // The dialog accepts and hands back new values; each must reach the item or the clip title.
  script({"setup.settings=20", "setup.edges=5", "setup.reverse=1", "setup.order=0", "setup.startx=99",
          "setup.title=Slide"});
  EXPECT_EQ(FXSetup(transition, 50, 20, &base, timeline), 0);
  takeCalls();
  // The dialog's edges value becomes the item's selection.
  EXPECT_EQ(transition->transSelected, 5);
  EXPECT_EQ(transition->transReverse, 1);
  EXPECT_EQ(transition->transTrackOrder, 0);
  const int32_t startX = transition->transStart.x;  // a packed field: read, then compared
  EXPECT_EQ(startX, 99);
  char title[kClipTitleTextSize];
  Boolean own = 0;
  GetClipTitle(clip, title, &own);
  EXPECT_STREQ(title, "Slide");
  // transSettings is a packed 4-byte handle field, read through loadField32; the test owns and
  // disposes the handle.
  Handle settings = luma::loadField32<Handle>(transition, offsetof(TrackItem, transSettings));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(GetHandleSize(settings), 20);
  DisposeHandle(settings);
}

TEST_F(TransitionSetup, ARefusedDialogKeepsOnlyTheSettingsHandle) {
  script({"setup.result=1", "setup.settings=8", "setup.edges=5", "sequence=1"});
  // The dialog refuses, so FXSetup returns 1 and keeps none of the changed fields; the item still
  // gets the settings handle.
  EXPECT_EQ(FXSetup(transition, 50, 20, &base, timeline), 1);
  const auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].at("sel"), "5");  // the sequence data made in setup is released
  EXPECT_EQ(transition->transSelected, kEdgeLeft);
  Handle settings = luma::loadField32<Handle>(transition, offsetof(TrackItem, transSettings));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(GetHandleSize(settings), 8);
  DisposeHandle(settings);
}

TEST_F(TransitionSetup, TheGetVideoCallDrawsBlackWhereATrackIsEmpty) {
  // During frame rendering the context's start is the transition's.
  const PixOwner a = picture(16, 16, kTrackA), b = picture(16, 16, kTrackB), d = picture(16, 16, 0);
  // The get-video context tells TransitionGetVideo where to fetch: the start time, the time base
  // and the timeline.
  Handle context = NewHandleClear(sizeof(GetVideoContext));
  auto &fields = *reinterpret_cast<GetVideoContext *>(*context);
  const TDB halfFrames{0, 60, 2};  // two ticks a frame
  fields.startTime = 40;
  fields.timeBase = &halfFrames;
  fields.timeline = timeline;
  Handle r = record(a.get(), b.get(), d.get(), 1, 2);
  auto &rec = *reinterpret_cast<TransitionRecord *>(*r);
  // The record's get-video pointer and context let the module fetch video during the render.
  rec.videoContext = context;
  rec.getVideo = TransitionGetVideo;
  struct Row {
    const char *shows;
    int16_t file;
    int32_t offset;
    uint32_t expected;
    std::string fetched;
    int32_t seenTime;
  };
  // Traces: 40 + 5 = 45 lies in track B's item; 40 + 70 = 110 lies past the items' end at 100, so
  // nothing is drawn and the hook keeps -1; a version-2 module asks in frames, 2 frames × 2 ticks
  // = 4, so 44.
  for (const Row &row : {Row{"track B at the start + 5", module, 5, 0xFF0000BBu, "1", 45},
                         Row{"past its item: black", module, 70, 0xFF000000u, "0", -1},
                         Row{"frames of a version-2 module", versionTwo, 2, 0xFF0000BBu, "1", 44}}) {
    SCOPED_TRACE(row.shows);
    // Reset so a row that draws nothing keeps -1.
    ItemPictures::lastTime = -1;
    script({"fetch=" + std::to_string(row.offset)});
    EXPECT_EQ(Effect(row.file, kTransitionRender, r), 0);
    EXPECT_EQ(takeCalls().at(0).at("fetched"), row.fetched);
    // The destination shows what the fetch returned, or black.
    EXPECT_EQ(pixel(d.get(), 3, 3), row.expected);
    EXPECT_EQ(ItemPictures::lastTime, row.seenTime);
  }
  // Without a timeline the rectangle is black.
  const LRect corner{0, 0, 4, 4};
  const PixOwner other = picture(16, 16, kTrackA);
  reinterpret_cast<GetVideoContext *>(*context)->timeline = nullptr;
  // With no timeline only the 4 by 4 corner is blacked: (0,0) is black while (4,4), just outside
  // the rectangle, keeps its colour.
  EXPECT_EQ(TransitionGetVideo(0, 0, other.get(), &corner, context), 0);
  EXPECT_EQ(pixel(other.get(), 0, 0), 0xFF000000u);
  EXPECT_EQ(pixel(other.get(), 4, 4), kTrackA);
  DisposeHandle(r);
  DisposeHandle(context);
}

// ---- Wipe codes ------------------------------------------------------------------

struct WipeCodes {
  // The handler stub records what it is sent; the message method answers 7, which GetWipeCodes
  // passes back.
  static inline int32_t code = 0;
  static inline intptr_t parameter = 0;
  static int16_t message(WindowRef, HandlerMessage *m) {
    code = m->code;
    parameter = m->param[0];
    return 7;
  }
  // The create method notes its parameter and makes no window.
  static int16_t create(intptr_t, intptr_t p, int16_t, HandlerNewResult *) {
    parameter = p;
    return kHandlerNothingMade;
  }
};

TEST_F(TransitionHost, WipeCodesAreTheWindowKindsToKeep) {
  ItemBytes wiped = item();
  // Before a handler for the wipe-codes kind is added, the call cannot reach the stub's answer of
  // 7.
  EXPECT_NE(GetWipeCodes(wiped.get()), 7);  // no such window kind yet
  HandlerMethod methods[kHandlerMethodCount] = {};
  methods[kMethodNew] = reinterpret_cast<HandlerMethod>(WipeCodes::create);
  methods[kMethodMessage] = reinterpret_cast<HandlerMethod>(WipeCodes::message);
  // The handler is registered in the table held in a global slot, where GetWipeCodes finds it.
  ASSERT_EQ(AddMethod(kWipeCodesKind, methods, reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)), 0), noErr);
  EXPECT_EQ(GetWipeCodes(wiped.get()), 7);
  EXPECT_EQ(WipeCodes::code, kWipeCodesMessage);
  // The item's address travels as the message's first parameter.
  EXPECT_EQ(WipeCodes::parameter, reinterpret_cast<intptr_t>(wiped.get()));
  WipeCodes::parameter = 0;
  // Editing goes through the handler's create method, again with the item's address as its
  // parameter.
  EditWipeCodes(wiped.get());
  EXPECT_EQ(WipeCodes::parameter, reinterpret_cast<intptr_t>(wiped.get()));
}

}  // namespace
