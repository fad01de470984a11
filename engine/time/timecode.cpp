// Times of a time base shown and typed in the user's time format: the
// exported entry points, with the project's time base and the conversion
// of a parsed time into the base the caller asked for.
#include <string_view>

#include "engine/time/text_fields.hpp"
#include "engine/time/timecode_seams.hpp"
#include "engine/time/timecode_text.hpp"
#include "lumacore/time.h"
#include "lumacore/timecode.h"

namespace {

using luma::timecode::clampTo32;
using luma::timecode::isNtscBase;

luma::timecode::ProjectBase projectBase() {
  return {luma::timecode::projectScale(), luma::timecode::projectSampleSize()};
}

// A parsed position in ticks of the requested base. 29.97 and 30 per
// second share their frame labels, so between those two bases a position
// moves by a factor of 100 exactly; any other pair converts by the scales.
int32_t inRequestedBase(const luma::timecode::ParsedTime &parsed, const TDB &to) {
  const TDB &from = parsed.base;
  if (from.scale == to.scale) return clampTo32(parsed.position);
  if (isNtscBase(from) && to.scale == 30 && to.samp == 1) return clampTo32(parsed.position / 100);
  if (from.scale == 30 && from.samp == 1 && isNtscBase(to)) return clampTo32(int64_t{clampTo32(parsed.position)} * 100);
  return TDB_TimePosConvert(clampTo32(parsed.position), &from, &to);
}

}  // namespace

extern "C" {

LUMA_API OSErr ScTimecodeToStr(int32_t value, const TDB *timeBase, int32_t format, char *out) {
  if (out == nullptr) return noErr;
  const TDB none{0, 0, 0};
  luma::timecode::formatTime(value, timeBase != nullptr ? *timeBase : none, format, projectBase(), out);
  return noErr;
}

LUMA_API OSErr TimecodeToStr(int32_t value, const TDB *timeBase, int32_t format, char *out) {
  return ScTimecodeToStr(value, timeBase, format, out);
}

LUMA_API int32_t ScStrToTimecode(const char *text, int32_t format, const TDB *timeBase) {
  if (text == nullptr || timeBase == nullptr) return 0;
  return inRequestedBase(luma::timecode::parseTime(text, format, *timeBase, projectBase()), *timeBase);
}

LUMA_API int32_t StrToTimecode(const char *text, int32_t format, const TDB *timeBase) {
  return ScStrToTimecode(text, format, timeBase);
}

}  // extern "C"
