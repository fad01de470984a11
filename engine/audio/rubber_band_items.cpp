// The bands of a track item: making, disposing, storing and duplicating the
// gain and pan bands held in the item's two band fields.
#include "engine/audio/rubber_band_view.hpp"
#include "engine/timeline/track_item_handles.hpp"

using namespace luma::audio;
using luma::tracks::ItemHandle;
using luma::tracks::loadHandle;
using luma::tracks::storeHandle;

namespace {

constexpr ItemHandle kGain = ItemHandle::GainBand;
constexpr ItemHandle kPan = ItemHandle::PanBand;

// A two-point band at one height over the length. Its levels follow the
// same rule as every other writer's (height x 256 / range), so a band made
// with another range than 256 reads the same as one edited later.
Handle newBand(int32_t length, int16_t height, int16_t range, int16_t kind) {
  Handle band = ScNewHandleClear(sizeof(RubberBandHeader) + 2 * sizeof(RubberPoint));
  if (!band) return nullptr;
  *reinterpret_cast<RubberBandHeader *>(*band) = {range, 2, 0, kind};
  const int16_t level = levelFor(height, range);
  const BandView view = bandOf(band);
  view.points[0] = {0, height, level};
  view.points[1] = {length, height, level};
  return band;
}

void setBand(TrackItem *item, ItemHandle field, Handle band) {
  if (item) storeHandle(*item, field, band);
}

Handle getBand(const TrackItem *item, ItemHandle field) { return item ? loadHandle(*item, field) : nullptr; }

void disposeBand(TrackItem *item, ItemHandle field) {
  if (!item) return;
  DisposeHandle(loadHandle(*item, field));
  storeHandle(*item, field, nullptr);
}

OSErr duplicateBand(TrackItem *item, ItemHandle field) {
  Handle band = getBand(item, field);
  if (!band) return noErr;
  // Without a copy the duplicated item must not keep the original's band:
  // disposing either item would free it under the other.
  const OSErr err = HandToHand(&band);
  storeHandle(*item, field, err == noErr ? band : nullptr);
  return err;
}

}  // namespace

extern "C" {

void NewGainBand(TrackItem *item, int32_t length, int16_t height, int16_t range) {
  const int16_t kind = range == kRubberFullRange ? kRubberGainFullRange : kRubberGain;
  if (item) setBand(item, kGain, newBand(length, height, range, kind));
}

void NewPanBand(TrackItem *item, int32_t length, int16_t height, int16_t range) {
  if (item) setBand(item, kPan, newBand(length, height, range, kRubberPan));
}

void DisposeGainBand(TrackItem *item) { disposeBand(item, kGain); }
void DisposePanBand(TrackItem *item) { disposeBand(item, kPan); }

void SetTrackGainBand(TrackItem *item, Handle band) { setBand(item, kGain, band); }
Handle GetTrackGainBand(const TrackItem *item) { return getBand(item, kGain); }
void SetTrackPanBand(TrackItem *item, Handle band) { setBand(item, kPan, band); }
Handle GetTrackPanBand(const TrackItem *item) { return getBand(item, kPan); }

OSErr DupTrackGainBand(TrackItem *item) { return duplicateBand(item, kGain); }
OSErr DupTrackPanBand(TrackItem *item) { return duplicateBand(item, kPan); }

Boolean CanTrackPan(void) { return true; }

}  // extern "C"
