// Filters that map each colour byte through a table of its own (tone
// curves, channel gains): the blue, green and red bytes of every pixel are
// replaced through their 256-entry tables and alpha is copied. The rows are
// split into bands over the worker threads.
#pragma once

#include <array>
#include <cstdint>

#include "lumacore/ppix.h"

namespace plugins {

using ChannelTable = std::array<uint8_t, 256>;

struct ChannelTables {
  ChannelTable red;
  ChannelTable green;
  ChannelTable blue;
};

// One row of width pixels.
void mapRow(const uint32_t *source, uint32_t *destination, int32_t width, const ChannelTables &tables);

// The whole source into the destination (of the same size); false when
// the pictures cannot be used.
bool mapPicture(PPix source, PPix destination, const ChannelTables &tables);

}  // namespace plugins
