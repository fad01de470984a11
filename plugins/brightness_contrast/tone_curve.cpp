/*
 * Builds the brightness and contrast lookup: toned maps one byte through the curve, and tablesFor
 * fills the red table for every byte value and copies it to green and blue.
 */
#include "brightness_contrast/tone_curve.hpp"

#include <algorithm>

namespace brightness {

uint8_t toned(uint8_t value, int32_t brightness, int32_t contrast) {
  brightness = std::clamp(brightness, -255, 255);
  contrast = std::clamp(contrast, -100, 100);
  const int32_t scaled = (int32_t{value} - 128) * (100 + contrast);
  // Integer division rounded half away from zero: a scaled value of 150 gives 2, and -150 gives
  // -2.
  const int32_t rounded = scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100);
  return static_cast<uint8_t>(std::clamp(rounded + 128 + brightness, 0, 255));
}

plugins::ChannelTables tablesFor(const Settings &settings) {
  plugins::ChannelTables tables;
  for (int32_t v = 0; v < 256; ++v) tables.red[v] = toned(static_cast<uint8_t>(v), settings.brightness, settings.contrast);
  tables.green = tables.red;
  tables.blue = tables.red;
  return tables;
}

}  // namespace brightness
