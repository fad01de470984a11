// The formats offered in lists, their order and the cycling between them.
#include <array>

#include "engine/time/time_format.hpp"
#include "engine/time/timecode_seams.hpp"
#include "lumacore/timecode.h"

namespace {

using luma::timecode::formatKind;
using luma::timecode::rateField;

// Order of the formats in lists; TimeFormatToListIndex returns these positions, so the two must be
// changed together.
constexpr std::array<int32_t, kTimeFormatListCount> kListedFormats{
    kTimeFormatNonDrop | 24,    kTimeFormatNonDrop | 25,    kTimeFormatDropFrame | 30, kTimeFormatNonDrop | 30,
    kTimeFormatFrames,          kTimeFormatFeetFrames | 40, kTimeFormatFeetFrames | 16};

// Formats outside the list map to the 30 non-drop entry.
constexpr int32_t kFallbackIndex = 3;

}  // namespace

extern "C" {

// The kind picks the index; the rate matters only for non-drop (24 or 25) and feet-frames (40 or
// 16), and drop-frame maps to 2 whatever its rate.
LUMA_API int32_t TimeFormatToListIndex(int32_t format) {
  const int32_t rate = rateField(format);
  switch (formatKind(format)) {
    case kTimeFormatFrames:
      return 4;
    case kTimeFormatNonDrop:
      return rate == 24 ? 0 : rate == 25 ? 1 : kFallbackIndex;
    case kTimeFormatDropFrame:
      return 2;
    case kTimeFormatFeetFrames:
      return rate == 40 ? 5 : rate == 16 ? 6 : kFallbackIndex;
    default:
      return kFallbackIndex;
  }
}

// An index outside the list gives 0 rather than a listed format.
LUMA_API int32_t ListIndexToTimeFormat(int32_t index) {
  return index >= 0 && index < kTimeFormatListCount ? kListedFormats[static_cast<size_t>(index)] : 0;
}

// Steps one entry down the list and wraps from the last to the first. An unlisted format counts as
// index 3, so its next format is the frames entry.
LUMA_API int32_t NextTimeFormat(int32_t format) {
  return ListIndexToTimeFormat((TimeFormatToListIndex(format) + 1) % kTimeFormatListCount);
}

LUMA_API int32_t ClipTimeFormat(int32_t clipID) { return luma::timecode::clipTimeFormat(clipID); }

}  // extern "C"
