// The handle fields of a track item. Most of them sit at offsets that are
// not multiples of 4 (14, 18, 117, 121, 125, 137), where calling the
// Handle32 wrapper in place would work on a misaligned object; they are
// copied out and in as bytes instead.
#pragma once

#include <cstddef>
#include <cstring>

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
  Handle32 value;
  std::memcpy(&value, reinterpret_cast<const char *>(&item) + static_cast<size_t>(field), sizeof value);
  return value;
}

inline void storeHandle(TrackItem &item, ItemHandle field, Handle h) {
  const Handle32 value = h;
  std::memcpy(reinterpret_cast<char *>(&item) + static_cast<size_t>(field), &value, sizeof value);
}

}  // namespace luma::tracks
