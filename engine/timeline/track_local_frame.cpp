// Mapping a timeline time to the time inside an item's clip: frame hold,
// the item's own frame rate, and backwards play.
#include <algorithm>
#include <limits>
#include <optional>

#include "engine/timeline/track_clip.hpp"

using namespace luma::tracks;

namespace {

int32_t clampTo32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Hold mode 4: a range [holdStart, holdEnd] of the clip's ticks (either 0 =
// unset). Before a set start the item shows its first frame, past a set end
// its last; inside a range with a set start the clip runs from its first
// frame by the time into the range (in + offset, or out - offset
// backwards), held within [in, out]. Nothing when neither bound applies:
// the normal mapping follows.
std::optional<int64_t> heldInRange(const TrackItem &item, const ItemClip &clip, int32_t clipTime) {
  const int32_t start = item.holdStart;
  const int32_t end = item.holdEnd;
  if (start != 0 && clipTime < start) return clip.backwards ? clip.out : clip.in;
  if (end != 0 && clipTime > end) return clip.backwards ? clip.in : clip.out;
  if (start == 0) return std::nullopt;
  const int64_t offset = int64_t{clipTime} - start;
  const int64_t low = std::min(clip.in, clip.out), high = std::max(clip.in, clip.out);
  return std::clamp<int64_t>(clip.backwards ? int64_t{clip.out} - offset : int64_t{clip.in} + offset, low, high);
}

// The time rounded down (toward minus infinity) to a whole frame of the
// item's own rate, in ticks of clip scale / rate. A rate of 0, or a rate
// above the scale, leaves the time alone.
int32_t roundToOwnFrame(int32_t time, int32_t clipScale, uint8_t frameRate) {
  if (frameRate == 0) return time;
  const int64_t step = int64_t{clipScale} / frameRate;
  if (step <= 0) return time;
  const int64_t t = time;
  const int64_t below = t % step < 0 ? t % step + step : t % step;
  return static_cast<int32_t>(t - below);
}

}  // namespace

extern "C" int32_t GetLocalFrame(int32_t time, const TDB *base, const TrackItem *item, Boolean forFilters) {
  if (!item) return 0;
  const ItemClip clip = itemClip(item->clipID, base);
  const TDB &timelineBase = base ? *base : clip.base;
  const auto options = static_cast<uint16_t>(item->fieldOptions);
  const bool holding = (options & kItemFrameHold) != 0 && (!forFilters || (options & kItemHoldFilters) != 0);

  if (holding) {
    switch (options & kItemHoldModeMask) {
      case kHoldIn: return clip.in;
      case kHoldPoster: return clip.poster != -1 ? clip.poster : clip.in;
      case kHoldOut: return clip.out;
      case kHoldRange:
        if (const auto held = heldInRange(*item, clip, TDB_TimePosConvert(time, &timelineBase, &clip.base)))
          return clampTo32(*held);
        break;
      default: break;
    }
  }

  if ((options & kItemOwnFrameRate) != 0 && (options & kItemNoOwnFrameRate) == 0)
    time = roundToOwnFrame(time, clip.base.scale, item->frameRate);

  const int64_t offset = int64_t{TDB_TimePosConvert(time, &timelineBase, &clip.base)} - item->start;
  // A time before the item's start (the own-rate rounding makes one at the
  // item's first frame) shows the item's first frame.
  if (offset < 0) return clip.backwards ? clip.out : clip.in;
  return clampTo32(clip.backwards ? clip.out - offset : clip.in + offset);
}
