// Filter: one call of a filter module of any kind.
#include "engine/video/filter_kinds.hpp"
#include "engine/video/filter_module_call.hpp"
#include "engine/video/filter_parameters.hpp"
#include "engine/video/filter_seams.hpp"
#include "engine/video/filter_square_pixels.hpp"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/video_filters.h"

namespace luma::filters {
namespace {

constexpr int16_t kFailed = 1;

// The source copied one to one into the destination, for a frame the
// filter does not touch.
void copyUnfiltered(Handle record) {
  const VideoFilterRecord &fields = *reinterpret_cast<const VideoFilterRecord *>(*record);
  PPix source = fields.source;
  PPix destination = fields.destination;
  if (source == nullptr || destination == nullptr || source == destination) return;
  LRect bounds{};
  ppixGetBounds(source, &bounds);
  ppixCopy(source, destination, &bounds, &bounds, 0, nullptr);
}

int16_t videoFilter(int16_t module, FilterKind kind, int16_t selector, Handle record) {
  if (GetHandleSize(record) < static_cast<int32_t>(sizeof(VideoFilterRecord))) return kFailed;
  if (selector != kFilterRender) {
    SquarePixels square(module, kind, selector, record);
    return callFilterModule(module, kind, selector, record);
  }
  FrameParameters parameters(module, record);
  switch (parameters.outcome()) {
    case FrameParameters::Outcome::Refused:
      return kFailed;
    case FrameParameters::Outcome::Unfiltered:
      copyUnfiltered(record);
      return 0;
    case FrameParameters::Outcome::Ready:
      break;
  }
  SquarePixels square(module, kind, selector, record);
  return callFilterModule(module, kind, selector, record);
}

}  // namespace
}  // namespace luma::filters

extern "C" int16_t Filter(int16_t module, int16_t selector, Handle record, FilterEntry *entry) {
  using namespace luma::filters;
  if (record == nullptr || *record == nullptr) return kFailed;
  if (selector == kFilterSetup) CloseUp(0);
  const auto kind = filterKindOf(module);
  if (!kind) return kFailed;
  switch (*kind) {
    case FilterKind::Audio:
      return callAudioModule(module, selector, record);
    case FilterKind::Compositing:
      return callCompositingFilter(module, selector, record, entry);
    case FilterKind::Video:
    case FilterKind::ImageEditor:
      break;
  }
  return videoFilter(module, *kind, selector, record);
}
