/*
 * Builds one 256-entry table per colour channel by passing every byte value through scaled, so a
 * picture is later mapped by lookup rather than arithmetic.
 */
#include "colour_balance/channel_gains.hpp"

#include <algorithm>

namespace balance {
namespace {

plugins::ChannelTable tableFor(int32_t gain) {
  plugins::ChannelTable table;
  for (int32_t v = 0; v < 256; ++v) table[v] = scaled(static_cast<uint8_t>(v), gain);
  return table;
}

}  // namespace

uint8_t scaled(uint8_t value, int32_t gain) {
  gain = std::clamp(gain, 0, 400);
  // Rounds to the nearest: value 3 at gain 50 gives (150 + 50) / 100 = 2; value 200 at gain 150
  // gives 300, held to 255.
  return static_cast<uint8_t>(std::min((int32_t{value} * gain + 50) / 100, 255));
}

plugins::ChannelTables tablesFor(const Settings &settings) {
  return {tableFor(settings.red), tableFor(settings.green), tableFor(settings.blue)};
}

}  // namespace balance
