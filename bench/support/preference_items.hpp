// Preference items kept in memory, for benchmarks that run plug-in
// discovery: its cache of plug-ins goes there instead of the preferences
// file, so a run writes no preferences.
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace bench_support {

// The discovery seams' item calls (luma::plugins::DiscoverySeams).
bool readPreferenceItem(FourCC type, int16_t number, void *data, int32_t length);
void writePreferenceItem(FourCC type, int16_t number, const void *data, int32_t length);
// Forgets every item written: the next discovery finds no cache.
void forgetPreferenceItems();

}  // namespace bench_support
