// Brightness and contrast: every colour byte v becomes
//   (v - 128) x (100 + contrast) / 100 + 128 + brightness,
// the division rounded half away from zero, the result held to 0 ... 255.
// Contrast runs from -100 (flat grey) to 100 (twice as steep), brightness
// from -255 to 255; values outside are held to those ranges. Alpha is kept.
#pragma once

#include <cstdint>

#include "common/channel_tables.hpp"

namespace brightness {

// The parameter block: 12 bytes, little-endian.
struct Settings {
  int32_t version = 1;
  int32_t brightness = 0;
  int32_t contrast = 0;
};
static_assert(sizeof(Settings) == 12, "the brightness and contrast block");

uint8_t toned(uint8_t value, int32_t brightness, int32_t contrast);
plugins::ChannelTables tablesFor(const Settings &settings);

}  // namespace brightness
