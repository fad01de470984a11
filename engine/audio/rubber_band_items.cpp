// The bands of a track item: making, disposing, storing and duplicating the
// gain and pan bands held in the item's two band fields.
#include "engine/audio/rubber_band_view.hpp"

using namespace luma::audio;

namespace {

using BandField = Handle32 TrackItem::*;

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

void disposeBand(TrackItem *item, BandField field) {
  if (!item) return;
  DisposeHandle(item->*field);
  item->*field = nullptr;
}

OSErr duplicateBand(TrackItem *item, BandField field) {
  if (!item) return noErr;
  Handle band = item->*field;
  if (!band) return noErr;
  // Without a copy the duplicated item must not keep the original's band:
  // disposing either item would free it under the other.
  const OSErr err = HandToHand(&band);
  item->*field = err == noErr ? band : nullptr;
  return err;
}

}  // namespace

extern "C" {

void NewGainBand(TrackItem *item, int32_t length, int16_t height, int16_t range) {
  if (!item) return;
  const int16_t kind = range == kRubberFullRange ? kRubberGainFullRange : kRubberGain;
  item->gainBand = newBand(length, height, range, kind);
}

void NewPanBand(TrackItem *item, int32_t length, int16_t height, int16_t range) {
  if (item) item->panBand = newBand(length, height, range, kRubberPan);
}

void DisposeGainBand(TrackItem *item) { disposeBand(item, &TrackItem::gainBand); }
void DisposePanBand(TrackItem *item) { disposeBand(item, &TrackItem::panBand); }

void SetTrackGainBand(TrackItem *item, Handle band) {
  if (item) item->gainBand = band;
}
Handle GetTrackGainBand(const TrackItem *item) { return item ? static_cast<Handle>(item->gainBand) : nullptr; }
void SetTrackPanBand(TrackItem *item, Handle band) {
  if (item) item->panBand = band;
}
Handle GetTrackPanBand(const TrackItem *item) { return item ? static_cast<Handle>(item->panBand) : nullptr; }

OSErr DupTrackGainBand(TrackItem *item) { return duplicateBand(item, &TrackItem::gainBand); }
OSErr DupTrackPanBand(TrackItem *item) { return duplicateBand(item, &TrackItem::panBand); }

Boolean CanTrackPan(void) { return true; }

}  // extern "C"
