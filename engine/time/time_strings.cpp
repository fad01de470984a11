// Frame counts as timecode text under a 16-bit format: the frame rate in
// bits 0-14 and drop-frame in bit 15.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/time/text_fields.hpp"
#include "engine/time/timecode_strings.hpp"
#include "lumacore/resources.h"
#include "lumacore/timecode.h"

namespace {

// Texts longer than this are read only this far.
constexpr size_t kStr2TimeLimit = 63;

// The mark that flag kTime2StrMark puts before the time.
constexpr int16_t kMarkList = 1003;
constexpr int16_t kMarkIndex = 26;

// 30 and 25 per second have their own standards; any other rate counts as 24.
constexpr int32_t standardOf(uint16_t format) {
  const int32_t rate = format & kTime16RateMask;
  return rate == 30 ? kTimecodeStandard30 : rate == 25 ? kTimecodeStandard25 : kTimecodeStandard24;
}

constexpr bool isDrop(uint16_t format) { return (format & kTime16DropFrame) != 0; }

}  // namespace

extern "C" {

LUMA_API int32_t Str2Time(const char *text, int32_t length, uint16_t format) {
  if (text == nullptr || length <= 0) return 0;
  const size_t limit = std::min(static_cast<size_t>(length), kStr2TimeLimit);
  const std::string_view view(text, strnlen(text, limit));
  return luma::timecode::binOfText(view, isDrop(format), standardOf(format)).frames;
}

LUMA_API void Time2Str(int32_t frames, char *out, uint16_t format, int32_t flags) {
  if (out == nullptr) return;
  const TimecodeValue value{frames, static_cast<uint8_t>(isDrop(format) ? 1 : 0),
                            static_cast<uint8_t>(standardOf(format))};
  char clock[kClockTextSize];
  BinToStr(&value, clock);
  std::string_view shown(clock);
  if ((flags & kTime2StrHours) == 0) shown.remove_prefix((flags & kTime2StrHourUnits) != 0 ? 1 : 3);

  luma::timecode::FixedText<kTimecodeTextSize> text;
  if (flags & kTime2StrMark) {
    char mark[256];
    GetIndString(mark, kMarkList, kMarkIndex);
    const std::string_view markText(mark);
    if (markText.size() + shown.size() < kTimecodeTextSize) text.append(markText);
  }
  text.append(shown);
  text.copyTo(out);
}

}  // extern "C"
