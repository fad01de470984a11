// The tracks of one frame (or one field): A and B through their
// transition, A alone, and the superimpose tracks laid on top.
#pragma once

#include <cstdint>

#include "engine/video/render_item.hpp"
#include "engine/video/render_sequence.hpp"
#include "lumacore/render_pipeline.h"

namespace luma::render {

struct FrameJob {
  Handle context = nullptr;
  Buffers buffers;
  uint8_t *mask = nullptr;
  int32_t time = 0;               // in the timeline's base
  const TDB *timeBase = nullptr;  // the timeline's base
  int32_t renderFlags = 0;        // field 2 has the field bits inverted
  uint8_t options = 0;
  Handle timeline = nullptr;
  int32_t field = 0;              // 0 a whole frame, 1 or 2 a field
};

// The item's job in this frame or field: in a field the item's local time
// and length are doubled and field 2 comes one frame length later.
ItemJob fieldJob(const FrameJob &frame, const TrackItem *item, int32_t renderFlags);

// Tracks A and B joined by the transition item into the destination.
void renderTransition(const FrameJob &frame, const FrameItems &items);
// Track A alone into the destination (transparent without an item).
void renderSingle(const FrameJob &frame, const FrameItems &items);
// Every visible superimpose track keyed onto the destination.
void renderSuperimposes(const FrameJob &frame);

}  // namespace luma::render
