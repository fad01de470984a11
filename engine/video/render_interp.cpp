// CalcInterp: how an item's source frame is fetched for the output, from
// its field options, the clip's speed and direction and the output's
// fields.
#include <cmath>

#include "engine/timeline/clip_table.hpp"
#include "lumacore/clips.h"
#include "lumacore/render_contexts.h"
#include "lumacore/render_pipeline.h"

namespace {

// -1 when the clip plays at 100 % or faster; otherwise which field of the
// slowed frame the time falls on: the parity of floor(local frame x speed /
// 50), plus the clip's direction, inverted for field 2 first.
int32_t speedParity(const TrackItem &item, const ClipRecord &clip, int32_t time, const TDB *base,
                    int32_t flags) {
  if (!(clip.rate < 100.0f)) return -1;  // also a speed that is no number
  const int32_t local = GetLocalFrame(time, base, &item, 0);
  const int32_t samp = clip.tdb.samp > 0 ? clip.tdb.samp : 1;
  // Divides by samp as integers first, then multiplies by the speed over 50. For example, local
  // 30, samp 1 and speed 50 give 30, which is even, so the parity is 0 forwards and 1 backwards.
  // Rendering field 2 flips either result.
  const double step = std::floor(static_cast<double>(local / samp) * clip.rate * 0.02);
  int32_t parity = static_cast<int32_t>(std::fmod(std::fabs(step), 2.0)) + (clip.backwards != 0 ? 1 : 0);
  parity &= 1;
  if ((flags & kRenderField2) != 0) parity ^= 1;
  return parity;
}

// Exchanges the paired field-1 and field-2 modes; -1 becomes 2.
int32_t swapped(int32_t mode) {
  switch (mode) {
    case 0: return 1;
    case 1: return 0;
    case 3: return 4;
    case 4: return 3;
    case 9: return 10;
    case 10: return 9;
    case 11: return 12;
    case 12: return 11;
    case -1: return 2;
    default: return mode;
  }
}

// up is true when field 1 is rendered. The options are tested in order and the first match wins:
// always-deinterlace, flicker removal, slow deinterlace, slow frame rate, then the speed parity
// unless no-processing is set, which keeps 3 or 4. For the slow options, s -1 (100 % or faster)
// picks 8 or 13; otherwise parity picks 9 or 10.
int32_t fieldMode(uint16_t f, int32_t s, bool up, bool backwards) {
  int32_t mode = up ? 3 : 4;
  if (f & kFieldAlwaysDeinterlace) {
    mode = (f & (kFieldSlowDeinterlace | kFieldSlowFrameRate)) ? (up ? 11 : 12) : (up ? 0 : 1);
  } else if (f & kFieldFlickerRemoval) {
    mode = (f & kFieldReverseDominance) ? 7 : 6;
  } else if (f & kFieldSlowDeinterlace) {
    mode = s == -1 ? 8 : 9 + s;
  } else if (f & kFieldSlowFrameRate) {
    mode = s == -1 ? 13 : 9 + s;
  } else if (!(f & kFieldNoProcessing)) {
    mode = (f & kFieldNoParity) ? -1 : s;
  }
  if (f & kFieldReverseDominance) mode = swapped(mode);
  // Backwards clips exchange the field pairs again, and swap 2 with -1.
  if (backwards) {
    switch (mode) {
      case 0: return 1;
      case 1: return 0;
      case 2: return -1;
      case 3: return 4;
      case 4: return 3;
      case -1: return 2;
      default: return mode;
    }
  }
  return mode;
}

// Tests the options in the same order for progressive output. For backwards clips, every mode
// except 0, 1, 6, 8 and 13 becomes 5, which fetchSource treats as a plain fetch.
int32_t progressiveMode(uint16_t f, int32_t s, bool backwards) {
  int32_t mode = 3;
  if (f & kFieldAlwaysDeinterlace) {
    mode = (f & (kFieldSlowDeinterlace | kFieldSlowFrameRate)) ? 11 : 0;
    if (f & kFieldReverseDominance) mode += 1;  // 0 -> 1, 11 -> 12
  } else if (f & kFieldFlickerRemoval) {
    mode = 6;
  } else if (f & kFieldSlowDeinterlace) {
    mode = 8;
  } else if (f & kFieldSlowFrameRate) {
    mode = 13;
  } else if (!(f & kFieldNoProcessing)) {
    mode = (f & kFieldNoParity) ? -1 : s;
    if ((f & kFieldReverseDominance) && (mode == 0 || mode == 1)) mode ^= 1;
  } else if (f & kFieldReverseDominance) {
    mode = 4;
  }
  if (backwards) {
    if (mode == 0 || mode == 1) return mode ^ 1;
    if (mode == 6 || mode == 8 || mode == 13) return mode;
    return 5;
  }
  return mode;
}

}  // namespace

// Returns -1 for a missing item or clip record. Otherwise the mode fills the low bits and the
// item's frame rate the top byte: frame rate 30 with mode 9 gives 0x1E000009. A mode of -1 is
// returned alone, with no rate.
extern "C" int32_t CalcInterp(const TrackItem *item, int32_t time, const TDB *timeBase, int32_t renderFlags) {
  if (item == nullptr) return -1;
  const ClipRecord *clip = luma::clips::clipRecord(item->clipID);
  if (clip == nullptr) return -1;
  const auto f = static_cast<uint16_t>(item->fieldOptions);
  const int32_t s = speedParity(*item, *clip, time, timeBase, renderFlags);
  const bool backwards = clip->backwards != 0;
  const int32_t mode = (renderFlags & (kRenderField1 | kRenderField2)) != 0
                           ? fieldMode(f, s, (renderFlags & kRenderField2) == 0, backwards)
                           : progressiveMode(f, s, backwards);
  if (mode == -1) return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(item->frameRate) << 24 | static_cast<uint32_t>(mode));
}
