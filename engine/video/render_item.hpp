// One item's picture: its source fetch, its filters and its motion.
#pragma once

#include <cstdint>

#include "lumacore/ppix.h"
#include "lumacore/time.h"
#include "lumacore/tracks.h"

namespace luma::render {

// One item at one time, as EffectFrame renders it. The motion time and
// duration are the item's local time and length in the timeline's base;
// the field path doubles them and offsets the second field.
struct ItemJob {
  const TrackItem *item = nullptr;
  int32_t time = 0;               // the timeline's time
  const TDB *timeBase = nullptr;  // the timeline's base
  int32_t renderFlags = 0;
  uint8_t options = 0;
  int64_t motionTime = 0;
  int64_t motionDuration = 0;
  int32_t fetchMode = -1;         // CalcInterp's
};

// The job of the item at the time: local motion time and duration undoubled,
// the fetch mode CalcInterp's.
ItemJob itemJob(const TrackItem *item, int32_t time, const TDB *timeBase, int32_t renderFlags, uint8_t options);

// The picture after filters and motion into p (q is scratch). 0, or 1 when
// a filter failed.
int16_t renderItem(const ItemJob &job, PPix p, PPix q);

// A 32-bit picture with a straight alpha that the item's key does not read
// as alpha: it is keyed onto black before it goes on.
bool shouldCompOnBlack(const TrackItem &item);

}  // namespace luma::render
