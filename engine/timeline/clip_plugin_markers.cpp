// The marker calls offered to plug-ins: they work on the clip the host made
// current before calling the plug-in (global slot 370), with times counted
// in frames of a rate the plug-in gives.
#include <optional>

#include "engine/timeline/clip_table.hpp"

namespace {

int32_t currentClip() { return static_cast<int32_t>(GetAGlobal(kSlotClipMarkerTable)); }

// {1, rate, 1}: one tick per frame at `rate` frames per second. A rate of 0
// or less has no base: the clip's own ticks.
class RateBase {
 public:
  explicit RateBase(int32_t rate) {
    if (rate > 0) base_ = TDB{1, rate, 1};
  }
  const TDB *get() const { return base_ ? &*base_ : nullptr; }

 private:
  std::optional<TDB> base_;
};

}  // namespace

extern "C" {

int16_t CountClipMarkers(void) { return ScCountClipMarkers(currentClip()); }

int32_t GetClipMarker(int32_t, int16_t index, int32_t rate) {
  return ScGetClipMarker(currentClip(), index, RateBase(rate).get());
}

int16_t FindClipMarker(int32_t, int32_t time, int32_t rate) {
  return ScFindClipMarker(currentClip(), time, RateBase(rate).get());
}

int16_t NextClipMarker(int32_t, int32_t time, int32_t rate) {
  return ScNextClipMarker(currentClip(), time, RateBase(rate).get());
}

int16_t PreviousClipMarker(int32_t, int32_t time, int32_t rate) {
  return ScPreviousClipMarker(currentClip(), time, RateBase(rate).get());
}

int32_t ClipFlags(void) {
  const ClipRecord *clip = luma::clips::clipRecord(currentClip());
  return clip != nullptr ? clip->mediaType : 0;
}

}  // extern "C"
