// An item's whole filter list on one picture: the one call the frame
// renderer makes per item and frame (GetFilteredVideo), between its two
// alternating buffers.
//
// The renderer counts the entries that will run (activeFilterCount), puts
// the fetched picture in the buffer that makes the chain end where it wants
// it (after an even count the picture is back in `first`, after an odd one
// in `second`), and calls runFilterChain.
#pragma once

#include <cstdint>

#include "engine/video/filter_frame.hpp"
#include "lumacore/ppix.h"

namespace luma::filters {

// Entries of the list that run: those whose shy byte is 0.
int32_t activeFilterCount(Handle list);

struct ChainResult {
  PPix output = nullptr;  // the buffer that holds the filtered picture
  int16_t result = 0;     // 0, or 1 when some filter failed
};

// Runs the list's enabled entries in order on the picture in `first`: the
// first filter reads `first` and writes `second`, the next reads `second`
// and writes `first`, and so on. A filter that fails has its input copied
// to its output and the chain goes on (result 1). `frame` gives the frame's
// times, flags, context and instance key; its index (the entry's place in
// the whole list, switched-off entries counted), source and destination are
// set for each filter. Null list: nothing runs, the picture stays in first.
ChainResult runFilterChain(Handle list, const FilterFrame &frame, PPix first, PPix second);

// The whole of `from` copied one to one into `to` (nothing when either is
// null or they are one buffer): what a frame a filter leaves alone gets.
void passPictureOn(PPix from, PPix to);

}  // namespace luma::filters
