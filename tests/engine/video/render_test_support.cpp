/*
 * Implements the render fixture on top of the fetch fixture. SetUp adds plug-ins, the output pixel
 * aspect, the render pipeline, two transition module files, an empty timeline handle, and a render
 * context with its sequence mask; TearDown undoes these in reverse order. Tests make clips with
 * matte, bars or movie, add tracks with track, place items on them with item, then call frame to
 * render one time into 32-bit words. Each track's item list is a handle of 4-byte item addresses,
 * and TearDown frees those items one by one.
 */
#include "render_test_support.hpp"

#include <cstring>
#include <fstream>
#include <string>

#include "engine/video/ppix_header.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/transitions.h"
#include "lumacore/worker_threads.h"

namespace rendertest {

void RenderHost::SetUp() {
  FetchHost::SetUp();
  AddPlugins();
  SetAGlobal(kSlotOutputPixelAspect, 0x00010001);
  InitRenderPipeline();
  // Each transition file is version-checked right after it is added, so a module that fails the
  // check stops the test before any timeline or context exists.
  dissolve = AddFile(CROSS_DISSOLVE_MODULE, 0, 0, kTransitionKind);
  wipe = AddFile(WIPE_MODULE, 0, 0, kTransitionKind);
  ASSERT_NE(PlugVersionCheck(dissolve, kTransitionKind), 0);
  ASSERT_NE(PlugVersionCheck(wipe, kTransitionKind), 0);
  timeline = NewHandle(0);
  context = NewRenderContext();
  const LRect bounds{0, 0, kWidth, kHeight};
  // SequenceSetup fills mask for the output bounds. frame passes it unless withMask is false, and
  // TearDown hands it back to SequenceCleanup.
  ASSERT_EQ(SequenceSetup(context, &mask, &bounds), 0);
}

void RenderHost::TearDown() {
  // The sequence is cleaned up while its context still exists, and only then is the context
  // disposed.
  SequenceCleanup(context, mask);
  DisposeRenderContext(context);
  DisposeHandle(timeline);
  // Every list holds the 4-byte addresses written by item. Each address is widened back to a
  // pointer and freed before the list handle itself goes.
  for (Handle list : lists_) {
    for (int32_t i = 0; i < CountTrackItems(list); ++i)
      DisposePtr(reinterpret_cast<Ptr>(static_cast<uintptr_t>(reinterpret_cast<const uint32_t *>(*list)[i])));
    DisposeHandle(list);
  }
  // Stops any worker pool that startPool began, before the base fixture tears down.
  TerminateMP();
  FetchHost::TearDown();
}

// The importer prefs hold a four-letter tag, the bytes 1 and 0, then the three colour bytes; the
// rest of the 16 bytes stay zero. GetInfo must succeed before NewClip makes a video clip of the
// file in kBase.
int32_t RenderHost::matte(uint8_t red, uint8_t green, uint8_t blue) {
  const int16_t file = AddFile(("Matte " + std::to_string(red) + "," + std::to_string(green) + "," +
                                std::to_string(blue)).c_str(),
                               0, 0, fetchtest::fourCC("COLR"));
  const uint8_t prefs[16] = {'C', 'M', 'a', 't', 1, 0, red, green, blue};
  FillImporterPrefs(FindFile(file), prefs, sizeof prefs);
  EXPECT_EQ(GetInfo(file, nullptr, 1), 0);
  return NewClip(file, &kBase, kMediaHasVideo);
}

int32_t RenderHost::bars() {
  const int16_t file = AddFile("Bars and Tone", 0, 0, fetchtest::fourCC("BARS"));
  EXPECT_EQ(GetInfo(file, nullptr, 1), 0);
  return NewClip(file, &kBase, kMediaHasVideo);
}

int32_t RenderHost::movie(int32_t frames) {
  const int16_t file = FetchHost::movie("movie.avi", frames, kWidth, kHeight, 30, 1);
  EXPECT_NE(file, 0);
  return NewClip(file, &kBase, kMediaHasVideo);
}

// Returns the new track's index into lists_, which is the value item takes as its track. For
// example, the third call returns 2.
int32_t RenderHost::track(int32_t type) {
  Handle list = NewHandle(0);
  lists_.push_back(list);
  AddTrackItem(list, type, timeline);
  types_.push_back(type);
  return static_cast<int32_t>(lists_.size()) - 1;
}

// The item is allocated zeroed, so every field not set here starts at zero. The garbage matte gets
// the four corners (0,0) to (117,87), and clipH gets the clip's handle from FindClip.
TrackItem *RenderHost::item(int32_t track, int32_t clip, int32_t start, int32_t end) {
  auto *made = reinterpret_cast<TrackItem *>(NewPtrClear(sizeof(TrackItem)));
  made->clipID = clip;
  made->start = start;
  made->end = end;
  const ItemPoint whole[4] = {{0, 0}, {117, 0}, {117, 87}, {0, 87}};
  std::memcpy(reinterpret_cast<uint8_t *>(made) + offsetof(TrackItem, garbageMatte), whole, sizeof whole);
  made->transEndPercent = 10000;
  luma::storeField32<Handle>(made, offsetof(TrackItem, clipH), FindClip(clip));
  Handle list = lists_[static_cast<size_t>(track)];
  // Item lists hold 4-byte addresses; items live in the low region.
  const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(made));
  // PtrAndHand appends the 4 bytes to the list, so items stay in the order of the calls.
  PtrAndHand(&address, list, sizeof address);
  return made;
}

// Renders the whole output rect with filters applied, then reads the context's picture after
// EffectFrame. The result has kWidth*kHeight = 64*48 = 3072 words.
std::vector<uint32_t> RenderHost::frame(int32_t time, int32_t renderFlags, bool withMask) {
  EffectFrameParams p{};
  p.context = context;
  p.mask = withMask ? mask : nullptr;
  p.time = time;
  p.timeBase = &kBase;
  p.rect = {0, 0, kWidth, kHeight};
  p.renderFlags = renderFlags;
  p.options = kRenderApplyFilters;
  p.timeline = timeline;
  EXPECT_EQ(EffectFrame(&p), 0);
  return wordsOf(RenderContextPicture(context));
}

void RenderHost::startPool(int processors) {
  // Any running pool is terminated first, so InitMP starts afresh with the new count.
  TerminateMP();
  const std::string config = (root / "SCEN60.INI").string();
  std::ofstream(config) << "[override]\nNumCPUs=" << processors << "\n";
  // The config path global points into config only while InitMP runs. It is cleared afterwards
  // because config's storage is gone once this method returns.
  SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(config.c_str()));
  InitMP();
  SetAGlobal(kSlotConfigPath, 0);
  ASSERT_EQ(GetAGlobal(kSlotWorkerCount), processors);
}

// Copies width words of each line in turn, so any padding past the width is left out. A 64x48
// picture gives 3072 words.
std::vector<uint32_t> wordsOf(PPix pix) {
  const luma::video::PixView view = luma::video::pixView(pix);
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < view.height; ++y) out.insert(out.end(), view.line32(y), view.line32(y) + view.width);
  return out;
}

}  // namespace rendertest
