/*
 * Registers the four filter plug-ins with the engine's filter host as system modules, and requires
 * each one to report the version-3 video filter interface. render gives the destination the
 * source's bounds and copies each settings block into a handle. It builds a CompSpec whose
 * keyframes hold the two blocks at times 0 and 100, renders at the given part of 100, and runs the
 * cleanup selector if the filter left sequence data. The result is the destination's words, read
 * before its owner frees it.
 */
#include "filter_plugins_support.hpp"

#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"

namespace filterplugins {

void FilterPlugins::SetUp() {
  FilterHost::SetUp();
  constexpr FourCC kSystemModule = LUMA_FOURCC('S', 'P', 'F', 'X');
  brightnessContrast = AddFile(BRIGHTNESS_CONTRAST_MODULE, 0, 0, kSystemModule);
  colourBalance = AddFile(COLOUR_BALANCE_MODULE, 0, 0, kSystemModule);
  gaussianBlur = AddFile(GAUSSIAN_BLUR_MODULE, 0, 0, kSystemModule);
  colourKey = AddFile(COLOUR_KEY_MODULE, 0, 0, kSystemModule);
  // A module id of 0 or less means the file did not register, and any later render would call
  // nothing.
  for (const int16_t file : {brightnessContrast, colourBalance, gaussianBlur, colourKey}) {
    ASSERT_GT(file, 0);
    ASSERT_EQ(PlugVersionCheck(file, kVideoFilterKind), kFilterVersion3);
  }
}

std::vector<uint32_t> FilterPlugins::render(int16_t module, PPix source, const std::vector<uint8_t> &first,
                                            const std::vector<uint8_t> &last, int32_t part) {
  LRect bounds{};
  ppixGetBounds(source, &bounds);
  const PixOwner destination(ppixNew(&bounds));
  const auto handleOf = [](const std::vector<uint8_t> &bytes) {
    Handle h = NewHandle(static_cast<int32_t>(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  };
  Handle a = handleOf(first), b = handleOf(last);
  // The first block is the spec's opening keyframe, and the second is inserted at time 100 of 100,
  // so part is the percentage between them.
  const CompSpec spec = NewCompSpec(a, module, 0);
  InsertSingleSpec(spec, b, 1, 100);
  DisposeHandle(a);
  DisposeHandle(b);
  // The record carries the source, the destination, the time part out of 100 and the spec.
  Handle r = record(source, destination.get(), part, 100, spec);
  EXPECT_EQ(Filter(module, kFilterRender, r, nullptr), 0);
  // A sequence's scratch, if the filter kept some, goes.
  if (fields(r).sequenceData.get() != nullptr) Filter(module, kFilterCleanup, r, nullptr);
  DisposeHandle(r);
  DisposeCompSpec(spec);
  return pixels(destination.get());
}

}  // namespace filterplugins
