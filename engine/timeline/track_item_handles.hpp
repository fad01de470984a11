// The handle fields of a track item. Most of them sit at offsets that are
// not multiples of 4 (14, 18, 117, 121, 125, 137), where calling the
// Handle32 wrapper in place would work on a misaligned object; they are
// copied out and in as bytes instead.
#pragma once

#include <cstddef>

#include "lumacore/tracks.h"

namespace luma::tracks {

enum class ItemHandle : uint8_t {
  GainBand = offsetof(TrackItem, gainBand),
  PanBand = offsetof(TrackItem, panBand),
  TransSettings = offsetof(TrackItem, transSettings),
  TransIcon = offsetof(TrackItem, transIcon),
  Filters = offsetof(TrackItem, filters),
  Motion = offsetof(TrackItem, motion),
  ClipH = offsetof(TrackItem, clipH),
};

inline Handle loadHandle(const TrackItem &item, ItemHandle field) {
  return loadField32<Handle>(&item, static_cast<size_t>(field));
}

inline void storeHandle(TrackItem &item, ItemHandle field, Handle h) {
  storeField32(&item, static_cast<size_t>(field), h);
}

}  // namespace luma::tracks
