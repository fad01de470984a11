// Typed times and timecode text: any bytes are parsed in any time format,
// base and project; a timecode word read from text keeps every field in
// range; and a time shown in a video format reads back as the same time.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/time/timecode_text.hpp"
#include "lumacore/timecode.h"

namespace {

using luma::timecode::ParsedTime;
using luma::timecode::ProjectBase;

void require(bool condition) {
  if (!condition) std::abort();
}

// Each field of a word within its legal labels.
void requireClockInRange(TimecodeBCD word) {
  char clock[kClockTextSize];
  BcdToStr(word, clock);
  require(std::strlen(clock) == 11);
  const auto field = [&](int at) { return (clock[at] - '0') * 10 + (clock[at + 1] - '0'); };
  require(field(0) <= 23 && field(3) <= 59 && field(6) <= 59 && field(9) <= 29);
}

// Shows a time into a buffer of exactly the documented size, so that a
// write past it is caught.
std::string shownTime(int32_t value, const TDB &base, int32_t format, ProjectBase project) {
  const auto out = std::make_unique<char[]>(kTimecodeTextSize);
  luma::timecode::formatTime(value, base, format, project, out.get());
  return out.get();
}

void checkRoundTrip(FuzzedDataProvider &input, ProjectBase project) {
  constexpr int32_t kRates[] = {24, 25, 30};
  constexpr int32_t kKinds[] = {kTimeFormatNonDrop, kTimeFormatDropFrame, kTimeFormatFrames,
                                kTimeFormatFeetFrames};
  const int32_t rate = kRates[input.ConsumeIntegralInRange<size_t>(0, 2)];
  const int32_t kind = kKinds[input.ConsumeIntegralInRange<size_t>(0, 3)];
  const bool strip = input.ConsumeBool();
  const int32_t format = kind | rate | kTimeFormatHourTens | kTimeFormatHourUnits | (strip ? kTimeFormatStrip : 0);
  // Timecode wraps at a day (2589408 drop-frame frames); frames and feet do not.
  const bool dropFrame = kind == kTimeFormatDropFrame && rate == 30;
  const int32_t limit = dropFrame ? 2589407
                        : kind == kTimeFormatNonDrop || kind == kTimeFormatDropFrame ? rate * 86400 - 1
                                                                                      : 1 << 28;
  const int32_t frame = input.ConsumeIntegralInRange<int32_t>(-limit, limit);
  const TDB base{0, rate, 1};
  const ParsedTime parsed = luma::timecode::parseTime(shownTime(frame, base, format, project), format, base, project);
  // Drop-frame times come back in hundredths of a 29.97 frame.
  const int64_t back = parsed.base.scale == 2997 ? parsed.position / 100 : parsed.position;
  if (kind == kTimeFormatDropFrame && !dropFrame) require(parsed.base.scale == rate);  // read as non-drop
  require(back == frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  const int32_t format = input.ConsumeIntegral<int32_t>();
  const TDB base{0, input.ConsumeIntegral<int32_t>(), input.ConsumeIntegral<int32_t>()};
  const ProjectBase project{input.ConsumeIntegral<int32_t>(), input.ConsumeIntegral<int32_t>()};
  const int32_t value = input.ConsumeIntegral<int32_t>();
  const int32_t standard = input.ConsumeIntegralInRange<int32_t>(-1, 3);
  const bool drop = input.ConsumeBool();
  checkRoundTrip(input, project);
  const std::string text = input.ConsumeRemainingBytesAsString();

  shownTime(value, base, format, project);
  luma::timecode::parseTime(text, format, base, project);

  TimecodeBCD word = 0;
  StrToBcd(text.c_str(), &word, standard);
  requireClockInRange(word);
  TimecodeValue parsed{};
  StrToBin(text.c_str(), &parsed, drop, standard);
  ParseTimecode(text.c_str(), &parsed);
  BinToBcd(&parsed, &word, drop);
  requireClockInRange(word);
  const auto formatted = std::make_unique<char[]>(kTimecodeTextSize);
  FormatTimecode(&parsed, formatted.get());
  return 0;
}
