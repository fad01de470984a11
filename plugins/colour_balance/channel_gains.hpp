// Colour balance: each colour byte is scaled by its channel's gain in per
// cent, (v x gain + 50) / 100, held to 255. Gains run from 0 to 400 (100
// leaves the channel as it is); values outside are held to that range.
// Alpha is kept.
#pragma once

#include <cstdint>

#include "common/channel_tables.hpp"

namespace balance {

// The parameter block: 16 bytes, little-endian.
struct Settings {
  int32_t version = 1;
  int32_t red = 100;
  int32_t green = 100;
  int32_t blue = 100;
};
static_assert(sizeof(Settings) == 16, "the colour balance block");

uint8_t scaled(uint8_t value, int32_t gain);
plugins::ChannelTables tablesFor(const Settings &settings);

}  // namespace balance
