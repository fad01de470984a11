// The render pipeline tests' fixture: the media fetch fixture (importers,
// frame memory and cache, pixel worlds) with our transitions as plug-in
// files, a timeline built item by item in the timeline's base (30 frames a
// second, a tick a frame), and a render context of a small output size.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tests/engine/plugins/media_fetch_support.hpp"
#include "lumacore/render_pipeline.h"
#include "lumacore/tracks.h"

namespace rendertest {

inline constexpr int32_t kWidth = 64, kHeight = 48;
inline constexpr TDB kBase{0, 30, 1};

class RenderHost : public fetchtest::FetchHost {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Media as clips in the timeline's base.
  int32_t matte(uint8_t red, uint8_t green, uint8_t blue);
  int32_t bars();
  int32_t movie(int32_t frames);  // frame i: media_test::pattern(kWidth, kHeight, i)

  // A track of the kind (a new one each call) and an item on it; the item
  // is the timeline's, changed in place before rendering.
  int32_t track(int32_t type);
  TrackItem *item(int32_t track, int32_t clip, int32_t start, int32_t end);

  // The frame at the time: its words top line first.
  std::vector<uint32_t> frame(int32_t time, int32_t renderFlags = kRenderDepth32, bool withMask = true);
  // Starts the worker pool with that many processors.
  void startPool(int processors);

  Handle timeline = nullptr;
  Handle context = nullptr;
  uint8_t *mask = nullptr;
  int16_t dissolve = 0, wipe = 0;  // the transition modules' files

 private:
  std::vector<Handle> lists_;
  std::vector<int32_t> types_;
};

// Words 0xAARRGGBB of a picture, top line first.
std::vector<uint32_t> wordsOf(PPix pix);

}  // namespace rendertest
