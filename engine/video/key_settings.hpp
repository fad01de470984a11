// The key settings of a track item, read once per keying into plain fields.
#pragma once

#include <cstdint>

#include "lumacore/keys.h"
#include "lumacore/tracks.h"

namespace luma::keys {

struct KeySettings {
  int16_t type = kKeyNone;
  uint8_t keyRed = 0, keyGreen = 0, keyBlue = 0;  // from the colour reference 0x00BBGGRR
  uint8_t similarity = 0, blend = 0, threshold = 0, cutoff = 0;
  int16_t smoothing = 0;  // passes, held to 0 ... 2
  bool dropShadow = false, reverse = false, maskOnly = false, bypass = false;
  ItemPoint garbage[4] = {};
  int32_t matteFile = 0;  // the still of the image and difference mattes

  uint32_t keyColorRef() const { return uint32_t{keyBlue} << 16 | uint32_t{keyGreen} << 8 | keyRed; }
};

KeySettings readKeySettings(const TrackItem &item);

}  // namespace luma::keys
