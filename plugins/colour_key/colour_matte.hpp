// The colour key: pixels near the key colour become transparent. A pixel's
// distance from the key is the largest of its three colour differences
// (0 ... 255); within the tolerance the key lets nothing through, beyond
// tolerance + softness everything, and in between a ramp of
// ((d - tolerance) x 255 + softness / 2) / softness. The pixel's alpha is
// multiplied by that, (alpha x key + 127) / 255; its colours are kept.
#pragma once

#include <cstdint>

#include "common/picture_rows.hpp"

namespace colourkey {

// The parameter block: 16 bytes, little-endian.
struct Settings {
  int32_t version = 1;
  uint32_t colour = 0x0000FF00;  // 0x00BBGGRR: pure green
  int32_t tolerance = 48;        // 0 ... 255
  int32_t softness = 32;         // 0 ... 255
};
static_assert(sizeof(Settings) == 16, "the colour key block");

// The key's alpha (0 keyed out ... 255 kept) for a pixel word.
uint8_t keyAlpha(uint32_t pixel, const Settings &settings);

// The whole picture, in bands over the worker threads; false when the
// pictures cannot be used.
bool keyPicture(const plugins::PictureRows &source, const plugins::PictureRows &destination, const Settings &settings);

// The key colour for a picture: the colour that most of its edge pixels
// share, telling colours apart by the upper 5 bits of each byte and giving
// the mean of the commonest group (rounded); the first group in the order
// the edge is walked (top line, bottom line, then the sides) wins a tie.
// The default key for an empty picture.
uint32_t backdropColour(const plugins::PictureRows &picture);

}  // namespace colourkey
