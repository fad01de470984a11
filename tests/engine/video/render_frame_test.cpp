// EffectFrame's steps over a small timeline: cuts, a missing A, the
// transition between A and B, superimpose tracks with their opacity and
// keys, fields; the frame class; the fetch modes; the filter order.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/video/pix_owner.hpp"
#include "engine/video/render_filters.hpp"
#include "lumacore/clips.h"
#include "lumacore/keys.h"
#include "lumacore/parameter_specs.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/rubber_bands.h"
#include "lumacore/transitions.h"
#include "lumacore/video_filters.h"
#include "render_test_support.hpp"

namespace rendertest {
namespace {

// The words an opaque matte renders to, 0xFF in the top byte and then red, green and blue, as
// matte(255, 0, 0) and matte(0, 0, 255) produce in the tests below.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

using Frames = RenderHost;

// True when every word equals value; std::all_of gives true for an empty vector, so a frame of no
// words would also pass.
bool all(const std::vector<uint32_t> &words, uint32_t value) {
  return std::all_of(words.begin(), words.end(), [&](uint32_t w) { return w == value; });
}

// Items run from their start up to but not including their end: time 9 is still the red item and
// 10 is already the blue one, while at 25, past both, every word is 0, alpha included.
TEST_F(Frames, ACutShowsEachItemAndNoItemIsTransparent) {
  const int32_t a = track(kTrackVideoAB);
  item(a, matte(255, 0, 0), 0, 10);
  item(a, matte(0, 0, 255), 10, 20);
  EXPECT_TRUE(all(frame(9), kRed));
  EXPECT_TRUE(all(frame(10), kBlue));
  EXPECT_TRUE(all(frame(25), 0x00000000));
}

// The first AB track stays empty, so the only item, on the second, is what the frame shows.
TEST_F(Frames, TrackBAloneStandsInForA) {
  track(kTrackVideoAB);
  const int32_t b = track(kTrackVideoAB);
  item(b, matte(0, 0, 255), 0, 10);
  EXPECT_TRUE(all(frame(3), kBlue));
}

TEST_F(Frames, ACrossDissolveMixesAIntoBByItsProgress) {
  const int32_t a = track(kTrackVideoAB), b = track(kTrackVideoAB), t = track(kTrackTransition);
  item(a, matte(255, 0, 0), 0, 20);
  item(b, matte(0, 0, 255), 0, 20);
  // The transition item's clip is a clip of the module's file.
  item(t, NewClip(dissolve, &kBase, 0), 4, 12);
  // Part 4 of 8 at time 8: the mix at 128 of 256, (a * 128 + b * 128 + 128) / 256.
  const std::vector<uint32_t> half = frame(8);
  // The alpha byte stays at 0xFF, since (255 * 128 + 255 * 128 + 128) / 256 = 255, while red and
  // blue each give (255 * 128 + 128) / 256 = 128.
  EXPECT_TRUE(all(half, 0xFF800080)) << std::hex << half[0];
  // At time 4 the transition is at part 0 of 8, so the frame is still all A.
  EXPECT_TRUE(all(frame(4), kRed));
}

TEST_F(Frames, SuperimposedItemsAreKeyedAtTheirOpacity) {
  const int32_t a = track(kTrackVideoAB), s = track(kTrackSuperimpose);
  item(a, matte(255, 0, 0), 0, 30);
  TrackItem *over = item(s, matte(0, 0, 255), 0, 10);
  over->opacityPercent = 50;
  const uint32_t mixed = frame(5)[0];
  EXPECT_NE(mixed, kRed);
  EXPECT_NE(mixed, kBlue);
  // An opacity band at 0 neither renders nor counts.
  NewGainBand(over, 10, 0, 100);
  FrameItems items{};
  GetLocInfo(5, &items, timeline);
  EXPECT_EQ(items.superimposeCount, 0);
  EXPECT_TRUE(all(frame(5), kRed));
  DisposeGainBand(over);
  // Fully opaque over the whole frame, it alone makes the frame.
  over->opacityPercent = 0;
  GetLocInfo(5, &items, timeline);
  // The opaque superimposed item takes A's place in the frame items instead of being counted as a
  // superimpose.
  EXPECT_EQ(items.a, over);
  EXPECT_EQ(items.superimposeCount, 0);
  EXPECT_TRUE(all(frame(5), kBlue));
}

TEST_F(Frames, ATrackMatteWithoutItsMatteItemIsNoKey) {
  const int32_t a = track(kTrackVideoAB), s1 = track(kTrackSuperimpose);
  track(kTrackSuperimpose);  // the matte's track, empty
  item(a, matte(255, 0, 0), 0, 30);
  TrackItem *over = item(s1, matte(0, 0, 255), 0, 10);
  // The key is a track matte, and the only other superimpose track, created empty above, has no
  // item to act as its matte.
  over->keyType = kKeyTrackMatte;
  over->opacityPercent = 100;
  over->keyParams[0] = 0;
  // Something stale in source 2, where a matte would be drawn.
  ppixFillRect(reinterpret_cast<TransitionRecord *>(*context)->source2, nullptr, 0x00FFFFFF);
  // Pure blue means the stale contents of source 2 were not used as a matte and the item was drawn
  // with no key.
  EXPECT_TRUE(all(frame(5), kBlue));
}

TEST_F(Frames, FieldsRenderTheTransitionHalfAFrameApart) {
  const int32_t a = track(kTrackVideoAB), b = track(kTrackVideoAB), t = track(kTrackTransition);
  item(a, matte(0, 0, 0), 0, 20);
  item(b, matte(255, 255, 255), 0, 20);
  item(t, NewClip(dissolve, &kBase, 0), 0, 4);
  // Field 1 (the top line's) at part 4 of 8, field 2 at 5 of 8.
  const std::vector<uint32_t> words = frame(2, kRenderDepth32 | kRenderField1);
  EXPECT_EQ(words[0], 0xFF808080u);
  EXPECT_EQ(words[kWidth], 0xFF9F9F9Fu);  // (255 x 160 + 128) / 256
  EXPECT_EQ(words[2 * kWidth], 0xFF808080u);
}

TEST_F(Frames, TheFrameClassSaysWhatTheCompileDriverMayPassThrough) {
  const int32_t a = track(kTrackVideoAB), t = track(kTrackTransition);
  const int32_t movieClip = movie(40);
  item(a, movieClip, 0, 10);
  TrackItem *frozen = item(a, matte(1, 2, 3), 10, 20);
  frozen->fieldOptions = static_cast<int16_t>(int{kItemFrameHold} | int{kHoldOut});
  item(a, movieClip, 20, 30);
  item(t, NewClip(dissolve, &kBase, 0), 25, 30);
  TrackItem *held = item(a, movieClip, 30, 40);
  held->fieldOptions = static_cast<int16_t>(int{kItemFrameHold} | int{kHoldRange});
  held->holdStart = 33;
  held->holdEnd = 35;
  struct Row {
    const char *what;
    int32_t time;
    int16_t expected;
  };
  // The same held item is classed differently around its hold range of 33 to 35: at 31, before it,
  // as blank or still, and at 34, inside it, as a frame that may pass through.
  for (const Row row : {Row{"a movie frame", 5, kFramePassThrough}, Row{"a held frame", 15, kFrameBlankOrStill},
                        Row{"a transition", 26, kFrameRecompress}, Row{"nothing", 50, kFrameBlankOrStill},
                        Row{"before the hold range", 31, kFrameBlankOrStill},
                        Row{"inside the hold range", 34, kFramePassThrough}}) {
    SCOPED_TRACE(row.what);
    // A fresh copy for each row, because TimeInfo receives the time through a non-const pointer.
    int32_t time = row.time;
    FrameItems items{};
    EXPECT_EQ(TimeInfo(&time, kRenderDepth32, &kBase, &items, timeline), row.expected);
  }
}

TEST_F(Frames, CalcInterpFollowsTheFieldOptions) {
  const int32_t a = track(kTrackVideoAB);
  TrackItem *it = item(a, movie(10), 0, 10);
  // The item's frame rate, 15, appears in the top byte of every result that is not plain.
  it->frameRate = 15;
  struct Row {
    const char *what;
    int16_t options;
    int32_t flags;
    int32_t mode;  // -1: plain
  };
  const Row rows[] = {
      {"progressive, nothing set", 0, 0, -1},
      {"progressive, always deinterlace", kFieldAlwaysDeinterlace, 0, 0},
      {"progressive, always deinterlace, reversed dominance", kFieldAlwaysDeinterlace | kFieldReverseDominance, 0, 1},
      {"progressive, deinterlace a slow clip", kFieldAlwaysDeinterlace | kFieldSlowDeinterlace, 0, 11},
      {"progressive, flicker removal", kFieldFlickerRemoval, 0, 6},
      {"progressive, no field processing", kFieldNoProcessing, 0, 3},
      {"progressive, no processing, reversed", kFieldNoProcessing | kFieldReverseDominance, 0, 4},
      {"field 1, nothing set", 0, kRenderField1, -1},
      {"field 2, nothing set", 0, kRenderField2, -1},
      {"field 1, no parity", kFieldNoParity, kRenderField1, -1},
      {"field 1, no parity, reversed: -1 becomes 2", kFieldNoParity | kFieldReverseDominance, kRenderField1, 2},
      {"field 1, always deinterlace", kFieldAlwaysDeinterlace, kRenderField1, 0},
      {"field 2, always deinterlace", kFieldAlwaysDeinterlace, kRenderField2, 1},
      {"field 1, flicker removal reversed", kFieldFlickerRemoval | kFieldReverseDominance, kRenderField1, 7},
      {"field 1, slow deinterlace at full speed", kFieldSlowDeinterlace, kRenderField1, 8},
      {"field 1, slow frame rate at full speed", kFieldSlowFrameRate, kRenderField1, 13},
      {"field 1, no processing", kFieldNoProcessing, kRenderField1, 3},
      {"field 2, no processing", kFieldNoProcessing, kRenderField2, 4},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    it->fieldOptions = row.options;
    const int32_t mode = CalcInterp(it, 3, &kBase, kRenderDepth32 | row.flags);
    // A plain result is -1 with no rate, and any other is the rate shifted up 24 bits over the
    // mode; for example, field 2 with always deinterlace gives 15 << 24 | 1 = 0x0F000001.
    EXPECT_EQ(mode, row.mode == -1 ? -1 : (15 << 24 | row.mode));
  }
  // Backwards, progressive: everything but 0, 1, 6, 8 and 13 reads mode 5.
  SetClipBackwards(it->clipID, 1);
  it->fieldOptions = 0;
  // A backwards clip with no options is no longer plain and reads mode 5 rather than -1.
  EXPECT_EQ(CalcInterp(it, 3, &kBase, kRenderDepth32), 15 << 24 | 5);
  it->fieldOptions = kFieldFlickerRemoval;
  EXPECT_EQ(CalcInterp(it, 3, &kBase, kRenderDepth32), 15 << 24 | 6);
}

// The filter step of the test: records which buffers each filter ran between.
std::vector<std::pair<PPix, PPix>> gSteps;
// Records each step's source and destination in gSteps, then copies the source across unchanged,
// so the final picture is still the matte and only the order of buffers shows what ran; ppixCopy's
// result becomes the step's result.
int16_t recordStep(const luma::render::FilterStep &step) {
  gSteps.emplace_back(step.source, step.destination);
  return ppixCopy(step.source, step.destination, nullptr, nullptr, 0, nullptr);
}

TEST_F(Frames, TheFilteredPictureEndsInQWhateverTheNumberOfFilters) {
  const int32_t clip = matte(10, 20, 30);
  const LRect bounds{0, 0, kWidth, kHeight};
  luma::video::PixOwner p(ppixNew(&bounds)), q(ppixNew(&bounds));
  // The test's step replaces the current one, and the previous step is kept so it can be put back
  // after the loop.
  const auto previous = luma::render::setFilterStep(recordStep);
  for (const int32_t count : {0, 1, 2}) {
    SCOPED_TRACE(count);
    Handle list = NewHandleClear(static_cast<int32_t>(3 * sizeof(FilterEntry)));
    reinterpret_cast<FilterEntry *>(*list)[count].shy = 1;  // a switched-off entry is skipped
    // Shrunk to count + 1 entries, so the list is count zeroed entries followed by the
    // switched-off one; with count 0 it holds only that one.
    SetHandleSize(list, static_cast<int32_t>((count + 1) * sizeof(FilterEntry)));
    gSteps.clear();
    ppixFillRect(p.get(), nullptr, 0x00FFFFFF);
    ppixFillRect(q.get(), nullptr, 0x00FFFFFF);
    EXPECT_EQ(GetFilteredVideo(clip, 0, 10, &kBase, 0, list, p.get(), q.get(), &bounds, kRenderDepth32, -1, 0, 0), 0);
    ASSERT_EQ(gSteps.size(), static_cast<size_t>(count));
    // Two filters: q, then p, then q; one: p, then q.
    if (count == 2) {
      EXPECT_EQ(gSteps[0], std::make_pair(q.get(), p.get()));
      EXPECT_EQ(gSteps[1], std::make_pair(p.get(), q.get()));
    }
    if (count == 1) {
      EXPECT_EQ(gSteps[0], std::make_pair(p.get(), q.get()));
    }
    // For every count, q ends holding the matte's 10, 20 and 30 as 0x0A, 0x14 and 0x1E under an
    // opaque top byte, even with no filter and no recorded step.
    EXPECT_TRUE(all(wordsOf(q.get()), 0xFF0A141E));
    DisposeHandle(list);
  }
  luma::render::setFilterStep(previous);
}

TEST_F(Frames, SequenceSetupRefusesWhatItCannotMake) {
  Handle other = NewRenderContext();
  uint8_t *otherMask = nullptr;
  const LRect empty{0, 0, 0, 10};
  // A new context asked to set up a sequence of zero width refuses with memFullErr, leaving the
  // mask pointer null and the context without a picture.
  EXPECT_EQ(SequenceSetup(other, &otherMask, &empty), memFullErr);
  EXPECT_EQ(otherMask, nullptr);
  EXPECT_EQ(RenderContextPicture(other), nullptr);
  DisposeRenderContext(other);
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// An item's filter list runs through the filter host with our brightness
// filter: its keyframed block lifts every channel of the matte.
TEST_F(Frames, AnItemsFiltersRunThroughTheFilterHost) {
  constexpr FourCC kSystemModule = LUMA_FOURCC('S', 'P', 'F', 'X');
  const int16_t brightness = AddFile(BRIGHTNESS_CONTRAST_MODULE, 0, 0, kSystemModule);
  // The brightness module, added under this four-character code, must report filter version 3
  // before it is used.
  ASSERT_EQ(PlugVersionCheck(brightness, kVideoFilterKind), kFilterVersion3);
  const int32_t block[3] = {1, 40, 0};  // version, brightness, contrast
  Handle settings = NewHandle(sizeof block);
  std::memcpy(*settings, block, sizeof block);
  const CompSpec spec = NewCompSpec(settings, brightness, 0);
  InsertSingleSpec(spec, settings, 1, 100);
  DisposeHandle(settings);
  Handle list = NewHandleClear(sizeof(FilterEntry));
  // The list's one entry names the module by file ID and carries the spec, each written at its
  // offset in the entry's bytes.
  std::memcpy(*list + offsetof(FilterEntry, fileID), &brightness, sizeof brightness);
  luma::storeField32<Handle>(*list, offsetof(FilterEntry, compSpec), spec);

  const int32_t a = track(kTrackVideoAB);
  TrackItem *it = item(a, matte(100, 50, 0), 0, 10);
  luma::storeField32<Handle>(it, offsetof(TrackItem, filters), list);
  for (const int processors : {1, 2}) {
    SCOPED_TRACE(processors);
    startPool(processors);
    // matte(100, 50, 0) with brightness 40 gives 140, 90 and 40, that is 0x8C, 0x5A and 0x28 under
    // an opaque top byte, with one worker and with two.
    EXPECT_TRUE(all(frame(5), 0xFF8C5A28)) << std::hex << frame(5)[0];
  }
  // Cleared before the list is disposed, so the item no longer refers to the freed handle.
  luma::storeField32<Handle>(it, offsetof(TrackItem, filters), nullptr);
  DisposeHandle(list);
  DisposeCompSpec(spec);
}

}  // namespace
}  // namespace rendertest
